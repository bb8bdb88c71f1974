#include "ui/shell/exit_draft_stash.h"

#include "host/record_json.h"

#include <boost/json.hpp>

namespace nivora {

namespace json = boost::json;

ExitDraftMeasure measureExitDrafts(const json::array& projects)
{
    json::object measured;
    measured["version"] = 1;
    measured["projects"] = projects;
    return {projects.size(), json::serialize(measured).size()};
}

std::vector<Project> dirtyProjects(const std::vector<Project>& projects)
{
    std::vector<Project> dirty;
    for (const Project& project : projects)
        if (project.dirty) dirty.push_back(project);
    return dirty;
}

void sendExitDrafts(const HostApi& host, json::array projects, HostAnswerHandler answer)
{
    json::object arguments;
    arguments["projects"] = std::move(projects);
    host.callHost("save_exit_drafts", std::move(arguments), std::move(answer));
}

ExitDraftStash::ExitDraftStash(const HostApi& host, Timers& timers, DirtyProjects dirty)
    : m_host(host), m_timers(timers), m_dirty(std::move(dirty))
{
}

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
    json::array projects = projectsToJson(m_dirty());
    if (!measureExitDrafts(projects).fits()) return;
    sendExitDrafts(m_host, std::move(projects), [](HostAnswer) {});
}

} // namespace nivora
