/*
 * Builds the tree column and connects it in both directions. User actions become edits handed to
 * the WorkspaceState, and the state's change signals lead back to refreshRows, refreshHeading and
 * refreshButtons, so the handlers that commit an edit do not refresh anything themselves. The icon
 * picker and the tree menu start as children of the pane and move to the overlay host when opened;
 * their positions are therefore computed in the host's coordinates. A non-empty m_pickerNode means
 * the picker is open, even while it is hidden because its row is out of sight.
 */
#include "ui/shell/widgets/tree/tree_pane.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/symbols.h"
#include "ui/model/display_name.h"
#include "ui/outline/delete_request.h"
#include "ui/outline/tree_filter.h"
#include "ui/shell/widgets/tree/fading_button.h"
#include "ui/shell/widgets/tree/icon_picker.h"
#include "ui/shell/widgets/tree/project_heading.h"
#include "ui/shell/widgets/tree/tree_menu_panel.h"
#include "ui/shell/widgets/tree/tree_rows_model.h"
#include "ui/shell/workspace_state.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nivora {

TreePane::TreePane(WorkspaceState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    // The object names set in this constructor are the selectors of the style sheet in setPalette,
    // so the two must change together.
    setObjectName(QStringLiteral("treePane"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the #treePane fill would not appear.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 19, 11, 10);
    column->setSpacing(10);

    m_heading = new ProjectHeading(this);
    column->addWidget(m_heading);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("treeSearch"));
    m_search->setFixedHeight(31);
    m_search->setFont(interfaceFont(12));
    column->addWidget(m_search);

    m_model = new TreeRowsModel(state, this);
    m_rows = new TreeRowsView(state, *m_model, this);
    column->addWidget(m_rows, 1);

    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("treeActions"));
    actions->setAttribute(Qt::WA_StyledBackground);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 9, 0, 0);
    actionRow->setSpacing(4);
    const auto makeButton = [actions](const char* name) {
        auto* button = new FadingButton(actions);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedHeight(30);
        button->setIconSize(QSize(15, 15));
        return button;
    };
    m_add = makeButton("treeAddButton");
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_add->setFont(interfaceFont(12, QFont::Medium));
    m_undo = makeButton("treeUndoButton");
    m_redo = makeButton("treeRedoButton");
    m_delete = makeButton("treeDeleteButton");
    for (FadingButton* button : {m_undo, m_redo, m_delete}) button->setFixedWidth(30);
    // These three tips are the same in every language.
    m_undo->setToolTip(QStringLiteral("ツリー操作を元に戻す (Ctrl+Z)"));
    m_redo->setToolTip(QStringLiteral("ツリー操作をやり直す (Ctrl+Y)"));
    m_delete->setToolTip(QStringLiteral("選択ノードを削除"));
    for (FadingButton* button : {m_undo, m_redo, m_delete}) button->setAccessibleName(button->toolTip());
    actionRow->addWidget(m_add, 1);
    actionRow->addWidget(m_undo);
    actionRow->addWidget(m_redo);
    actionRow->addWidget(m_delete);
    column->addWidget(actions);

    m_picker = new IconPicker(this);
    m_picker->hide();
    m_treeMenu = new TreeMenuPanel(this);
    m_treeMenu->hide();

    // Search: the whole text goes out as the global search; the trimmed, lowered text filters.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.sendGlobalSearch(text);
        // The model returns early when the filter text is unchanged: going from "ab" to "ab "
        // alters the global search but not the filter.
        m_model->setFilterText(treeFilterText(text.toStdString()));
        m_rows->rowsRefreshed();
        m_rows->showSelection();
        // The filter may have moved the picker's row or taken it away, so the picker has to be
        // placed again.
        placePicker();
    });

    // Actions.
    connect(m_add, &QToolButton::clicked, this, [this] {
        const OutlineNode* selected = m_state.selectedNode();
        // The new node gets the selected node's parent and so becomes its sibling, not its child.
        // With nothing selected, the parent is nullopt, the same as for a selected top-level node.
        const ParentId parent = selected ? selected->parentId : std::nullopt;
        m_state.commitTreeEdit([&](const Project& p) { return addNode(p, parent); });
    });
    connect(m_undo, &QToolButton::clicked, &state, &WorkspaceState::undoTreeEdit);
    connect(m_redo, &QToolButton::clicked, &state, &WorkspaceState::redoTreeEdit);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (const OutlineNode* selected = m_state.selectedNode()) requestDelete(selected->id);
    });
    connect(m_rows, &TreeRowsView::deleteRequested, this, &TreePane::requestDelete);

    // Heading and tree menu.
    connect(m_heading, &ProjectHeading::renameRequested, this,
            [this] { m_state.renameProject(m_state.activeProject().id); });
    connect(m_heading, &ProjectHeading::menuButtonClicked, this, &TreePane::toggleTreeMenu);
    connect(m_treeMenu, &TreeMenuPanel::collapseAllChosen, this, [this] {
        // An entry can be clicked only while the menu is shown, so the toggle hides it here and
        // also unchecks the heading's button.
        toggleTreeMenu();
        m_state.commitTreeEdit([](const Project& p) { return setAllCollapsed(p, true); });
    });
    connect(m_treeMenu, &TreeMenuPanel::expandAllChosen, this, [this] {
        toggleTreeMenu();
        m_state.commitTreeEdit([](const Project& p) { return setAllCollapsed(p, false); });
    });

    // Icon picker.
    connect(m_rows, &TreeRowsView::iconButtonClicked, this, [this](const std::string& id) {
        // A second click on the same row's icon closes the picker; a click on another row's icon
        // moves it there.
        if (m_pickerNode == id)
            closeIconPicker();
        else
            openIconPicker(id);
    });
    connect(m_picker, &IconPicker::iconChosen, this, [this](const std::optional<std::string>& icon, bool closes) {
        // The id is copied first because closeIconPicker clears m_pickerNode before the edit runs;
        // without the copy setNodeIcon would get an empty id.
        const std::string id = m_pickerNode;
        if (closes) closeIconPicker();
        m_state.commitTreeEdit([&](const Project& p) { return setNodeIcon(p, id, icon); });
    });
    connect(m_picker, &IconPicker::closeRequested, this, &TreePane::closeIconPicker);
    // The picker is not a child of the rows' viewport, so scrolling does not carry it along and it
    // has to be placed again at each step.
    connect(m_rows->verticalScrollBar(), &QScrollBar::valueChanged, this, &TreePane::placePicker);

    // The state.
    connect(&state, &WorkspaceState::nodesChanged, this, [this](const std::string& projectId) {
        // Changes to a project that is not shown are skipped; activeProjectChanged rebuilds the
        // rows when it comes up.
        if (projectId == m_state.activeProject().id) refreshRows();
    });
    connect(&state, &WorkspaceState::noteChanged, this, [this](const std::string& projectId) {
        // Bodies and tags take part in filtering only.
        if (m_model->filtering() && projectId == m_state.activeProject().id) refreshRows();
    });
    connect(&state, &WorkspaceState::activeProjectChanged, this, [this] {
        refreshRows();
        refreshHeading();
    });
    connect(&state, &WorkspaceState::workspaceReplaced, this, [this] {
        refreshRows();
        refreshHeading();
    });
    connect(&state, &WorkspaceState::tabsChanged, this, &TreePane::refreshHeading);
    connect(&state, &WorkspaceState::selectionChanged, m_rows, &TreeRowsView::showSelection);
    connect(&state, &WorkspaceState::historyChanged, this, &TreePane::refreshButtons);
    connect(&state, &WorkspaceState::languageChanged, this, [this] {
        retranslate();
        refreshHeading();
    });

    // The model has filled its rows in its own constructor, so only texts, heading and buttons are
    // set here. The style sheet and the button icons come from setPalette, which is not called
    // here.
    retranslate();
    refreshHeading();
    refreshButtons();
    m_rows->showSelection();
}

