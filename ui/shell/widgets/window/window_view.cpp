/*
 * Builds the main window's contents, keeps them in step with the workspace state, and turns
 * shortcuts, menus and prompts into calls on the state and the file workflows. The constructor
 * applies the palette, creates the widgets, connects the state's signals to the refresh methods
 * and then runs those methods once by hand, as signals report only later changes. The note pane is
 * replaced when the selected node or the language changes, while header menus and the search panel
 * are made on first use and kept.
 */
#include "ui/shell/widgets/window/window_view.h"

#include "ui/convert/markdown_import.h"
#include "ui/shell/widgets/note/note_pane.h"
#include "ui/export/markdown_export_flow.h"
#include "ui/host_client/host_api.h"
#include "ui/outline/delete_request.h"
#include "ui/outline/tree_operations.h"
#include "ui/shell/widgets/tree/tree_pane.h"
#include "ui/shell/color_scheme_source.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/file_choosers.h"
#include "ui/shell/file_workflows.h"
#include "ui/shell/widgets/menus/header_menu.h"
#include "ui/shell/widgets/menus/open_menu.h"
#include "ui/shell/widgets/search/results_panel.h"
#include "ui/shell/widgets/prompt/prompt_overlay.h"
#include "ui/look/widgets/application_look.h"
#include "ui/shell/widgets/window/pane_divider.h"
#include "ui/shell/widgets/window/status_line.h"
#include "ui/shell/widgets/window/tab_strip.h"
#include "ui/shell/workspace_state.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivora {

namespace {

// The limit is inclusive: a window 760 wide is narrow, one 761 wide is not by this rule alone; see
// updateNarrow().
constexpr int kNarrowWidth = 760;
constexpr int kResultsWidth = 300;

// The enumerator's value is the slot in both m_menus and m_menuFactories. Those arrays hold 8
// entries and operator[] promises no bounds check, so a new kind must stay below 8.
std::size_t indexOf(HeaderMenuKind kind)
{
    return static_cast<std::size_t>(kind);
}

// Null gives false, since qobject_cast passes null through. Spin boxes and editable combo boxes
// count because typing edits them too, while a combo box that only picks from its list does not.
bool isTextField(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

} // namespace

WindowView::WindowView(WindowServices services, QWidget* parent) : FilledArea(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("windowView"));
    WorkspaceState& state = m_services.state;
    // The application's look first, so every widget below is polished once, in its colours.
    m_palette = &resolvedPalette(state.workspace().colorMode, m_services.colorScheme.prefersDark());
    applyApplicationLook(*m_palette);
    // Noted so that the applyPalette() call at the end of the constructor does not apply the same
    // look twice; m_widgetsStyled stays null, so that call still styles the widgets.
    m_lookApplied = m_palette;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new HeaderBar(this);
    column->addWidget(m_header);
    m_tabs = new TabStrip(state, this);
    column->addWidget(m_tabs);

    auto* work = new FilledArea(this);
    m_workArea = work;
    work->setObjectName(QStringLiteral("workArea"));
    auto* workRow = new QHBoxLayout(work);
    workRow->setContentsMargins(0, 0, 0, 0);
    workRow->setSpacing(0);
    m_tree = new TreePane(state, work);
    m_divider = new PaneDivider(state, work);
    m_noteColumn = new FilledArea(work);
    m_noteColumn->setObjectName(QStringLiteral("noteColumn"));
    m_noteColumn->setMinimumWidth(0);
    auto* noteLayout = new QVBoxLayout(m_noteColumn);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    // Only holds space in the row: the search panel is a child of the view itself and is placed by
    // layoutOverlays().
    m_resultsColumn = new QWidget(work);
    workRow->addWidget(m_tree);
    workRow->addWidget(m_divider);
    workRow->addWidget(m_noteColumn, 1);
    workRow->addWidget(m_resultsColumn);
    column->addWidget(work, 1);

    m_status = new StatusLine(state, m_services.numbers, this);
    column->addWidget(m_status);

    // The search results panel is built when a search first starts: most sessions never show it.
    m_prompt = new PromptOverlay(this);
    m_tree->setOverlayHost(this);
    connect(m_tree, &TreePane::deleteConfirmationRequested, this, &WindowView::askDeleteConfirmation);

