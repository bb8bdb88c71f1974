/*
 * Keeps the workspace in memory and turns each change to it into signals. Most operations run
 * inside changing(): it takes a snapshot, runs a free function of the same namespace on the
 * workspace, and lets announce() compare the two and emit what differs. The simple view setters
 * skip the snapshot, because they know which single signal they owe. Search hits are computed on
 * first read and dropped before signals go out, so a slot that asks for them gets fresh ones. The
 * editor-search hand-over runs last, once the selection has been announced.
 */
#include "ui/shell/workspace_state.h"

#include "ui/convert/markdown_import.h"
#include "ui/i18n/localisation.h"
#include "ui/model/display_name.h"
#include "ui/model/node_factory.h"
#include "ui/outline/search_text_cache.h"
#include "ui/outline/template_library.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/settings.h"
#include "ui/starter/built_in_templates.h"
#include "ui/text/text_trim.h"

#include <algorithm>
#include <utility>

namespace nivora {

namespace {

// Compares the fields whose change is announced as nodesChanged. Body, tags and theme are left out
// on purpose: announce() reports those per node as noteChanged, so typing in a note does not count
// as a change of the tree.
bool sameTreeFields(const OutlineNode& a, const OutlineNode& b)
{
    return a.id == b.id && a.parentId == b.parentId && a.orderIndex == b.orderIndex && a.title == b.title
        && a.icon == b.icon && a.locked == b.locked && a.collapsed == b.collapsed;
}

// Nodes are not compared. The edit that turns dirty from false to true therefore counts as a tab
// change, while a later one that leaves it true does not.
bool sameTab(const ProjectHeader& a, const ProjectHeader& b)
{
    return a.id == b.id && a.name == b.name && a.dirty == b.dirty && a.filePath == b.filePath
        && a.passwordProtected == b.passwordProtected;
}

// Null for an unknown id. The pointer leads into the projects vector, so adding or erasing
// projects may invalidate it.
const Project* findIn(const Workspace& workspace, const std::string& id)
{
    const auto it = std::find_if(workspace.projects.begin(), workspace.projects.end(),
                                 [&](const Project& p) { return p.id == id; });
    return it == workspace.projects.end() ? nullptr : &*it;
}

// Resolves the selection through the free selectedNode(), so it yields the node actually shown,
// fallback included. It is empty when no node can be resolved.
std::string selectedIdOf(const Project& project)
{
    const OutlineNode* node = nivora::selectedNode(project);
    return node ? node->id : std::string();
}

} // namespace

// At the edges the step is cut short: 295 + 10 gives 300, and 30 - 10 gives 25.
int steppedZoom(int zoom, int step)
{
    return std::clamp(zoom + step, kMinZoom, kMaxZoom);
}

WorkspaceState::WorkspaceState(Workspace workspace, Services services, QObject* parent)
    : QObject(parent), m_workspace(std::move(workspace)), m_services(services)
{
    // Signal-to-signal connections: each setting's own signal is passed on as the one
    // settingsChanged, without its value, so listeners read the setting themselves.
    connect(&m_services.settings, &Settings::tabWidthChanged, this, &WorkspaceState::settingsChanged);
    connect(&m_services.settings, &Settings::jpegQualityChanged, this, &WorkspaceState::settingsChanged);
    connect(&m_services.settings, &Settings::transparentPngQuantizeChanged, this, &WorkspaceState::settingsChanged);
    connect(&m_services.settings, &Settings::autosaveMinutesChanged, this, &WorkspaceState::settingsChanged);
    connect(&m_services.settings, &Settings::pinnedRecentCollapsedChanged, this, &WorkspaceState::settingsChanged);
    connect(&m_services.localisation, &Localisation::languageSettingChanged, this, &WorkspaceState::settingsChanged);
    // Both the cached texts and the hits depend on the language, so they are dropped before
    // languageChanged goes out. A slot that reads the hits then gets them rebuilt for the new
    // language.
    connect(&m_services.localisation, &Localisation::activeLanguageChanged, this, [this](const QString& code) {
        // Search lower-cases by the language's rules.
        m_searchCache.reset();
        m_hits.reset();
        emit languageChanged(code);
        // The query text is the same, but its hits may differ under the new language, so views
        // have to list them again.
        if (globalSearchActive()) emit globalSearchChanged(QString::fromStdString(m_search.globalSearchText));
    });
    // Records the starting selection as already handed over. Otherwise the first announce() would
    // compare against an empty id and take the selection as moved.
    m_handedSelection = selectedIdOf(activeProject());
}

// Defined here because the header only forward-declares SearchTextCache, and the unique_ptr member
// needs the complete type to destroy it.
WorkspaceState::~WorkspaceState() = default;

// --- reading --------------------------------------------------------------------------------

const Project& WorkspaceState::activeProject() const
{
    // The nivora:: qualifier is needed here and in the calls like it: the member of the same name
    // would otherwise hide the free function.
    return nivora::activeProject(m_workspace);
}

const OutlineNode* WorkspaceState::selectedNode() const
{
    return nivora::selectedNode(activeProject());
}

const Project* WorkspaceState::project(const std::string& projectId) const
{
    return findIn(m_workspace, projectId);
}

bool WorkspaceState::canUndo() const
{
    return nivora::canUndo(m_workspace, m_histories);
}

bool WorkspaceState::canRedo() const
{
    return nivora::canRedo(m_workspace, m_histories);
}

const std::vector<UserTemplate>& WorkspaceState::templates() const
{
    return m_services.templates.templates();
}

Translate WorkspaceState::translator() const
{
    return m_services.localisation.translator();
}

QString WorkspaceState::language() const
{
    return m_services.localisation.activeLanguage();
}

QString WorkspaceState::translate(const char* source) const
{
    return m_services.localisation.translate(QString::fromUtf8(source));
}

bool WorkspaceState::globalSearchActive() const
{
    // A query of nothing but white space counts as no search.
    return !trimWhiteSpace(m_search.globalSearchText).empty();
}

// Computes on demand behind a const interface, hence the mutable members. An unset m_hits means
// "not computed yet", an empty vector means "computed, nothing found". The returned reference
// lasts only until m_hits is next reset, which any operation that changes the active project's
// tree or notes does.
const std::vector<SearchHit>& WorkspaceState::globalSearchHits() const
{
    if (!m_hits) {
        const std::string code = language().toStdString();
        // The cache outlives single queries, but its texts belong to one language, so a different
        // code calls for a new one.
        if (!m_searchCache || m_searchCache->language() != code)
            m_searchCache = std::make_unique<SearchTextCache>(code);
        const Project& active = activeProject();
        // The cache also survives edits and project switches, so it is matched to the active
        // project before each new search.
        m_searchCache->prune(active);
        m_hits = globalSearchActive() ? globalSearch(active, m_search.globalSearchText, code, m_searchCache.get())
                                      : std::vector<SearchHit>{};
    }
    return *m_hits;
}

std::string WorkspaceState::snippetOf(const SearchHit& hit) const
{
    // The cache pointer is null until globalSearchHits() has built a cache, and again after a
    // language change until the next call.
    return hitSnippet(hit, m_searchCache.get());
}

// --- announcing -----------------------------------------------------------------------------

Workspace WorkspaceState::snapshot(Scope scope) const
{
    // An operation that may add, remove or switch projects needs every project for the comparison,
    // so the whole workspace is copied.
    if (scope == Scope::Workspace) return m_workspace;
    // Only the active project can change: the others are neither copied nor compared.
    Workspace before;
    // In this scope the copy holds exactly one project, and announce() relies on finding it at the
    // front.
    before.projects.push_back(activeProject());
    before.activeProjectId = m_workspace.activeProjectId;
    // These are the workspace-level fields announce() compares. A new field compared there must be
    // copied here too, or every edit of the active project would seem to change it.
    before.zoom = m_workspace.zoom;
    before.paneWidth = m_workspace.paneWidth;
    before.colorMode = m_workspace.colorMode;
    before.saveStateText = m_workspace.saveStateText;
    return before;
}

// Brackets a change between snapshot and announcement and passes its result through. The slots
// have already run by the time the caller receives the result.
template <class Change>
auto WorkspaceState::changing(Change&& change, Scope scope)
{
    const Workspace before = snapshot(scope);
    // A void result cannot be stored in a variable, so this case needs its own branch.
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        announce(before, scope);
    } else {
        auto result = change();
        announce(before, scope);
        return result;
    }
}