// A panel moved to the overlay host is no longer a QObject child of the pane, so it would outlive
// the pane without these deletes. If the host went first it took the panel with it; the QPointer
// is then null and the delete does nothing.
TreePane::~TreePane()
{
    // The panels may live on the overlay host; they go with the pane.
    delete m_picker.data();
    delete m_treeMenu.data();
}

// This getter and those below are defined here because their pointer conversions need the full
// types, which the header only declares.
IconPicker* TreePane::iconPicker() const
{
    return m_picker;
}
TreeMenuPanel* TreePane::treeMenu() const
{
    return m_treeMenu;
}
QToolButton* TreePane::addButton() const
{
    return m_add;
}
QToolButton* TreePane::undoButton() const
{
    return m_undo;
}
QToolButton* TreePane::redoButton() const
{
    return m_redo;
}
QToolButton* TreePane::deleteButton() const
{
    return m_delete;
}

void TreePane::setOverlayHost(QWidget* host)
{
    // Only stores the host. A panel already open stays where it is and moves over the next time it
    // is opened.
    m_overlayHost = host;
}

QWidget* TreePane::overlayHost() const
{
    // The window is looked up at each call, because the pane may be put into its window after
    // construction. The QPointer also falls back to the window once the host is destroyed.
    return m_overlayHost ? m_overlayHost.data() : window();
}