    // Header commands.
    connect(m_header, &HeaderBar::newProjectRequested, &state, &WorkspaceState::newProjectTab);
    connect(m_header, &HeaderBar::zoomStepRequested, &state, &WorkspaceState::stepZoom);
    connect(m_header, &HeaderBar::menuButtonPressed, this, &WindowView::toggleMenu);
    connect(m_header, &HeaderBar::fullWidthChanged, this, &WindowView::updateNarrow);
    connect(m_tabs, &TabStrip::closeRequested, this,
            [this](const std::string& id) { m_services.flows.requestCloseProject(id); });

    // What the view draws follows the state.
    const auto saveState = [this] { m_header->setSaveStateText(m_services.flows.saveStateLabel()); };
    connect(&state, &WorkspaceState::saveStateChanged, this, saveState);
    connect(&state, &WorkspaceState::activeProjectChanged, this, saveState);
    connect(&state, &WorkspaceState::tabsChanged, this, saveState);
    connect(&state, &WorkspaceState::zoomChanged, m_header, &HeaderBar::setZoom);
    connect(&state, &WorkspaceState::paneWidthChanged, this, [this] { updateWorkColumns(); });
    connect(&state, &WorkspaceState::globalSearchChanged, this, [this] { updateWorkColumns(); });
    connect(&state, &WorkspaceState::colorModeChanged, this, &WindowView::applyPalette);
    connect(&m_services.colorScheme, &ColorSchemeSource::changed, this, [this] {
        if (m_services.state.workspace().colorMode == "system") applyPalette();
    });
    // The note pane is rebuilt rather than retranslated, so retranslate() leaves it out.
    connect(&state, &WorkspaceState::languageChanged, this, [this] {
        retranslate();
        rebuildNotePane(true);
    });
    const auto followSelection = [this] { rebuildNotePane(false); };
    connect(&state, &WorkspaceState::selectionChanged, this, followSelection);
    connect(&state, &WorkspaceState::activeProjectChanged, this, followSelection);
    connect(&state, &WorkspaceState::workspaceReplaced, this, followSelection);
    connect(&state, &WorkspaceState::workspaceReplaced, this, saveState);

    m_header->setZoom(state.workspace().zoom);
    saveState();
    retranslate();
    rebuildNotePane(true);
    updateWorkColumns();
    applyPalette();
}

WindowView::~WindowView() = default;

NotePane* WindowView::notePane() const
{
    return m_note;
}

void WindowView::setMenuFactory(HeaderMenuKind kind, MenuFactory factory)
{
    m_menuFactories[indexOf(kind)] = std::move(factory);
}

// Returns the stored menu or makes it on the first call, and gives null while the kind has no
// factory. A new menu gets the current palette and texts here because applyPalette() and
// retranslate() reach only menus that already exist.
HeaderMenu* WindowView::menu(HeaderMenuKind kind)
{
    HeaderMenu*& made = m_menus[indexOf(kind)];
    if (made || !m_menuFactories[indexOf(kind)]) return made;
    made = m_menuFactories[indexOf(kind)]();
    made->setParent(this);
    made->hide();
    made->setPalette(*m_palette);
    made->retranslate();
    connect(made, &HeaderMenu::closeRequested, this, [this, kind] {
        if (HeaderMenu* open = m_menus[indexOf(kind)]) open->hide();
        m_header->setMenuOpen(kind, false);
    });
    return made;
}

void WindowView::toggleMenu(HeaderMenuKind kind)
{
    HeaderMenu* target = menu(kind);
    if (!target) return;
    if (target->isVisible()) {
        target->hide();
        m_header->setMenuOpen(kind, false);
        return;
    }
    // layoutOverlays() raises only visible menus, so it has to follow the opening.
    target->openBelow(m_header->menuButton(kind));
    m_header->setMenuOpen(kind, true);
    layoutOverlays();
}

bool WindowView::focusInNoteOrText(const QWidget* focus) const
{
    return focus && (isTextField(focus) || focusInNote(focus));
}

// Narrower than focusInNoteOrText(), which also accepts a text field outside the note.
// isAncestorOf() does not count the widget itself, hence the separate comparison with the column.
bool WindowView::focusInNote(const QWidget* focus) const
{
    return focus && (m_noteColumn->isAncestorOf(focus) || focus == m_noteColumn);
}

