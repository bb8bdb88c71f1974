/*
 * Shows the search field and the tree rows of the active project and keeps them in step with the
 * workspace state. Typing goes straight to the state's global search, and a click or key press
 * that moves the current row selects that node in the state. In the other direction, state signals
 * rebuild the row model and then move the view's current row to the selected node. The second path
 * blocks the selection model's signals, so that it does not feed back into the first.
 */
#include "ui/outline/widgets/tree_pane.h"

#include "ui/outline/widgets/visible_rows_model.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/workspace_state.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nivora {

namespace {

// Indents each row by its depth.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Moves only the left edge: depth 0 starts 3 pixels in, depth 2 starts 3 + 17 * 2 = 37
        // pixels in.
        option->rect.adjust(3 + 17 * index.data(VisibleRowsModel::kDepthRole).toInt(), 0, 0, 0);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height is the same for every row, which setUniformItemSizes in the pane relies on.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 31};
    }
};

} // namespace

TreePane::TreePane(WorkspaceState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    // The object names set here are the selectors of the style sheet in setPalette; change both
    // together.
    setObjectName(QStringLiteral("treePane"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 6, 10);
    column->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("treeSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setFont(interfaceFont(12));
    column->addWidget(m_search);
    m_rows = new QListView(this);
    m_rows->setObjectName(QStringLiteral("treeRows"));
    m_rows->setUniformItemSizes(true);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setFont(interfaceFont(12.5));
    m_rows->setItemDelegate(new RowDelegate(m_rows));
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new VisibleRowsModel(state, this);
    m_rows->setModel(m_model);
    column->addWidget(m_rows, 1);

    connect(m_search, &QLineEdit::textChanged, &state, &WorkspaceState::sendGlobalSearch);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to an earlier one would hear nothing.
    connect(m_rows->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) m_state.selectNode(current.data(VisibleRowsModel::kNodeIdRole).toString().toStdString());
    });
    // The reset in rebuild drops the view's current row, so the selection has to be shown again
    // afterwards.
    const auto rebuild = [this] {
        m_model->rebuild();
        showSelection();
    };
    connect(&state, &WorkspaceState::workspaceReplaced, this, rebuild);
    connect(&state, &WorkspaceState::activeProjectChanged, this, rebuild);
    // Node changes in a project that is not active do not touch the visible rows.
    connect(&state, &WorkspaceState::nodesChanged, this, [this, rebuild](const std::string& projectId) {
        if (projectId == m_state.activeProject().id) rebuild();
    });
    connect(&state, &WorkspaceState::selectionChanged, this, [this] { showSelection(); });
    connect(&state, &WorkspaceState::languageChanged, this, [this] { retranslate(); });
    retranslate();
    showSelection();
}

void TreePane::retranslate()
{
    m_search->setPlaceholderText(m_state.translate("全体を検索（タイトル・本文・タグ）"));
    m_search->setAccessibleName(m_search->placeholderText());
}

// Makes the state's selected node the current row. With no selection, or a node hidden under a
// folded parent, the row is -1 and the view stays as it is.
void TreePane::showSelection()
{
    const OutlineNode* selected = m_state.selectedNode();
    const int row = selected ? m_model->rowOf(selected->id) : -1;
    if (row < 0) return;
    const QModelIndex index = m_model->index(row);
    if (m_rows->currentIndex() == index) return;
    // Without the blocker, setCurrentIndex would emit currentChanged and send the selection back
    // to the state.
    const QSignalBlocker blocker(m_rows->selectionModel());
    m_rows->setCurrentIndex(index);
    m_rows->scrollTo(index);
    // The blocker also keeps the view from hearing of the change, so the repaint is asked for by
    // hand.
    m_rows->viewport()->update();
}

void TreePane::setPalette(const Palette& palette)
{
    setStyleSheet(QStringLiteral("#treePane { background: %1; }"
                                 "#treeRows { background: %1; color: %2; outline: none; }"
                                 "#treeRows::item { border-radius: 7px; padding-left: 4px; }"
                                 "#treeRows::item:hover { background: %3; }"
                                 "#treeRows::item:selected { background: %4; color: %2; }"
                                 "#treeSearch { border-radius: 8px; padding: 5px 8px; }"
                                 "#treeSearch:focus { border: 1px solid %5; }")
                      .arg(palette.panel.name(), palette.ink.name(), palette.lineSoft.name(),
                           palette.accentWash.name(), palette.accent.name()));
}

} // namespace nivora