// Works out from the two states what has changed, collects it first, and only then emits, in the
// order the header promises. If nothing differs, none of the signals that rest on the comparison
// goes out.
void WorkspaceState::announce(const Workspace& before, Scope scope)
{
    const Workspace& now = m_workspace;
    bool tabs = false;
    if (scope == Scope::Workspace) {
        // Different sizes settle the question at once and also keep the loop from indexing past
        // the shorter list. Tabs are compared by position, so a changed order counts as well.
        tabs = before.projects.size() != now.projects.size();
        for (std::size_t i = 0; !tabs && i < now.projects.size(); ++i)
            tabs = !sameTab(before.projects[i], now.projects[i]);
    } else {
        // Looks up the snapshot's project by id instead of taking the one active now, so the
        // comparison stays between two states of the same project.
        const Project* changed = findIn(now, before.projects.front().id);
        tabs = !changed || !sameTab(before.projects.front(), *changed);
    }

    std::vector<std::string> treeChanged;
    std::vector<std::pair<std::string, std::string>> notesChanged;
    // Any tab change counts as an edit of project data. Merely activating another project leaves
    // this false, so projectsEdited is not emitted for it.
    bool edited = tabs;
    for (const Project& project : now.projects) {
        const Project* old = findIn(before, project.id);
        // A project missing from the snapshot is either new, and covered by the tab comparison,
        // or, in the ActiveProject scope, one that was left out because it cannot have changed.
        if (!old) continue;
        // Header fields that sameTab() does not look at still count as an edit, without causing
        // tabsChanged.
        if (old->header() != project.header()) edited = true;
        // The size check catches nodes removed at the end: if A, B, C becomes A, B, both remaining
        // positions match and the loop below would notice nothing.
        bool tree = old->nodes.size() != project.nodes.size();
        for (std::size_t i = 0; i < project.nodes.size(); ++i) {
            // A node whose record is still shared with the snapshot is unchanged, so its contents
            // need no comparison. This keeps the pass cheap for large projects.
            if (i < old->nodes.size() && project.nodes.sharesRecord(i, old->nodes, i)) continue;
            edited = true;
            const OutlineNode& node = project.nodes[i];
            const OutlineNode* previous = i < old->nodes.size() ? &old->nodes[i] : nullptr;
            // Nodes are compared by position. After an insertion or removal, previous can be a
            // different node altogether, and comparing its body with this one would mean nothing.
            if (!previous || !sameTreeFields(*previous, node)) {
                tree = true;
                continue;
            }
            if (!(previous->body == node.body) || previous->tags != node.tags || previous->theme != node.theme)
                notesChanged.emplace_back(project.id, node.id);
        }
        if (tree) treeChanged.push_back(project.id);
    }

    const Project& active = activeProject();
    // Compares the stored id and also the project it resolves to, since the two need not change
    // together.
    const bool activeChanged = before.activeProjectId != now.activeProjectId
        || nivora::activeProject(before).id != active.id;
    const Project* oldActive = findIn(before, active.id);
    const bool selectionMoved = !oldActive || selectedIdOf(*oldActive) != selectedIdOf(active);

    // Dropped before the first signal, so that no slot can read hits of the old state.
    if (activeChanged || std::find(treeChanged.begin(), treeChanged.end(), active.id) != treeChanged.end()
        || !notesChanged.empty() || tabs)
        m_hits.reset();

    if (tabs) emit tabsChanged();
    if (activeChanged) emit activeProjectChanged(active.id);
    for (const std::string& id : treeChanged) emit nodesChanged(id);
    for (const auto& [projectId, nodeId] : notesChanged) emit noteChanged(projectId, nodeId);
    // Also sent on a project switch, where the selected id belongs to another project even if it
    // happens to look the same.
    if (selectionMoved || activeChanged) emit selectionChanged(active.id, selectedIdOf(active));
    // Histories are kept per project, so switching projects can change what undo and redo offer
    // without any edit.
    if (activeChanged || !treeChanged.empty() || edited) emit historyChanged();
    if (edited) emit projectsEdited();
    if (before.saveStateText != now.saveStateText) emit saveStateChanged();
    if (before.zoom != now.zoom) emit zoomChanged(now.zoom);
    if (before.paneWidth != now.paneWidth) emit paneWidthChanged(now.paneWidth);
    if (before.colorMode != now.colorMode) emit colorModeChanged(QString::fromStdString(now.colorMode));
    if (globalSearchActive() && (activeChanged || !m_hits))
        emit globalSearchChanged(QString::fromStdString(m_search.globalSearchText));
    handOverEditorSearch();
}

