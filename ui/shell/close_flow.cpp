// The two close flows of the file workflows: closing a tab with unsaved changes and closing
// the window.
#include "ui/shell/file_workflows.h"

#include "ui/model/display_name.h"

#include <algorithm>

namespace nivora {

namespace {

constexpr const char* kStashFailedMessage
    = "未保存データを暗号化して退避できませんでした。保存するか、破棄して終了してください。";
// Both messages are also the source texts that windowClosePromptMessage hands to tr.
constexpr const char* kStashLimitMessage
    = "未保存データの退避上限を超えています。20ファイル以内かつ合計1MB以内にするか、保存または破棄してください。";

} // namespace

// A clean project closes at once. A dirty one only has its id recorded, and the tab prompt stays
// open as long as that id is set.
void FileWorkflows::requestCloseProject(const std::string& projectId)
{
    const Project* project = findProject(projectId);
    if (!project) return;
    if (!project->dirty) {
        m_state.removeProject(projectId);
        return;
    }
    m_tabPromptProjectId = projectId;
    notify();
}

// Looks the project up on each call, so the name is current, and the text is empty when there is
// no prompt or the project is gone.
QString FileWorkflows::tabClosePromptMessage() const
{
    if (!m_tabPromptProjectId) return {};
    const auto it = std::find_if(m_state.workspace().projects.begin(), m_state.workspace().projects.end(),
                                 [&](const Project& p) { return p.id == *m_tabPromptProjectId; });
    if (it == m_state.workspace().projects.end()) return {};
    const std::string name = displayName(*it, tr("新規").toStdString());
    return QStringLiteral("「") + QString::fromStdString(name) + QStringLiteral("」")
        + tr("に未保存の変更があります。保存しますか？");
}

// m_busy covers the time until the save answers and turns away further clicks on the prompt. A
// failed or cancelled save leaves the prompt open for another choice.
void FileWorkflows::saveAndCloseProject()
{
    if (!m_tabPromptProjectId || m_busy) return;
    const Project* project = findProject(*m_tabPromptProjectId);
    if (!project) {
        cancelCloseProject();
        return;
    }
    m_busy = true;
    notify();
    // Copied because the project may have been replaced or removed by the time the callback runs.
    const std::string id = project->id;
    std::weak_ptr<Alive> alive = m_alive;
    saveProject(*project, SaveTarget::CurrentFile, std::nullopt, SaveMode::Manual, [this, alive, id](bool saved) {
        if (alive.expired()) return;
        m_busy = false;
        if (saved) {
            m_state.removeProject(id);
            m_tabPromptProjectId.reset();
        }
        notify();
    });
}

void FileWorkflows::discardAndCloseProject()
{
    if (!m_tabPromptProjectId || m_busy) return;
    // Copied first, since the reset below destroys the stored id.
    const std::string id = *m_tabPromptProjectId;
    m_tabPromptProjectId.reset();
    m_state.removeProject(id);
    notify();
}

void FileWorkflows::cancelCloseProject()
{
    if (m_busy) return;
    m_tabPromptProjectId.reset();
    notify();
}

// Decides at once, though the draft store answers later: with dirty projects the request is
// vetoed, the drafts are sent, and a successful answer approves the exit and destroys the window
// itself. Once m_exitApproved is set, further close requests are allowed.
CloseDecision FileWorkflows::handleCloseRequest()
{
    if (m_exitApproved) return CloseDecision::Allow;
    std::vector<Project> dirty = dirtyProjects(m_state.workspace().projects);
    if (dirty.empty()) return CloseDecision::Allow;
    // Checked before sending, so a stash over the limits gets its own message and no request to
    // the host.
    if (!measureExitDrafts(dirty).fits()) {
        showWindowPrompt(dirty, kStashLimitMessage);
        return CloseDecision::Veto;
    }
    std::weak_ptr<Alive> alive = m_alive;
    m_services.host.saveExitDrafts(dirty, [this, alive, dirty](Result<void> answer) {
        if (alive.expired()) return;
        if (!answer) {
            showWindowPrompt(dirty, kStashFailedMessage);
            return;
        }
        // Another close request's stash already approved the exit and asked for the destroy.
        if (m_exitApproved) return;
        m_exitApproved = true;
        m_stash.stop();
        destroyOnNextTurn();
    });
    return CloseDecision::Veto;
}

// Needs at least one dirty project, because it brings the first one to the front. While a prompt
// is open, a second call changes nothing and the first message stays.
void FileWorkflows::showWindowPrompt(const std::vector<Project>& dirty, const char* message)
{
    if (m_windowPromptShown) return;
    m_state.activateProject(dirty.front().id);
    m_windowPromptShown = true;
    m_windowPromptMessage = message;
    notify();
}

QString FileWorkflows::windowClosePromptMessage() const
{
    return tr(m_windowPromptMessage ? m_windowPromptMessage->c_str() : "保存しますか？");
}

// Waits for a timer of 0 ms so that the window is not destroyed from inside the callback that
// asked for it. If destroying fails, the approval is withdrawn and the stash resumed, and the next
// close request goes through the checks again.
void FileWorkflows::destroyOnNextTurn()
{
    std::weak_ptr<Alive> alive = m_alive;
    afterTurn(0, [this, alive] {
        if (alive.expired()) return;
        const Result<void> destroyed = m_services.destroyWindow();
        if (destroyed) return;
        m_exitApproved = false;
        m_stash.resume();
        // The dictionaries have no entry for this message; it is shown as written.
        m_services.dialogs.showMessage(QStringLiteral("終了できませんでした: ")
                                       + QString::fromStdString(destroyed.error()));
        notify();
    });
}

void FileWorkflows::saveAllAndExit()
{
    if (m_busy) return;
    m_busy = true;
    notify();
    // Ids rather than pointers, because each finished save replaces its project in the state.
    auto ids = std::make_shared<std::vector<std::string>>();
    for (const Project& project : m_state.workspace().projects)
        if (project.dirty) ids->push_back(project.id);
    saveAllNext(ids, 0);
}

// Saves one project at a time: the loop skips those gone or already clean, starts one save and
// returns, and the callback goes on at index + 1. A failed save or a cancelled file dialog ends
// the chain without exiting, and what was saved before it stays saved.
void FileWorkflows::saveAllNext(std::shared_ptr<std::vector<std::string>> ids, std::size_t index)
{
    for (; index < ids->size(); ++index) {
        const Project* project = findProject((*ids)[index]);
        if (!project || !project->dirty) continue;
        std::weak_ptr<Alive> alive = m_alive;
        saveProject(*project, SaveTarget::CurrentFile, std::nullopt, SaveMode::Manual,
                    [this, alive, ids, index](bool saved) {
                        if (alive.expired()) return;
                        if (!saved) {
                            m_busy = false;
                            notify();
                            return;
                        }
                        saveAllNext(ids, index + 1);
                    });
        return;
    }
    // Cleared before the call below, which does nothing while m_busy is set.
    m_busy = false;
    notify();
    exitWithoutSaving();
}

// The drafts are cleared before the exit is approved. If clearing fails, the error is shown and
// the window stays open.
void FileWorkflows::exitWithoutSaving()
{
    if (m_busy) return;
    std::weak_ptr<Alive> alive = m_alive;
    m_services.host.clearExitDrafts([this, alive](Result<void> answer) {
        if (alive.expired()) return;
        if (!answer) {
            m_services.dialogs.showMessage(QString::fromStdString(answer.error()));
            return;
        }
        m_exitApproved = true;
        // A pending stash must not bring the cleared drafts back.
        m_stash.stop();
        m_windowPromptShown = false;
        m_windowPromptMessage.reset();
        notify();
        destroyOnNextTurn();
    });
}

// Withdraws the approval too, so the next close request is judged afresh.
void FileWorkflows::returnFromClosePrompt()
{
    if (m_busy) return;
    m_exitApproved = false;
    m_windowPromptShown = false;
    m_windowPromptMessage.reset();
    notify();
}

} // namespace nivora
