#pragma once

// WorkspaceState: the one owner of the interface's state.
//
// What it holds. The Workspace (every open project, the active one, zoom, pane width, colour
// mode, the save-state text), each project's tree history, and the window's view state that
// is never stored: the global search text, the editor-search text, the anchor request, the
// content refresh counter and the cursor metrics the note pane last reported. Views read it
// through the const accessors and keep no copies of records beyond what they draw.
//
// How it changes. Only through the operations below, on the interface thread. Every operation
// that edits the active project books the edit the one way (dirty, updatedAt, save-state
// text) and then announces precisely what changed; an operation that refuses (a locked node,
// an unknown id, an unchanged value) changes nothing and announces nothing. Tree operations go
// through commitTreeEdit so they land in the active project's history; edits that are no undo
// step (note bodies, tags, themes, the collapse keys, imports, template insertion) go through
// updateActiveProject or the named operations. Selecting is not an edit.
//
// What it announces. Signals are emitted after the state has changed, so a slot reads the new
// state. One operation may emit several signals, always in this order:
//   workspaceReplaced   - everything is new (the settled start-up workspace); redraw all
//   tabsChanged         - the tab list: projects added, removed, renamed, marked dirty or clean,
//                         given a file or a password
//   activeProjectChanged(projectId)
//   nodesChanged(projectId)            - the tree of that project: nodes added, removed, moved,
//                                        renamed, given an icon, locked, folded
//   noteChanged(projectId, nodeId)     - one node's body, tags or theme (per node)
//   selectionChanged(projectId, nodeId)
//   historyChanged      - canUndo/canRedo may differ
//   projectsEdited      - any change of project data (the draft stash follows this)
// and, on their own: zoomChanged, paneWidthChanged, colorModeChanged, saveStateChanged,
// globalSearchChanged, anchorRequested, contentRefreshRequested, cursorMetricsChanged,
// templatesChanged, settingsChanged (any keyed setting of Settings) and languageChanged
// (the interface language; views re-translate and the note pane is rebuilt).
//
// Notifications. The owner is the hub of the seven nivora-… notifications: a part calls the
// send… operation and every current listener of the matching …Notified signal hears it at once
// (direct connections, in connection order). The owner itself acts on nivora-global-search
// (the search text) and nivora-node-link (followNodeLink). It sends nivora-editor-search
// whenever the editor-search text is not empty and it, or the selected node, changes.
//
// The note pane is rebuilt when the selected node's id or the language changes: listen to
// selectionChanged, activeProjectChanged, workspaceReplaced and languageChanged, and compare
// the selected id with the one shown. A body rewritten behind the editor's back (an import,
// the image gallery) raises the content refresh counter; the note pane reloads on it.

#include "host/records.h"
#include "ui/i18n/translate.h"
#include "ui/model/tree_history.h"
#include "ui/model/workspace.h"
#include "ui/outline/global_search.h"
#include "ui/outline/node_links.h"
#include "ui/outline/user_templates.h"
#include "ui/shell/notifications.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

class DialogService;
class Localisation;
class SearchTextCache;
class Settings;
class TemplateLibrary;

inline constexpr int kMinZoom = 25;
inline constexpr int kMaxZoom = 300;
inline constexpr int kDefaultZoom = 100;
inline constexpr int kMinPaneWidth = 220;
inline constexpr int kMaxPaneWidth = 520;

// What the note pane last reported about its cursor.
struct CursorMetrics {
    std::string nodeId;
    int position = 0; // cursor position in characters
    int line = 1; // cursor line, from 1
    int selected = 0; // selected characters

    bool operator==(const CursorMetrics&) const = default;
};

// The zoom after a step of +10 or -10, clamped to 25 … 300.
int steppedZoom(int zoom, int step);

class WorkspaceState : public QObject {
    Q_OBJECT

public:
    // Everything the operations reach outside the state; all must outlive it.
    struct Services {
        DialogService& dialogs; // the rename and template-name prompts, limit messages
        TemplateLibrary& templates;
        Settings& settings;
        Localisation& localisation;
    };

    WorkspaceState(Workspace workspace, Services services, QObject* parent = nullptr);
    ~WorkspaceState() override;

    // --- reading ------------------------------------------------------------------------
    const Workspace& workspace() const { return m_workspace; }
    const Project& activeProject() const;
    // The selected node of the active project (with the first-node fallback).
    const OutlineNode* selectedNode() const;
    const Project* project(const std::string& projectId) const;
    bool canUndo() const;
    bool canRedo() const;
    const SearchLinkState& searchLinks() const { return m_search; }
    int contentRefreshCounter() const { return m_contentRefresh; }
    const CursorMetrics& cursorMetrics() const { return m_cursor; }
    const std::vector<UserTemplate>& templates() const;
    Settings& settings() const { return m_services.settings; }
    Localisation& localisation() const { return m_services.localisation; }
    Translate translator() const;
    QString language() const;
    QString translate(const char* source) const;

    // The hits of the global search over the active project (empty while the search is off),
    // kept until the query or the project changes. Snippets are built one by one, for the rows
    // a view shows.
    bool globalSearchActive() const;
    const std::vector<SearchHit>& globalSearchHits() const;
    std::string snippetOf(const SearchHit& hit) const;

