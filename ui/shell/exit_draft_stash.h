#pragma once

#include "host/exit_draft_limits.h"
#include "host/records.h"
#include "ui/host_client/host_api.h"
#include "ui/shell/file_workflows_timers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace nivora {

inline constexpr int kExitDraftDebounceMs = 250;

// The interface's measure of a stash: the UTF-8 length of {"version":1,"projects":D}, which
// is a little larger than the host's, so the interface refuses first.
struct ExitDraftMeasure {
    std::size_t projectCount = 0;
    std::size_t bytes = 0;
    bool fits() const { return projectCount <= kMaxExitDraftProjects && bytes <= kMaxExitDraftPayloadBytes; }
};

ExitDraftMeasure measureExitDrafts(const std::vector<Project>& projects);

// The dirty projects of the workspace, in workspace order.
std::vector<Project> dirtyProjects(const std::vector<Project>& projects);

// Keeps the exit-draft store in step with the dirty projects: idle until the start-up request
// for drafts is settled, then 250 ms after the last change. Failures are silent; the window's
// close flow stashes again and speaks up.
class ExitDraftStash {
public:
    using DirtyProjects = std::function<std::vector<Project>()>;

    ExitDraftStash(const HostApi& host, Timers& timers, DirtyProjects dirty);

    void startupSettled();
    void workspaceChanged();
    // After the exit is approved nothing may write the store again.
    void stop();
    void resume() { m_stopped = false; }

    bool isWaiting() const { return m_wait && m_wait->isActive(); }

private:
    void startWait();
    void send();

    const HostApi& m_host;
    Timers& m_timers;
    DirtyProjects m_dirty;
    bool m_settled = false;
    bool m_changedBeforeSettled = false;
    bool m_stopped = false;
    std::unique_ptr<Timer> m_wait;
};

} // namespace nivora