void TreePane::refreshRows()
{
    // The model comes first, since the view, the selection and the picker's position all depend on
    // its new rows. The buttons follow because the node count decides whether delete is enabled.
    m_model->refresh();
    m_rows->rowsRefreshed();
    m_rows->showSelection();
    placePicker();
    refreshButtons();
}

void TreePane::refreshHeading()
{
    m_heading->setName(
        QString::fromStdString(displayName(m_state.activeProject(), m_state.translate("新規").toStdString())));
}

void TreePane::refreshButtons()
{
    m_undo->setEnabled(m_state.canUndo());
    m_redo->setEnabled(m_state.canRedo());
    // With a single node delete is disabled, with two or more it is enabled. The selection plays
    // no part here; the click handler checks it.
    m_delete->setEnabled(m_state.activeProject().nodes.size() > 1);
}

void TreePane::retranslate()
{
    const auto tr = [this](const char* source) { return m_state.translate(source); };
    m_heading->retranslate(tr);
    m_search->setPlaceholderText(tr("全体を検索（タイトル・本文・タグ）"));
    // Reads the placeholder back, so it must come after the line that translates it.
    m_search->setAccessibleName(m_search->placeholderText());
    m_add->setText(tr("ノードを追加"));
    m_picker->retranslate(tr);
    m_treeMenu->retranslate(tr);
}

void TreePane::requestDelete(const std::string& nodeId)
{
    // The namespace is spelled out because the plain name would find this member function instead.
    // A decision that holds neither alternative below leaves the tree unchanged and emits nothing.
    const DeleteDecision decision = nivora::requestDelete(m_state.activeProject(), nodeId);
    if (const auto* atOnce = std::get_if<DeleteAtOnce>(&decision)) {
        const std::string id = atOnce->nodeId;
        m_state.commitTreeEdit([&](const Project& p) { return deleteSubtree(p, id); });
    } else if (const auto* ask = std::get_if<DeleteConfirmation>(&decision)) {
        emit deleteConfirmationRequested(QString::fromStdString(ask->nodeId), QString::fromStdString(ask->title));
    }
}

// --- icon picker ---------------------------------------------------------------------------------

void TreePane::openIconPicker(const std::string& nodeId)
{
    // While the picker is open for one row, opening it for another only moves it and keeps its
    // state; only a fresh opening resets it.
    const bool moving = !m_pickerNode.empty();
    m_pickerNode = nodeId;
    m_rows->setPickerNode(nodeId);
    if (!moving) m_picker->reset();
    // Reparenting must come before placePicker, which works in the parent's coordinates. setParent
    // also hides the widget, and placePicker shows it again.
    if (m_picker->parentWidget() != overlayHost()) m_picker->setParent(overlayHost());
    placePicker();
}

void TreePane::closeIconPicker()
{
    // Cleared before the picker is hidden, so that a later placePicker, from scrolling for
    // example, returns at once instead of showing it again.
    m_pickerNode.clear();
    m_rows->setPickerNode({});
    m_picker->hide();
    m_picker->reset();
}

void TreePane::placePicker()
{
    if (m_pickerNode.empty()) return;
    const QRect row = m_rows->rowRect(m_pickerNode);
    // Another tab, or a row filtered or folded away: the picker waits for its row.
    if (row.isNull() || !isVisible()) return m_picker->hide();
    QWidget* host = m_picker->parentWidget();
    // rowOf may give -1, for which rowAt returns null; the depth then counts as 0.
    const TreeRow* found = m_model->rowAt(m_model->rowOf(m_pickerNode));
    // The size has to be settled here, because the checks against the host's edges below use the
    // width and height.
    m_picker->adjustSize();
    // mapTo requires the host to be an ancestor of the viewport. The picker starts one pixel below
    // the row, indented with the depth up to a limit: depth 2 gives 38 + 34 = 72, depth 4 gives
    // 106 and is cut to 92.
    QPoint at = m_rows->viewport()->mapTo(
        host, QPoint(row.left() + pickerOffset(found ? found->depth : 0), row.bottom() + 1));
    // Keep it inside the window: above the row when there is no room below.
    if (at.y() + m_picker->height() > host->height())
        at.setY(m_rows->viewport()->mapTo(host, row.topLeft()).y() - m_picker->height() - 1);
    // In a host 800 wide, a picker 260 wide may start at 540 at most, so 600 becomes 540. If the
    // host is narrower than the picker, the inner qMax keeps the upper bound at 0, since qBound
    // must not get a maximum below its minimum.
    at.setX(qBound(0, at.x(), qMax(0, host->width() - m_picker->width())));
    m_picker->move(at);
    m_picker->show();
    m_picker->raise();
}