// Compares the text and selection last handed over with the current ones and sends the text if
// editorSearchHandOver() returns one.
void WorkspaceState::handOverEditorSearch()
{
    const std::string selected = selectedIdOf(activeProject());
    const EditorSearchSend send = editorSearchHandOver(m_handedText, m_handedSelection, m_search.editorSearchText,
                                                       selected);
    // Stored before the emit, so a slot that triggers another operation compares against the new
    // pair and does not send the same text again.
    m_handedText = m_search.editorSearchText;
    m_handedSelection = selected;
    if (send) emit editorSearchNotified(QString::fromStdString(*send));
}

// --- the workspace as a whole ---------------------------------------------------------------

void WorkspaceState::replaceWorkspace(Workspace workspace)
{
    // activeProject() returns a reference and so needs at least one project to refer to; an empty
    // workspace is refused for that reason.
    if (workspace.projects.empty()) return;
    m_workspace = std::move(workspace);
    m_hits.reset();
    // Nothing is compared here: every view must redraw, so the signals go out unconditionally, in
    // the usual order.
    emit workspaceReplaced();
    emit tabsChanged();
    emit activeProjectChanged(activeProject().id);
    emit selectionChanged(activeProject().id, selectedIdOf(activeProject()));
    emit historyChanged();
    emit projectsEdited();
    emit saveStateChanged();
    emit zoomChanged(m_workspace.zoom);
    emit paneWidthChanged(m_workspace.paneWidth);
    emit colorModeChanged(QString::fromStdString(m_workspace.colorMode));
    if (globalSearchActive()) emit globalSearchChanged(QString::fromStdString(m_search.globalSearchText));
    handOverEditorSearch();
}

