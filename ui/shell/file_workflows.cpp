/*
 * Saves, opens and autosaves outline projects by sending requests to the host and applying the
 * answers to the workspace state. A save runs through saveProject, which settles path and
 * password, and ends in finishSave when the host answers. Opening runs through openOutlineFile and
 * loadAndFinish to finishOpen or reportOpenFailure. Answers can arrive after this object is gone,
 * so the callbacks hold a weak m_alive and test it before touching members. Passwords are
 * remembered per project id and reused by later saves.
 */
#include "ui/shell/file_workflows.h"

#include "ui/model/display_name.h"
#include "ui/shell/file_choosers.h"
#include "ui/shell/save_state_label.h"
#include "ui/shell/settings.h"

#include <algorithm>

namespace nivora {

namespace {

// Markers in the host's error text: the first leads to the password prompt, and both are cut off
// before a text is shown.
constexpr const char* kPasswordRequired = "PASSWORD_REQUIRED:";
constexpr const char* kInvalidPassword = "INVALID_PASSWORD:";

// Like the nodes' own equality, but a body counts by its value: a body rebuilt with the same
// contents while a save ran is no edit.
bool sameNode(const OutlineNode& a, const OutlineNode& b)
{
    if (a == b) return true;
    // Equal body pointers mean the difference lies elsewhere, and a body on one side only is a
    // real difference. Only two separate bodies with equal contents go on to the second
    // comparison.
    if (a.body == b.body || !a.body || !b.body || !(*a.body == *b.body)) return false;
    // The copy takes over a's body pointer, so the node equality below now judges the remaining
    // fields.
    OutlineNode withSameBody = b;
    withSameBody.body = a.body;
    return a == withSameBody;
}

} // namespace

// Strips a code only at the very start: "INVALID_PASSWORD:text" gives "text", while a code further
// in is left alone.
std::string withoutPasswordCode(const std::string& text)
{
    for (const std::string code : {kPasswordRequired, kInvalidPassword})
        if (text.starts_with(code)) return text.substr(code.size());
    return text;
}

bool passwordTooLong(const QString& entry)
{
    // QString counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // uses up two.
    return entry.size() > kPasswordMaxUnits;
}

// Tells finishSave whether the project was edited while its save ran. Nodes are compared pairwise
// by position, so a changed order counts as an edit.
bool sameEditedContent(const Project& a, const Project& b)
{
    // A save answers with its own dirty mark, path and protection, and choosing another node
    // is no edit; every other field of the header counts.
    ProjectHeader edited = b.header();
    edited.selectedId = a.selectedId;
    edited.dirty = a.dirty;
    edited.filePath = a.filePath;
    edited.passwordProtected = a.passwordProtected;
    if (a.header() != edited || a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (!sameNode(a.nodes[i], b.nodes[i])) return false;
    return true;
}

// The later members are built from m_services, not from the moved parameter, so m_services has to
// be declared ahead of them.
FileWorkflows::FileWorkflows(WorkspaceState& state, FileWorkflowServices services, int autosaveMinutes)
    : m_state(state),
      m_services(std::move(services)),
      m_recent(m_services.settings),
      m_stash(m_services.host, m_services.timers, [this] { return dirtyProjects(m_state.workspace().projects); }),
      m_autoSave(m_services.timers, [this] { autoSaveAll(); })
{
    m_autoSave.setIntervalMinutes(autosaveMinutes);
    // Every change of project data, whoever made it, reaches the draft stash.
    m_edited = QObject::connect(&m_state, &WorkspaceState::projectsEdited, [this] { m_stash.workspaceChanged(); });
}

FileWorkflows::~FileWorkflows()
{
    QObject::disconnect(m_edited);
}

QString FileWorkflows::tr(const char* source) const
{
    return m_services.translate(QString::fromUtf8(source));
}

void FileWorkflows::notify()
{
    if (m_changed) m_changed();
}

void FileWorkflows::changedHere()
{
    notify();
}

void FileWorkflows::startupSettled()
{
    m_stash.startupSettled();
}

// Runs the action once after the delay. The timers are owned by m_oneShots, since destroying a
// timer cancels it; those that are no longer active are cleared out on the next call.
void FileWorkflows::afterTurn(int milliseconds, std::function<void()> action)
{
    std::erase_if(m_oneShots, [](const std::unique_ptr<Timer>& t) { return !t->isActive(); });
    m_oneShots.push_back(m_services.timers.start(milliseconds, TimerKind::SingleShot, std::move(action)));
}

const Project* FileWorkflows::findProject(const std::string& id) const
{
    return m_state.project(id);
}

// --- saving ---------------------------------------------------------------------------------

void FileWorkflows::saveProject(const Project& project, SaveTarget target, std::optional<QString> password,
                                SaveMode mode, SaveDone done)
{
    // A new file, or a project without a path, asks where to save. Cancelling reports false
    // through done, which lets waiting chains end or move on.
    std::string path;
    if (target == SaveTarget::NewFile || !project.filePath) {
        const QString name = QString::fromStdString(displayName(project, "新規"));
        const std::optional<QString> chosen = chooseOutlineFileToSave(m_services.dialogs, name);
        if (!chosen) {
            if (done) done(false);
            return;
        }
        path = chosen->toStdString();
    } else {
        path = *project.filePath;
    }
    // An explicit password wins; otherwise the one remembered from opening or an earlier save is
    // used, so a protected file keeps its password on a plain save.
    if (!password) {
        const auto remembered = m_passwords.find(project.id);
        if (remembered != m_passwords.end()) password = remembered->second;
    }
    std::weak_ptr<Alive> alive = m_alive;
    m_services.host.saveOutline(QString::fromStdString(path), project, password,
                                [this, alive, sent = project, path, password, mode, done](Result<Project> answer) {
                                    if (alive.expired()) return;
                                    finishSave(sent, path, password, mode, std::move(answer), done);
                                });
}

// Applies the host's answer to a save. On failure only a message is shown and the project, its
// password and its drafts stay as they were.
void FileWorkflows::finishSave(const Project& sent, const std::string& path, const std::optional<QString>& password,
                               SaveMode mode, Result<Project> answer, const SaveDone& done)
{
    if (!answer) {
        m_services.dialogs.showMessage(QString::fromStdString(withoutPasswordCode(answer.error())));
        if (done) done(false);
        return;
    }
    // Remembered only after success, so a password from a failed save is not used by later ones.
    if (password) m_passwords[sent.id] = *password;
    // The project may have been closed while the save ran; then nothing is replaced, but the
    // drafts and recent files are still updated.
    if (const Project* current = findProject(sent.id)) {
        if (sameEditedContent(*current, sent)) {
            Project saved = std::move(answer.value());
            // Choosing another node while the save ran is not an edit; keep the choice.
            saved.selectedId = current->selectedId;
            m_state.replaceProject(std::move(saved));
        } else {
            // Edited while the save ran: the file holds the sent state, the tab keeps the newer
            // one, still unsaved.
            Project kept = *current;
            kept.filePath = answer->filePath;
            kept.passwordProtected = answer->passwordProtected;
            kept.dirty = true;
            m_state.replaceProject(std::move(kept));
        }
    }
    // A project that stays dirty keeps its draft.
    const Project* current = findProject(sent.id);
    const bool keepOwnDraft = current && current->dirty;
    // The draft store is rewritten with the projects that are still dirty, which drops the draft
    // of the one just saved. With A saved and B dirty, only B is sent; if A was edited meanwhile,
    // both are.
    std::vector<Project> others;
    for (const Project& project : m_state.workspace().projects)
        if (project.dirty && (project.id != sent.id || keepOwnDraft)) others.push_back(project);
    m_services.host.saveExitDrafts(others, [](Result<void>) {});

    m_state.setSaveStateText(kSaveStateEncryptedSaved);
    // A manual save removes the automatic save time, so autoSaveTime has none to give for this
    // project.
    if (mode == SaveMode::Automatic)
        m_autoSaveTimes[sent.id] = m_services.now();
    else
        m_autoSaveTimes.erase(sent.id);
    m_recent.addRecentFile(path);
    std::weak_ptr<Alive> alive = m_alive;
    // Not cancelled by a later text: it sets "保存済み" whenever it fires.
    afterTurn(kSavedResetMs, [this, alive] {
        if (alive.expired()) return;
        m_state.setSaveStateText(kSaveStateSaved);
        notify();
    });
    changedHere();
    if (done) done(true);
}

void FileWorkflows::saveActiveProject()
{
    saveProject(m_state.activeProject(), SaveTarget::CurrentFile, std::nullopt, SaveMode::Manual);
}

void FileWorkflows::saveActiveProjectAs()
{
    saveProject(m_state.activeProject(), SaveTarget::NewFile, std::nullopt, SaveMode::Manual);
}

// Asks for the password twice and changes nothing until both entries match; cancelling either
// prompt ends it. The length is checked before the second prompt, so an entry that is too long
// need not be typed again.
void FileWorkflows::saveActiveProjectWithPassword()
{
    DialogService& dialogs = m_services.dialogs;
    PromptRequest first;
    first.text = tr("このファイル専用のパスワードを設定します（最大32文字）。\n"
                    "忘れた場合は復元できません。新しい.nvxファイルとして保存されます。");
    first.echo = PromptEcho::Password;
    const std::optional<QString> entry = dialogs.prompt(first);
    if (!entry) return;
    if (passwordTooLong(*entry)) {
        dialogs.showMessage(tr("パスワードは32文字以内です。"));
        return;
    }
    PromptRequest second;
    second.text = tr("確認のため、同じパスワードをもう一度入力してください。");
    second.echo = PromptEcho::Password;
    const std::optional<QString> again = dialogs.prompt(second);
    if (!again) return;
    if (*again != *entry) {
        dialogs.showMessage(tr("パスワードが一致しません。"));
        return;
    }
    // NewFile asks for a path even when the project already has one.
    saveProject(m_state.activeProject(), SaveTarget::NewFile, *entry, SaveMode::Manual);
}

void FileWorkflows::downloadJsonBackup()
{
    const Project& project = m_state.activeProject();
    // The offer shows its own failure; nothing here depends on the outcome.
    (void)m_services.downloads.offerDownload(jsonBackupFileName(project),
                                             QByteArray::fromStdString(jsonBackupText(project)),
                                             QString::fromUtf8(kJsonBackupMediaType));
}

// --- opening --------------------------------------------------------------------------------

void FileWorkflows::openOutlineFile(std::optional<QString> path, OpenSource source)
{
    // A path chosen here makes the source Dialog whatever the caller passed, because it decides
    // how a failure is reported.
    if (!path) {
        path = chooseOutlineFileToOpen(m_services.dialogs);
        if (!path) return;
        source = OpenSource::Dialog;
    }
    const std::string pathText = path->toStdString();
    // A file that is already open is brought to the front and not loaded again, which would put a
    // second copy beside any unsaved edits. The paths are compared as exact text.
    for (const Project& project : m_state.workspace().projects) {
        if (project.filePath && *project.filePath == pathText) {
            m_state.activateProject(project.id);
            return;
        }
    }
    loadAndFinish(*path, source);
}

// Tries without a password first, and prompts only when the error carries the password-required
// code. The entry gets one attempt; a wrong one is reported as a failure to open and the user has
// to start again.
void FileWorkflows::loadAndFinish(const QString& path, OpenSource source)
{
    std::weak_ptr<Alive> alive = m_alive;
    m_services.host.loadOutline(path, std::nullopt, [this, alive, path, source](Result<Project> answer) {
        if (alive.expired()) return;
        if (answer) {
            finishOpen(std::move(answer.value()), path.toStdString(), std::nullopt);
            return;
        }
        if (answer.error().find(kPasswordRequired) == std::string::npos) {
            reportOpenFailure(path, source, answer.error());
            return;
        }
        DialogService& dialogs = m_services.dialogs;
        PromptRequest request;
        request.text = tr("このファイルはパスワードで保護されています。パスワードを入力してください。");
        request.echo = PromptEcho::Password;
        const std::optional<QString> entry = dialogs.prompt(request);
        if (!entry) return;
        if (passwordTooLong(*entry)) {
            dialogs.showMessage(tr("パスワードは32文字以内です。"));
            return;
        }
        m_services.host.loadOutline(path, *entry, [this, alive, path, source, entry](Result<Project> second) {
            if (alive.expired()) return;
            if (!second) {
                reportOpenFailure(path, source, withoutPasswordCode(second.error()));
                return;
            }
            finishOpen(std::move(second.value()), path.toStdString(), entry);
        });
    });
}

void FileWorkflows::finishOpen(Project project, const std::string& path, const std::optional<QString>& password)
{
    // A project with the same id is already open, for example when a file was copied, so this one
    // gets a new id. It has to happen before the password is stored, which is keyed by id.
    if (findProject(project.id)) project.id = m_services.newId();
    if (password) m_passwords[project.id] = *password;
    m_state.appendProject(std::move(project));
    m_recent.addRecentFile(path);
    m_state.setSaveStateText(kSaveStateSaved);
    changedHere();
}

// A file picked in the dialog gets the error text itself. For other sources the question is
// whether to keep the path in the recent files, and only a "no" removes it.
void FileWorkflows::reportOpenFailure(const QString& path, OpenSource source, const std::string& text)
{
    DialogService& dialogs = m_services.dialogs;
    if (source == OpenSource::Dialog) {
        dialogs.showMessage(QString::fromStdString(text));
        return;
    }
    const bool keep = dialogs.confirm(
        tr("ファイルが開けませんでした。リンク切れやアクセス権などが原因の可能性があります。"
           "このファイルの履歴を残しますか？"));
    if (!keep) {
        m_recent.removeRecentFile(path.toStdString());
        notify();
    }
}

// --- label and automatic save ---------------------------------------------------------------

QString FileWorkflows::saveStateLabel() const
{
    const Project& active = m_state.activeProject();
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    return nivora::saveStateLabel(m_state.workspace().saveStateText, active, autoSaveTime(active.id), m_services.language(),
                                  m_services.translate);
}

std::optional<QDateTime> FileWorkflows::autoSaveTime(const std::string& projectId) const
{
    const auto it = m_autoSaveTimes.find(projectId);
    if (it == m_autoSaveTimes.end()) return std::nullopt;
    return it->second;
}

// Takes only dirty projects that have a path, so an automatic save does not open a file dialog.
// Those in m_autoSaving still have a save running from an earlier tick and are left out.
void FileWorkflows::autoSaveAll()
{
    auto ids = std::make_shared<std::vector<std::string>>();
    for (const Project& project : m_state.workspace().projects)
        if (project.dirty && project.filePath && !m_autoSaving.contains(project.id)) ids->push_back(project.id);
    autoSaveNext(ids, 0);
}

// Saves one after another, each callback starting the next. With ids A, B, C and B closed while A
// is saved, the call with index 1 skips B and saves C.
void FileWorkflows::autoSaveNext(std::shared_ptr<std::vector<std::string>> ids, std::size_t index)
{
    for (; index < ids->size(); ++index) {
        const std::string id = (*ids)[index];
        // Each project is taken as it is when its turn comes; one may have been saved, closed
        // or started saving meanwhile.
        const Project* project = findProject(id);
        if (!project || !project->dirty || !project->filePath || m_autoSaving.contains(id)) continue;
        m_autoSaving.insert(id);
        std::weak_ptr<Alive> alive = m_alive;
        saveProject(*project, SaveTarget::CurrentFile, std::nullopt, SaveMode::Automatic,
                    [this, alive, ids, index, id](bool) {
                        if (alive.expired()) return;
                        // Released before going on, so the project can be saved again on a later
                        // tick, also after a failure.
                        m_autoSaving.erase(id);
                        autoSaveNext(ids, index + 1);
                    });
        return;
    }
}

// The connection is tied to the settings object and refers to the workflows by reference, so the
// caller has to disconnect the returned handle if the workflows go first.
QMetaObject::Connection followAutosaveSetting(Settings& settings, FileWorkflows& workflows)
{
    return QObject::connect(&settings, &Settings::autosaveMinutesChanged, &settings,
                            [&workflows](int minutes) { workflows.setAutosaveMinutes(minutes); });
}

} // namespace nivora
