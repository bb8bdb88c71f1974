#pragma once

#include "host/records.h"
#include "host/result.h"
#include "ui/i18n/translate.h"
#include "ui/model/settings_store.h"
#include "ui/model/workspace.h"
#include "ui/host_client/download_offer.h"
#include "ui/host_client/host_api.h"
#include "ui/shell/auto_save.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/exit_draft_stash.h"
#include "ui/shell/file_workflows_timers.h"
#include "ui/shell/json_backup.h"
#include "ui/shell/recent_files.h"
#include "ui/shell/workspace_state.h"

#include <QDateTime>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nivora {

class Settings;

inline constexpr int kSavedResetMs = 1600;
inline constexpr int kPasswordMaxUnits = 32;

enum class SaveTarget { CurrentFile, NewFile };
enum class SaveMode { Manual, Automatic };
// Where an opened path came from decides how a failure is reported.
enum class OpenSource { Dialog, RecentList };
enum class CloseDecision { Allow, Veto };

// Everything the workflows reach outside themselves; all must outlive the workflows.
struct FileWorkflowServices {
    const HostApi& host;
    DialogService& dialogs;
    SettingsStore& settings;
    Timers& timers;
    DownloadOffer& downloads;
    std::function<QDateTime()> now;
    Translate translate;
    std::function<QString()> language;
    std::function<std::string()> newId;
    // The host's destroy of the window.
    std::function<Result<void>()> destroyWindow;
};

// A leading "PASSWORD_REQUIRED:" or "INVALID_PASSWORD:" removed.
std::string withoutPasswordCode(const std::string& text);
// Passwords are limited in UTF-16 code units by the prompts.
bool passwordTooLong(const QString& entry);
// Whether two states of one project differ in anything an edit changes (selection and the
// fields a save sets are not edits).
bool sameEditedContent(const Project& a, const Project& b);

// The interface's side of persistence over the window's state: saving, opening, the file
// lists, the JSON backup, automatic save, the continuous draft stash and the two close flows.
// It changes the workspace only through the state's operations and follows the state's
// projectsEdited signal for the stash. Everything runs on the interface thread; host answers
// arrive later on it.
class FileWorkflows {
public:
    FileWorkflows(WorkspaceState& state, FileWorkflowServices services, int autosaveMinutes);
    ~FileWorkflows();
    FileWorkflows(const FileWorkflows&) = delete;
    FileWorkflows& operator=(const FileWorkflows&) = delete;

    // Told after the workflows changed a prompt's state, the busy flag or the file lists, so the
    // view redraws (changes of the workspace come from the state's own signals).
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // The start-up request for exit drafts was answered or failed.
    void startupSettled();

    using SaveDone = std::function<void(bool saved)>;
    void saveProject(const Project& project, SaveTarget target, std::optional<QString> password, SaveMode mode,
                     SaveDone done = {});
    void saveActiveProject();
    void saveActiveProjectAs();
    void saveActiveProjectWithPassword();
    void downloadJsonBackup();
    void openOutlineFile(std::optional<QString> path, OpenSource source = OpenSource::Dialog);

    RecentFiles& recentFiles() { return m_recent; }

    QString saveStateLabel() const;
    std::optional<QDateTime> autoSaveTime(const std::string& projectId) const;
    void setAutosaveMinutes(int minutes) { m_autoSave.setIntervalMinutes(minutes); }
    const AutoSave& autoSave() const { return m_autoSave; }

    // Tab close prompt.
    void requestCloseProject(const std::string& projectId);
    const std::optional<std::string>& tabClosePromptProjectId() const { return m_tabPromptProjectId; }
    QString tabClosePromptMessage() const;
    void saveAndCloseProject();
    void discardAndCloseProject();
    void cancelCloseProject();

    // Window close.
    CloseDecision handleCloseRequest();
    bool windowClosePromptShown() const { return m_windowPromptShown; }
    QString windowClosePromptMessage() const;
    void saveAllAndExit();
    void exitWithoutSaving();
    void returnFromClosePrompt();

    bool busy() const { return m_busy; }
    bool exitApproved() const { return m_exitApproved; }

private:
    struct Alive {};

    void notify();
    void changedHere();
    void afterTurn(int milliseconds, std::function<void()> action);
    void finishSave(const Project& sent, const std::string& path, const std::optional<QString>& password, SaveMode mode,
                    Result<Project> answer, const SaveDone& done);
    void loadAndFinish(const QString& path, OpenSource source);
    void finishOpen(Project project, const std::string& path, const std::optional<QString>& password);
    void reportOpenFailure(const QString& path, OpenSource source, const std::string& text);
    void autoSaveAll();
    void autoSaveNext(std::shared_ptr<std::vector<std::string>> ids, std::size_t index);
    void saveAllNext(std::shared_ptr<std::vector<std::string>> ids, std::size_t index);
    void showWindowPrompt(const std::vector<Project>& dirty, const char* message);
    void destroyOnNextTurn();
    const Project* findProject(const std::string& id) const;
    QString tr(const char* source) const;

    WorkspaceState& m_state;
    QMetaObject::Connection m_edited;
    FileWorkflowServices m_services;
    RecentFiles m_recent;
    ExitDraftStash m_stash;
    AutoSave m_autoSave;
    std::function<void()> m_changed;

    std::map<std::string, QDateTime> m_autoSaveTimes;
    // Never stored, never sent except as a save's password.
    std::map<std::string, QString> m_passwords;
    std::set<std::string> m_autoSaving;
    bool m_exitApproved = false;
    bool m_windowPromptShown = false;
    std::optional<std::string> m_windowPromptMessage;
    std::optional<std::string> m_tabPromptProjectId;
    bool m_busy = false;
    std::vector<std::unique_ptr<Timer>> m_oneShots;
    // Answers that arrive after the workflows are gone are dropped.
    std::shared_ptr<Alive> m_alive = std::make_shared<Alive>();
};

// Follows the autosave setting's changes for as long as both live.
QMetaObject::Connection followAutosaveSetting(Settings& settings, FileWorkflows& workflows);

} // namespace nivora