// --- edits of the active project ------------------------------------------------------------

bool WorkspaceState::updateActiveProject(const ProjectChange& change, const Booking& booking)
{
    return changing([&] { return nivora::updateActiveProject(m_workspace, change, booking).has_value(); },
                    Scope::ActiveProject);
}

void WorkspaceState::selectNode(const std::string& nodeId)
{
    changing([&] { nivora::selectNode(m_workspace, nodeId); }, Scope::ActiveProject);
}

bool WorkspaceState::commitTreeEdit(const ProjectChange& operation)
{
    // The histories are not part of the snapshot. announce() infers historyChanged from the edit
    // itself.
    return changing([&] { return nivora::commitTreeEdit(m_workspace, m_histories, operation); }, Scope::ActiveProject);
}

bool WorkspaceState::undoTreeEdit()
{
    return changing([&] { return nivora::undoTreeEdit(m_workspace, m_histories); }, Scope::ActiveProject);
}

bool WorkspaceState::redoTreeEdit()
{
    return changing([&] { return nivora::redoTreeEdit(m_workspace, m_histories); }, Scope::ActiveProject);
}

// --- projects and tabs ----------------------------------------------------------------------

void WorkspaceState::newProjectTab()
{
    appendProject(createBlankProject());
}

void WorkspaceState::activateProject(const std::string& projectId)
{
    // Refuses an unknown id, so the stored active id is not set to a project that is not open.
    // Activating the project that is already active passes this check but announces no project
    // change.
    if (!project(projectId)) return;
    changing([&] { m_workspace.activeProjectId = projectId; });
}

void WorkspaceState::renameProject(const std::string& projectId)
{
    const Project* target = project(projectId);
    if (!target) return;
    PromptRequest request;
    request.title = translate("名前の変更");
    request.initialText = QString::fromStdString(displayName(*target, translate("新規").toStdString()));
    // The target pointer is not used after the prompt. The project is found again by id below, and
    // if it is gone by then, nothing changes.
    const std::optional<QString> answer = m_services.dialogs.prompt(request);
    if (!answer) return;
    const std::string name(trimWhiteSpace(answer->toStdString()));
    if (name.empty()) return;
    changing([&] {
        for (Project& p : m_workspace.projects) {
            if (p.id != projectId) continue;
            p.name = name;
            // A rename does not pass through the booking of updateActiveProject(), since it may
            // concern a project that is not active, so dirty is set by hand.
            p.dirty = true;
        }
    });
}