// WindowKeys calls this on the key press, not on the shortcut override that comes before it, so
// one press runs the action once.
void WindowView::runShortcut(WindowShortcut shortcut)
{
    WorkspaceState& state = m_services.state;
    switch (shortcut) {
        case WindowShortcut::None: return;
        case WindowShortcut::Undo: state.undoTreeEdit(); return;
        case WindowShortcut::Redo: state.redoTreeEdit(); return;
        case WindowShortcut::Save: m_services.flows.saveActiveProject(); return;
        case WindowShortcut::ZoomIn: state.stepZoom(+10); return;
        case WindowShortcut::ZoomOut: state.stepZoom(-10); return;
        case WindowShortcut::ZoomReset: state.setZoom(kDefaultZoom); return;
        case WindowShortcut::ToggleFold: {
            const OutlineNode* selected = state.selectedNode();
            if (!selected) return;
            // Copied so that the edit works by id and does not hold the node pointer while the
            // project is being updated.
            const std::string id = selected->id;
            state.updateActiveProject([&](const Project& p) { return toggleCollapsed(p, id); });
            return;
        }
        case WindowShortcut::CollapseAll:
            state.updateActiveProject([](const Project& p) { return setAllCollapsed(p, true); });
            return;
        case WindowShortcut::ExpandAll:
            state.updateActiveProject([](const Project& p) { return setAllCollapsed(p, false); });
            return;
    }
}

// The read answers through a callback, by which time the view may be gone, so the QPointer is
// tested before a member is used. Cancelling the chooser ends here; a failed read shows its error
// and imports nothing.
void WindowView::importMarkdownFile()
{
    const std::optional<QString> path = chooseMarkdownFileToOpen(m_services.dialogs);
    if (!path) return;
    QPointer<WindowView> self(this);
    m_services.host.readTextFile(*path, [self, path = *path](Result<QString> text) {
        if (!self) return;
        if (!text) {
            self->m_services.dialogs.showMessage(QString::fromStdString(text.error()));
            return;
        }
        const std::string name = lastPathComponent(path.toStdString(), "Markdown.md");
        self->m_services.state.importMarkdown(text->toStdString(), name);
        self->m_services.state.setSaveStateText(kMarkdownImportedState);
    });
}

// Hands the export its surroundings as callbacks. They capture only a QPointer, by value, so they
// do not depend on this function's locals and do nothing once the view is destroyed; choosing a
// path then reads as a cancelled dialog.
void WindowView::exportMarkdown(ExportScope scope)
{
    QPointer<WindowView> self(this);
    MarkdownExportServices services;
    services.chooseSavePath = [self](const SaveDialogRequest& request) -> std::optional<std::string> {
        if (!self) return std::nullopt;
        const FileDialogFilter filter{QString::fromStdString(request.filterName),
                                      {QString::fromStdString(request.extension)}};
        const std::optional<QString> path = self->m_services.dialogs.chooseFileToSave(
            {filter}, QString::fromStdString(request.proposedName));
        if (!path || path->isEmpty()) return std::nullopt;
        return path->toStdString();
    };
    services.writeExport = [self](const std::string& path, ExportPieces content, HostDone<void> done) {
        if (!self) return;
        self->m_services.host.writeExportAsProduced(QString::fromStdString(path), std::move(content), std::move(done));
    };
    services.setSaveStateText = [self](const std::string& text) {
        if (self) self->m_services.state.setSaveStateText(text);
    };
    services.showMessage = [self](const std::string& message) {
        if (self) self->m_services.dialogs.showMessage(QString::fromStdString(message));
    };
    // Qualified, because the member function of the same name would hide the free one.
    nivora::exportMarkdown(m_services.state.activeProject(), scope, services);
}

