/*
 * Flattens the active project's parent-linked nodes into the list of rows a tree view shows.
 * rebuild computes the order and depth of the rows, while data and rowOf read the nodes live from
 * the state through the stored positions. Positions go stale when the node array changes, so
 * rebuild has to follow each such change; until then the bounds checks keep a shrunken array from
 * being read past its end.
 */
#include "ui/outline/widgets/visible_rows_model.h"

#include "ui/shell/workspace_state.h"

#include <algorithm>
#include <unordered_map>

namespace nivora {

VisibleRowsModel::VisibleRowsModel(WorkspaceState& state, QObject* parent) : QAbstractListModel(parent), m_state(state)
{
    rebuild();
}

int VisibleRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent reports no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant VisibleRowsModel::data(const QModelIndex& index, int role) const
{
    const NodeList& nodes = m_state.activeProject().nodes;
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (row.position >= nodes.size()) return {};
    const OutlineNode& node = nodes[row.position];
    switch (role) {
        case Qt::DisplayRole: {
            QString text = QString::fromStdString(node.icon.value_or(std::string()));
            if (!text.isEmpty()) text += QLatin1Char(' ');
            text += QString::fromStdString(node.title);
            if (node.locked) text += QStringLiteral(" 🔒");
            return text;
        }
        case Qt::ToolTipRole: return QString::fromStdString(node.title);
        case kDepthRole: return row.depth;
        case kNodeIdRole: return QString::fromStdString(node.id);
        default: return {};
    }
}

void VisibleRowsModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    const NodeList& nodes = m_state.activeProject().nodes;
    // Children per parent in one pass; a parent that names no node counts as the top level.
    std::unordered_map<std::string, std::size_t> positionOf;
    // emplace keeps the first position when an id occurs twice.
    for (std::size_t i = 0; i < nodes.size(); ++i) positionOf.emplace(nodes[i].id, i);
    std::unordered_map<std::string, std::vector<std::size_t>> children;
    std::vector<std::size_t> top;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& parent = nodes[i].parentId;
        if (parent && positionOf.contains(*parent))
            children[*parent].push_back(i);
        else
            top.push_back(i);
    }
    // The sorts are stable, so siblings with equal orderIndex stay in array order.
    const auto byOrder = [&](std::size_t a, std::size_t b) { return nodes[a].orderIndex < nodes[b].orderIndex; };
    std::stable_sort(top.begin(), top.end(), byOrder);
    for (auto& [id, list] : children) std::stable_sort(list.begin(), list.end(), byOrder);

    std::vector<Row> stack;
    // Pushed in reverse so that the first sibling is popped first. With top nodes A and B and C
    // under A, the stack starts as B, A; A is listed and pushes C at depth 1, giving the rows A,
    // C, B.
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, 0});
    std::vector<bool> seen(nodes.size(), false);
    while (!stack.empty()) {
        const Row row = stack.back();
        stack.pop_back();
        if (seen[row.position]) continue; // a parent loop in a damaged file
        seen[row.position] = true;
        m_rows.push_back(row);
        const OutlineNode& node = nodes[row.position];
        // A folded node keeps its own row, but its children are not pushed and so its whole
        // subtree is left out.
        if (node.collapsed) continue;
        const auto found = children.find(node.id);
        if (found == children.end()) continue;
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) stack.push_back({*it, row.depth + 1});
    }
    endResetModel();
}

// Linear search over the visible rows; -1 for an unknown node or one hidden by folding.
int VisibleRowsModel::rowOf(const std::string& nodeId) const
{
    const NodeList& nodes = m_state.activeProject().nodes;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].position < nodes.size() && nodes[m_rows[r].position].id == nodeId) return static_cast<int>(r);
    return -1;
}

} // namespace nivora