void WorkspaceState::removeProject(const std::string& projectId)
{
    if (m_workspace.projects.size() < 2 || !project(projectId)) return;
    changing([&] {
        // Must be read before the erase: afterwards the stored id no longer names the removed
        // project, and the comparison could not succeed.
        const bool wasActive = activeProject().id == projectId;
        std::erase_if(m_workspace.projects, [&](const Project& p) { return p.id == projectId; });
        if (wasActive) m_workspace.activeProjectId = m_workspace.projects.front().id;
    });
}

void WorkspaceState::appendProject(Project added)
{
    changing([&] {
        // The id is read before the project is moved from on the next line.
        m_workspace.activeProjectId = added.id;
        m_workspace.projects.push_back(std::move(added));
    });
}

void WorkspaceState::replaceProject(Project replacement)
{
    if (!project(replacement.id)) return;
    changing([&] {
        for (Project& p : m_workspace.projects)
            if (p.id == replacement.id) p = std::move(replacement);
    });
}

void WorkspaceState::setSaveStateText(std::string sourceText)
{
    if (m_workspace.saveStateText == sourceText) return;
    m_workspace.saveStateText = std::move(sourceText);
    emit saveStateChanged();
}

// --- view -----------------------------------------------------------------------------------

void WorkspaceState::stepZoom(int step)
{
    setZoom(steppedZoom(m_workspace.zoom, step));
}

void WorkspaceState::setZoom(int percent)
{
    // Clamping comes before the comparison, so a request for 500 while the zoom is already 300
    // emits nothing.
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_workspace.zoom) return;
    m_workspace.zoom = percent;
    emit zoomChanged(percent);
}

void WorkspaceState::setColorMode(const std::string& mode)
{
    if (mode != "system" && mode != "light" && mode != "dark") return;
    if (mode == m_workspace.colorMode) return;
    m_workspace.colorMode = mode;
    emit colorModeChanged(QString::fromStdString(mode));
}

void WorkspaceState::setPaneWidth(int width)
{
    width = std::clamp(width, kMinPaneWidth, kMaxPaneWidth);
    if (width == m_workspace.paneWidth) return;
    m_workspace.paneWidth = width;
    emit paneWidthChanged(width);
}

void WorkspaceState::setCursorMetrics(const CursorMetrics& metrics)
{
    if (metrics == m_cursor) return;
    m_cursor = metrics;
    emit cursorMetricsChanged();
}

void WorkspaceState::raiseContentRefresh()
{
    // Incremented before the emit: the first signal carries 1, and contentRefreshCounter() already
    // returns that value inside the slot.
    emit contentRefreshRequested(++m_contentRefresh);
}

// --- search and links -----------------------------------------------------------------------

void WorkspaceState::setGlobalSearchText(const std::string& text)
{
    // The text is kept and compared untrimmed, so adding a trailing space is a new query and drops
    // the hits.
    if (text == m_search.globalSearchText) return;
    m_search.globalSearchText = text;
    m_hits.reset();
    emit globalSearchChanged(QString::fromStdString(text));
}

void WorkspaceState::openSearchHit(const std::string& nodeId)
{
    // m_search lies outside the snapshot. An editor-search text set in it by this call is noticed
    // by handOverEditorSearch() at the end of announce().
    changing([&] { (void)nivora::openSearchHit(m_workspace, m_search, nodeId); }, Scope::ActiveProject);
}

// Takes the snapshot and announces by hand instead of using changing(), because the hand-over
// record has to be updated between the change and its announcement.
void WorkspaceState::followNodeLink(const std::string& targetNodeId, const std::string& targetAnchorId,
                                    const std::string& legacyTargetText)
{
    const int counter = m_search.anchorRequestCounter;
    const Workspace before = snapshot(Scope::ActiveProject);
    const EditorSearchSend send = nivora::followNodeLink(m_workspace, m_search, targetNodeId, targetAnchorId,
                                                         legacyTargetText);
    // A legacy text is handed over at once below, even when it equals the pending one.
    if (send) {
        // Marks the text as handed over for the new selection, so announce() does not send it too
        // and listeners hear it once.
        m_handedText = m_search.editorSearchText;
        m_handedSelection = selectedIdOf(activeProject());
    }
    announce(before, Scope::ActiveProject);
    // The counter is compared, not the anchor id: following a link to the same anchor twice must
    // still raise a request each time.
    if (m_search.anchorRequestCounter != counter)
        emit anchorRequested(QString::fromStdString(m_search.anchorRequestId), m_search.anchorRequestCounter);
    // Sent after announce(), so selectionChanged has already gone out and the text reaches
    // listeners that know the new node.
    if (send) emit editorSearchNotified(QString::fromStdString(*send));
}