// The deletion happens only in the accept button's callback, which owns a copy of the id so that
// it does not depend on the local `asked`.
void WindowView::askDeleteConfirmation(const QString& nodeId, const QString& title)
{
    WorkspaceState& state = m_services.state;
    const DeleteConfirmation asked{nodeId.toStdString(), title.toStdString()};
    PromptContent content;
    content.title = state.translate(kDeleteConfirmTitle);
    content.message = QString::fromStdString(deleteConfirmationMessage(
        asked, [&](std::string_view source) { return state.translate(std::string(source).c_str()).toStdString(); }));
    content.symbol = QStringLiteral("file-text");
    content.buttons = {{state.translate(kDeleteConfirmAccept),
                        [this, id = asked.nodeId] {
                            m_prompt->closePrompt();
                            m_services.state.commitTreeEdit([&](const Project& p) { return deleteSubtree(p, id); });
                        }},
                       {state.translate(kDeleteConfirmCancel), [this] { m_prompt->closePrompt(); }}};
    // Marks the prompt as not belonging to the file workflows. A syncPrompts() with nothing to ask
    // then leaves it open, while one that has a close question sees a different kind and replaces
    // it.
    m_promptKind = PromptKind::None;
    m_prompt->showPrompt(content);
}

// Compares what the file workflows want to ask with what was last shown, and rebuilds the prompt
// only on a difference. A tab's question goes before the window's when both are pending.
void WindowView::syncPrompts()
{
    FileWorkflows& flows = m_services.flows;
    WorkspaceState& state = m_services.state;
    PromptKind kind = PromptKind::None;
    QString message;
    if (flows.tabClosePromptProjectId()) {
        kind = PromptKind::TabClose;
        message = flows.tabClosePromptMessage();
    } else if (flows.windowClosePromptShown()) {
        kind = PromptKind::WindowClose;
        message = flows.windowClosePromptMessage();
    }
    if (kind == PromptKind::None) {
        // The tree's delete confirmation is not the file workflows' to close.
        if (m_promptKind != PromptKind::None && m_prompt->isShowing()) m_prompt->closePrompt();
    } else if (kind != m_promptKind || message != m_promptMessage || !m_prompt->isShowing()) {
        // Reached when the kind or message changed or the prompt is no longer showing. A repeated
        // call with the same TabClose message skips this and only updates the busy state below.
        PromptContent content;
        content.message = message;
        content.symbol = QStringLiteral("triangle-alert");
        if (kind == PromptKind::TabClose) {
            content.title = state.translate("未保存の変更があります");
            content.buttons = {{state.translate("保存する"), [this] { m_services.flows.saveAndCloseProject(); }},
                               {state.translate("破棄する"), [this] { m_services.flows.discardAndCloseProject(); }},
                               {state.translate("キャンセル"), [this] { m_services.flows.cancelCloseProject(); }}};
        } else {
            content.title = state.translate("編集中のファイルに変更があります");
            content.buttons = {{state.translate("上書き保存して終了"), [this] { m_services.flows.saveAllAndExit(); }},
                               {state.translate("保存しないで終了"), [this] { m_services.flows.exitWithoutSaving(); }},
                               {state.translate("戻る"), [this] { m_services.flows.returnFromClosePrompt(); }}};
        }
        m_prompt->showPrompt(content);
    }
    m_promptKind = kind;
    m_promptMessage = message;
    m_prompt->setBusy(flows.busy());
    // The recent and pinned lists may have changed with a save or an open.
    if (auto* open = static_cast<OpenMenu*>(m_menus[indexOf(HeaderMenuKind::Open)]); open && open->isVisible())
        open->refresh();
    m_header->setSaveStateText(flows.saveStateLabel());
}

// Two remembered pointers limit the work: m_lookApplied for the application's look and
// m_widgetsStyled for the widgets. At the end of the constructor the first normally matches and
// the second is null, so only the widgets are styled. Palettes are compared by address, not by
// their colours.
void WindowView::applyPalette()
{
    const bool dark = resolvedDark(m_services.state.workspace().colorMode, m_services.colorScheme.prefersDark());
    m_palette = dark ? &darkPalette() : &lightPalette();
    const Palette& p = *m_palette;
    // Re-styling is costly (style sheets polish every widget again): a mode announced again
    // with the same outcome, as at start-up when the settled workspace arrives, changes nothing.
    if (m_widgetsStyled == m_palette) return;
    m_widgetsStyled = m_palette;
    if (m_lookApplied != m_palette) applyApplicationLook(p);
    m_lookApplied = m_palette;
    // Plain fills: a style sheet here would polish every widget of the window again.
    setFill(p.chrome);
    m_noteColumn->setFill(p.chrome);
    m_workArea->setFill(p.panel);
    m_header->setPalette(p);
    m_tabs->setPalette(p);
    m_tree->setPalette(p);
    m_divider->setPalette(p);
    m_status->setPalette(p);
    // The note and the search panel may not exist yet; rebuildNotePane() and updateWorkColumns()
    // give them m_palette when they are made.
    if (m_note) m_note->setPalette(p);
    m_prompt->setColors(p.sheet, p.ink, p.muted, p.line);
    if (m_results) static_cast<SearchResultsPanel*>(m_results)->setPalette(p);
    for (HeaderMenu* menu : m_menus)
        if (menu) menu->setPalette(p);
    update();
}