    // --- the workspace as a whole ------------------------------------------------------
    // The settled start-up workspace; tree histories of projects still open are kept.
    void replaceWorkspace(Workspace workspace);

    // --- edits of the active project ---------------------------------------------------
    // Applies the change and books it (Booking); returns whether anything changed.
    bool updateActiveProject(const ProjectChange& change, const Booking& booking = Booking::edit());
    void selectNode(const std::string& nodeId);
    // An undoable tree operation; a refusal records nothing.
    bool commitTreeEdit(const ProjectChange& operation);
    bool undoTreeEdit();
    bool redoTreeEdit();

    // --- projects and tabs -------------------------------------------------------------
    void newProjectTab();
    void activateProject(const std::string& projectId);
    // Asks for the new name; a cancel or an answer of white space changes nothing.
    void renameProject(const std::string& projectId);
    // Refused for the only project. The first remaining project becomes active when the
    // removed one was.
    void removeProject(const std::string& projectId);
    // An opened or restored project, appended and made active. Not an edit.
    void appendProject(Project project);
    // A project's new state from outside the interface (a save's answer); unknown ids are
    // ignored. Not an edit: nothing is booked.
    void replaceProject(Project project);
    void setSaveStateText(std::string sourceText);

    // --- view --------------------------------------------------------------------------
    void stepZoom(int step);
    void setZoom(int percent);
    // "system", "light" or "dark"; anything else is ignored.
    void setColorMode(const std::string& mode);
    // Clamped to 220 … 520.
    void setPaneWidth(int width);
    void setCursorMetrics(const CursorMetrics& metrics);
    // A body was rewritten behind the open editor's back: it reloads.
    void raiseContentRefresh();

    // --- search and links --------------------------------------------------------------
    void openSearchHit(const std::string& nodeId);
    void followNodeLink(const std::string& targetNodeId, const std::string& targetAnchorId,
                        const std::string& legacyTargetText);

    // --- templates and import ----------------------------------------------------------
    void openStarterTab();
    void openGuideTab();
    void insertTemplate(const std::string& templateId);
    // Asks for the name; a limit is reported in a message box.
    void registerTemplate(const std::string& nodeId);
    void deleteTemplate(const std::string& templateId);
    // A Markdown file's text into the active project: into that node's body, or as a new node.
    void importMarkdown(const std::string& text, const std::string& fileName,
                        const std::optional<std::string>& targetNodeId = std::nullopt);

    // --- notifications (the hub) --------------------------------------------------------
    void sendGlobalSearch(const QString& text);
    void sendEditorSearch(const QString& text);
    void sendNodeLink(const NodeLinkNotice& notice);
    void sendOpenExternal(const QString& href);
    void sendImagePreview(const ImagePreviewNotice& notice);
    void sendImageContextMenu(const ImageContextMenuNotice& notice);
    void sendImageFileDrop(const ImageFileDropNotice& notice);

signals:
    void workspaceReplaced();
    void tabsChanged();
    void activeProjectChanged(const std::string& projectId);
    void nodesChanged(const std::string& projectId);
    void noteChanged(const std::string& projectId, const std::string& nodeId);
    void selectionChanged(const std::string& projectId, const std::string& nodeId);
    void historyChanged();
    void projectsEdited();

    void zoomChanged(int zoom);
    void paneWidthChanged(int width);
    void colorModeChanged(const QString& mode);
    void saveStateChanged();
    void globalSearchChanged(const QString& text);
    void anchorRequested(const QString& anchorId, int counter);
    void contentRefreshRequested(int counter);
    void cursorMetricsChanged();
    void templatesChanged();
    void settingsChanged();
    void languageChanged(const QString& code);

    void globalSearchNotified(const QString& text);
    void editorSearchNotified(const QString& text);
    void nodeLinkNotified(const nivora::NodeLinkNotice& notice);
    void openExternalNotified(const QString& href);
    void imagePreviewNotified(const nivora::ImagePreviewNotice& notice);
    void imageContextMenuNotified(const nivora::ImageContextMenuNotice& notice);
    void imageFileDropNotified(const nivora::ImageFileDropNotice& notice);

private:
    // What an operation may change: the whole workspace, or only the active project (edits
    // of its nodes and selection), which spares copying and comparing the other projects.
    enum class Scope { Workspace, ActiveProject };
    Workspace snapshot(Scope scope) const;
    // Runs a change of the workspace and announces what differs afterwards.
    template <class Change>
    auto changing(Change&& change, Scope scope = Scope::Workspace);
    void announce(const Workspace& before, Scope scope);
    void handOverEditorSearch();
    void setGlobalSearchText(const std::string& text);

    Workspace m_workspace;
    Services m_services;
    TreeHistories m_histories;
    SearchLinkState m_search;
    int m_contentRefresh = 0;
    CursorMetrics m_cursor;
    // The selection the editor-search text was last handed to.
    std::string m_handedText;
    std::string m_handedSelection;

    mutable std::unique_ptr<SearchTextCache> m_searchCache;
    mutable std::optional<std::vector<SearchHit>> m_hits;
};

} // namespace nivora
