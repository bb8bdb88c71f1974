#include "ui/shell/exit_draft_stash.h"

#include "host/record_json.h"

#include <string_view>

namespace nivora {

ExitDraftMeasure measureExitDrafts(const std::vector<Project>& projects)
{
    // Written straight from the records: no JSON copy of bodies that may hold megabytes.
    static constexpr std::string_view kWrapper = R"({"version":1,"projects":})";
    return {projects.size(), kWrapper.size() + projectsToJsonText(projects).size()};
}

std::vector<Project> dirtyProjects(const std::vector<Project>& projects)
{
    std::vector<Project> dirty;
    for (const Project& project : projects)
        if (project.dirty) dirty.push_back(project);
    return dirty;
}

ExitDraftStash::ExitDraftStash(const HostApi& host, Timers& timers, DirtyProjects dirty)
    : m_host(host), m_timers(timers), m_dirty(std::move(dirty))
{}

void ExitDraftStash::startupSettled()
{
    if (m_settled) return;
    m_settled = true;
    if (m_changedBeforeSettled) startWait();
}

void ExitDraftStash::workspaceChanged()
{
    if (!m_settled) {
        m_changedBeforeSettled = true;
        return;
    }
    startWait();
}

void ExitDraftStash::stop()
{
    m_stopped = true;
    m_wait.reset();
}

void ExitDraftStash::startWait()
{
    if (m_stopped) return;
    // Replacing the timer cancels the wait of the previous change.
    m_wait = m_timers.start(kExitDraftDebounceMs, TimerKind::SingleShot, [this] { send(); });
}

void ExitDraftStash::send()
{
    if (m_stopped) return;
    // Measured when the wait ends: any later change would have restarted it, so this is the
    // state of the last change.
    const std::vector<Project> projects = m_dirty();
    if (!measureExitDrafts(projects).fits()) return;
    m_host.saveExitDrafts(projects, [](Result<void>) {});
}

} // namespace nivora