// Menus not made yet are skipped and get their texts in menu(). The closing syncPrompts() builds a
// file prompt again if its message changed with the language.
void WindowView::retranslate()
{
    const Translate translate = m_services.state.translator();
    m_header->retranslate(translate);
    m_tabs->retranslate(translate);
    m_status->refresh();
    m_header->setSaveStateText(m_services.flows.saveStateLabel());
    for (HeaderMenu* menu : m_menus)
        if (menu) menu->retranslate();
    syncPrompts();
}

// Replaces the pane instead of moving it to another node. With no selection the id is empty, so
// the old pane goes and no new one is made. Without `force`, the same node in the same language
// keeps its pane.
void WindowView::rebuildNotePane(bool force)
{
    const OutlineNode* selected = m_services.state.selectedNode();
    const std::string id = selected ? selected->id : std::string();
    const QString language = m_services.state.language();
    if (!force && m_note && m_note->nodeId() == id && m_noteLanguage == language) return;
    // Asked before the old pane is let go, so that the focus can pass to the new one.
    const bool hadFocus = m_note && m_note->isAncestorOf(QApplication::focusWidget());
    // A signal from inside the pane may have led here, so it is deleted later, from the event
    // loop. m_note is cleared at once because the QPointer would otherwise point to the old pane
    // until then.
    if (m_note) m_note->deleteLater();
    m_note = nullptr;
    m_noteLanguage = language;
    if (id.empty()) return;
    m_note = new NotePane(m_services.state, id, m_noteColumn);
    m_note->setPalette(*m_palette);
    m_note->setHost(m_services.host, m_services.dialogs, m_services.downloads);
    m_noteColumn->layout()->addWidget(m_note);
    if (hadFocus) m_note->setFocus();
}

// Creates the search panel on the first search and keeps it afterwards; ending a search only
// shrinks the reserved column from 300 to 0.
void WindowView::updateWorkColumns()
{
    m_tree->setFixedWidth(m_services.state.workspace().paneWidth);
    const bool searching = m_services.state.globalSearchActive();
    if (searching && !m_results) {
        auto* results = new SearchResultsPanel(m_services.state, this);
        results->setPalette(*m_palette);
        m_results = results;
    }
    m_resultsColumn->setFixedWidth(searching ? kResultsWidth : 0);
    layoutOverlays();
}

// raise() puts a widget above its siblings, so the last one raised ends on top. This must run
// again after a menu opens or the window changes size.
void WindowView::layoutOverlays()
{
    if (m_results) static_cast<SearchResultsPanel*>(m_results)->placeIn(width(), m_status->geometry().top());
    // From the bottom: the results panel, the open menus, the prompt.
    if (m_results && m_results->isVisible()) m_results->raise();
    for (HeaderMenu* menu : m_menus)
        if (menu && menu->isVisible()) menu->raise();
    if (m_prompt->isShowing()) m_prompt->raise();
}

void WindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateNarrow();
    layoutOverlays();
}

// The status line goes by the fixed limit alone, the header also by the room its labels need: at
// 900 wide with a full width of 950 the header is narrow and the status line is not. Also runs
// when the header reports a new full width.
void WindowView::updateNarrow()
{
    const bool narrow = width() <= kNarrowWidth;
    // The labels also give way where they would not fit, e.g. in a long language.
    m_header->setNarrow(narrow || width() < m_header->fullWidth());
    m_status->setNarrow(narrow);
}

} // namespace nivora