// --- tree menu -----------------------------------------------------------------------------------

bool TreePane::treeMenuOpen() const
{
    return m_treeMenu->isVisible();
}

void TreePane::toggleTreeMenu()
{
    if (m_treeMenu->isVisible()) {
        m_treeMenu->hide();
        // Set explicitly in both branches, because the menu can also be closed by one of its
        // entries, which does not touch the button.
        m_heading->menuButton()->setChecked(false);
        return;
    }
    // As with the picker, the new parent comes first: it defines the coordinates for
    // placeTreeMenu, and setParent leaves the menu hidden until show.
    if (m_treeMenu->parentWidget() != overlayHost()) m_treeMenu->setParent(overlayHost());
    placeTreeMenu();
    m_treeMenu->show();
    m_treeMenu->raise();
    m_heading->menuButton()->setChecked(true);
}

void TreePane::placeTreeMenu()
{
    QToolButton* button = m_heading->menuButton();
    QWidget* host = m_treeMenu->parentWidget();
    m_treeMenu->adjustSize();
    // The menu's right edge lines up with the button's, 4 pixels below it. A corner at x 224 puts
    // a menu 210 wide at 14; a negative result is raised to 0 so the left side stays inside the
    // host.
    const QPoint corner = button->mapTo(host, QPoint(button->width(), button->height() + 4));
    m_treeMenu->move(qMax(0, corner.x() - m_treeMenu->width()), corner.y());
}

// --- look ------------------------------------------------------------------------------------------

void TreePane::setPalette(const Palette& p)
{
    m_palette = p;
    // The colours fill %1 to %7 in argument order, and several are used more than once, so a new
    // one belongs at the end. name() gives #rrggbb and drops any alpha.
    setStyleSheet(QStringLiteral("#treePane { background: %1; }"
                                 "#treeRows { background: %1; outline: none; border: none; }"
                                 "#treeSearch { border: 1px solid %2; border-radius: 8px; padding: 0 8px 0 4px;"
                                 " background: %3; color: %4; }"
                                 "#treeSearch:focus { border-color: %5; }"
                                 "#treeActions { border-top: 1px solid %2; }"
                                 "#treeAddButton, #treeUndoButton, #treeRedoButton, #treeDeleteButton {"
                                 " border: none; border-radius: 7px; color: %6; padding: 0 8px; }"
                                 "#treeAddButton:hover, #treeUndoButton:hover, #treeRedoButton:hover,"
                                 " #treeDeleteButton:hover { background: %7; color: %4; }")
                      .arg(p.panel.name(), p.line.name(), p.sheet.name(), p.ink.name(), p.accent.name(), p.muted.name(),
                           p.lineSoft.name()));
    // Fixed for all palettes; it colours the second icon of the delete button, where the other
    // buttons use the ink colour.
    const QColor danger(0xad, 0x51, 0x47);
    m_add->setIcons(symbolIcon(QStringLiteral("plus"), p.muted), symbolIcon(QStringLiteral("plus"), p.ink));
    m_undo->setIcons(symbolIcon(QStringLiteral("undo-2"), p.muted), symbolIcon(QStringLiteral("undo-2"), p.ink));
    m_redo->setIcons(symbolIcon(QStringLiteral("redo-2"), p.muted), symbolIcon(QStringLiteral("redo-2"), p.ink));
    m_delete->setIcons(symbolIcon(QStringLiteral("trash-2"), p.muted), symbolIcon(QStringLiteral("trash-2"), danger));
    // Each call adds a new search icon, so the old one is deleted first or they would pile up with
    // every palette change. This removes every action on the field, including one added elsewhere.
    // The loop runs over a copy because deleting an action takes it off the widget.
    const QList<QAction*> old = m_search->actions();
    for (QAction* action : old) delete action;
    m_search->addAction(symbolIcon(QStringLiteral("search"), p.muted), QLineEdit::LeadingPosition);
    m_heading->setColors(p);
    m_rows->setColors(p);
    m_picker->setColors(p);
    m_treeMenu->setColors(p);
}

} // namespace nivora
