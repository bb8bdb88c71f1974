/*
 * Presents the visible rows of the active project's tree as a flat list. A row stores only its
 * layout, its node's position in the project and a hash of the node's id; data() reads the node
 * itself from the state at each call. refresh() recomputes the rows, by filter or by folding, and
 * announces the difference to the views as removed, inserted and changed rows.
 */
#include "ui/shell/widgets/tree/tree_rows_model.h"

#include "ui/outline/search_text_cache.h"
#include "ui/outline/tree_filter.h"
#include "ui/outline/tree_queries.h"
#include "ui/shell/workspace_state.h"

#include <algorithm>

namespace nivora {

TreeRowsModel::TreeRowsModel(WorkspaceState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_cache(std::make_unique<SearchTextCache>("ja"))
{
    refresh();
}

TreeRowsModel::~TreeRowsModel() = default;

int TreeRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const TreeRow* TreeRowsModel::rowAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    // The pointer leads into m_rows and is valid only until the next refresh.
    return &m_rows[static_cast<std::size_t>(row)].row;
}

const OutlineNode* TreeRowsModel::nodeAt(int row) const
{
    // If the node list has changed and refresh has not run yet, the position may be out of range
    // or belong to another node; the two checks then give null instead of the wrong node.
    const TreeRow* found = rowAt(row);
    const NodeList& nodes = m_state.activeProject().nodes;
    if (!found || found->position >= nodes.size()) return nullptr;
    const OutlineNode& node = nodes[found->position];
    // Positions are refreshed with every change of the tree; a body edit keeps them.
    return std::hash<std::string>{}(node.id) == m_rows[static_cast<std::size_t>(row)].idHash ? &node : nullptr;
}

QVariant TreeRowsModel::data(const QModelIndex& index, int role) const
{
    const OutlineNode* node = index.isValid() ? nodeAt(index.row()) : nullptr;
    if (!node) return {};
    const TreeRow& row = *rowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return QString::fromStdString(node->title);
        case Qt::AccessibleDescriptionRole: return node->locked ? m_state.translate("ロック中") : QString();
        case NodeIdRole: return QString::fromStdString(node->id);
        case DepthRole: return row.depth;
        case HasChildrenRole: return row.hasChildren;
        // While filtering, a row with children counts as expanded whatever its stored fold state
        // is.
        case ExpandedRole: return row.hasChildren && (filtering() || !node->collapsed);
        case LockedRole: return node->locked;
        // A node without an icon gives an empty string, for which the delegate draws its page
        // symbol.
        case IconRole: return QString::fromStdString(node->icon.value_or(std::string()));
        case SelectedRole: return node->id == m_selectedId;
        default: return {};
    }
}

void TreeRowsModel::setFilterText(const QString& filterText)
{
    if (filterText == m_filterText) return;
    m_filterText = filterText;
    refresh();
}

void TreeRowsModel::refresh()
{
    const Project& project = m_state.activeProject();
    // Must come before dataChanged below, since the views then read SelectedRole, which compares
    // with m_selectedId.
    followSelection();
    std::vector<TreeRow> rows;
    if (filtering()) {
        m_cache->prune(project);
        rows = filteredTreeRows(
            project, [this](const OutlineNode& node) { return nodeMatchesFilter(node, m_filterText, m_cache.get()); });
    } else {
        rows = treeRows(project, static_cast<const std::vector<bool>*>(nullptr));
    }
    const std::hash<std::string> hash;
    std::vector<Entry> next;
    next.reserve(rows.size());
    for (const TreeRow& row : rows) next.push_back({hash(project.nodes[row.position].id), row});

    // Only the stretch between the common head and the common tail is removed and inserted.
    const std::size_t oldCount = m_rows.size();
    // Going from A B C D to A X D gives head 1 and tail 1, so rows 1 to 2 are removed and row 1 is
    // inserted.
    const std::size_t newCount = next.size();
    std::size_t head = 0;
    while (head < oldCount && head < newCount && m_rows[head].idHash == next[head].idHash) ++head;
    // The tail is counted only in what the head left over, so no row is counted twice: from A A to
    // A, head is 1 and tail 0.
    std::size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && m_rows[oldCount - 1 - tail].idHash == next[newCount - 1 - tail].idHash)
        ++tail;
    // An empty stretch is skipped, because beginRemoveRows needs a last row that is not before the
    // first.
    if (oldCount - head - tail > 0) {
        beginRemoveRows({}, static_cast<int>(head), static_cast<int>(oldCount - tail - 1));
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(head),
                     m_rows.begin() + static_cast<std::ptrdiff_t>(oldCount - tail));
        endRemoveRows();
    }
    if (newCount - head - tail > 0) {
        beginInsertRows({}, static_cast<int>(head), static_cast<int>(newCount - tail - 1));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(head),
                      next.begin() + static_cast<std::ptrdiff_t>(head),
                      next.begin() + static_cast<std::ptrdiff_t>(newCount - tail));
        endInsertRows();
    }
    // Both lists now hold the same ids in the same order; the assignment brings in the new
    // positions and depths of the kept rows without changing the count.
    m_rows = std::move(next);
    // Maps node position back to row for rowOf; -1 marks a node that is folded away or filtered
    // out.
    m_rowAtPosition.assign(project.nodes.size(), -1);
    for (std::size_t r = 0; r < m_rows.size(); ++r) m_rowAtPosition[m_rows[r].row.position] = static_cast<int>(r);
    // Depths, folds, titles and icons of the kept rows may have changed: repaint, no reset.
    if (!m_rows.empty()) emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

int TreeRowsModel::rowOf(const std::string& nodeId) const
{
    const auto position = indexOfNode(m_state.activeProject().nodes, nodeId);
    if (!position || *position >= m_rowAtPosition.size()) return -1;
    const int row = m_rowAtPosition[*position];
    // nodeAt also rejects a table entry that is out of date after a change of the tree.
    return row >= 0 && nodeAt(row) ? row : -1;
}

// Stores an empty id when nothing is selected. It notifies no view; refresh does that afterwards,
// and any other caller has to see to the repaint.
void TreeRowsModel::followSelection()
{
    const OutlineNode* selected = m_state.selectedNode();
    m_selectedId = selected ? selected->id : std::string();
}

} // namespace nivora