// --- templates and import -------------------------------------------------------------------

void WorkspaceState::openStarterTab()
{
    changing([&] { nivora::openStarterTab(m_workspace, language().toStdString()); });
}

void WorkspaceState::openGuideTab()
{
    changing([&] { nivora::openGuideTab(m_workspace, language().toStdString()); });
}

void WorkspaceState::insertTemplate(const std::string& templateId)
{
    const auto& list = templates();
    const auto it = std::find_if(list.begin(), list.end(), [&](const UserTemplate& t) { return t.id == templateId; });
    if (it == list.end()) return;
    // A copy, so the insertion does not depend on the library's list staying as it is.
    const UserTemplate chosen = *it;
    changing([&] { (void)insertTemplateIntoWorkspace(m_workspace, chosen); }, Scope::ActiveProject);
}

void WorkspaceState::registerTemplate(const std::string& nodeId)
{
    PromptRequest request;
    request.title = translate("テンプレート名");
    request.text = translate("テンプレート名");
    const std::optional<QString> answer = m_services.dialogs.prompt(request);
    // Stays unset when the prompt is cancelled, which keeps a cancel distinct from an empty
    // answer. registerNode() is called either way.
    std::optional<std::string> name;
    if (answer) name = answer->toStdString();
    const Result<void> registered = m_services.templates.registerNode(activeProject(), nodeId, name);
    if (!registered) {
        // The error is itself a source text, so it goes through translate() before it is shown.
        m_services.dialogs.showMessage(translate(registered.error().c_str()));
        return;
    }
    // After a cancelled prompt no change of the templates is announced, even though registerNode()
    // reported no error.
    if (name) emit templatesChanged();
}

void WorkspaceState::deleteTemplate(const std::string& templateId)
{
    const Result<void> removed = m_services.templates.remove(templateId);
    if (!removed) {
        m_services.dialogs.showMessage(QString::fromStdString(removed.error()));
        return;
    }
    emit templatesChanged();
}

void WorkspaceState::importMarkdown(const std::string& text, const std::string& fileName,
                                    const std::optional<std::string>& targetNodeId)
{
    MarkdownImportResult result;
    changing([&] { result = nivora::importMarkdown(m_workspace, text, fileName, targetNodeId); }, Scope::ActiveProject);
    // Raised after the import has been announced, so a note pane that reloads on it reads the new
    // body and selection.
    if (result.refreshEditorContent) raiseContentRefresh();
}

// --- notifications --------------------------------------------------------------------------

void WorkspaceState::sendGlobalSearch(const QString& text)
{
    // The state is updated first, so listeners of the notification already see the new query. The
    // notification goes out even when the text is unchanged, unlike globalSearchChanged.
    setGlobalSearchText(text.toStdString());
    emit globalSearchNotified(text);
}

void WorkspaceState::sendEditorSearch(const QString& text)
{
    // Only relays the text. The stored editor-search text is untouched, so a text sent this way is
    // not sent again when the selection moves.
    emit editorSearchNotified(text);
}

void WorkspaceState::sendNodeLink(const NodeLinkNotice& notice)
{
    // Listeners hear the notice before the link is followed, so during this signal the selection
    // is still the old one.
    emit nodeLinkNotified(notice);
    followNodeLink(notice.targetNodeId.toStdString(), notice.targetAnchorId.toStdString(),
                   notice.legacyTargetText.toStdString());
}

void WorkspaceState::sendOpenExternal(const QString& href)
{
    // A pure relay, like the image notifications below: no state changes here, and acting on it is
    // up to the listeners.
    emit openExternalNotified(href);
}

void WorkspaceState::sendImagePreview(const ImagePreviewNotice& notice)
{
    emit imagePreviewNotified(notice);
}

void WorkspaceState::sendImageContextMenu(const ImageContextMenuNotice& notice)
{
    emit imageContextMenuNotified(notice);
}

void WorkspaceState::sendImageFileDrop(const ImageFileDropNotice& notice)
{
    emit imageFileDropNotified(notice);
}

} // namespace nivora
