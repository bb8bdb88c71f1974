/*
 * Answers questions about the tree's shape from a flat node list, where parentId gives the parent
 * and orderIndex the place among siblings. childIndices is the base for reading and renumbering
 * one sibling group, while descendantIndices groups the whole list once to walk a subtree. The
 * index forms let callers reach records in place; childrenOf and descendantsOf return copies.
 * Indices hold only until nodes are added to or removed from the list.
 */
#include "ui/outline/tree_queries.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace nivora {

namespace {

void sortByOrder(const NodeList& nodes, std::vector<std::size_t>& indices)
{
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return nodes[a].orderIndex < nodes[b].orderIndex; });
}

std::vector<OutlineNode> copiesOf(const NodeList& nodes, const std::vector<std::size_t>& indices)
{
    std::vector<OutlineNode> out;
    out.reserve(indices.size());
    for (std::size_t i : indices) out.push_back(nodes[i]);
    return out;
}

} // namespace

std::vector<std::size_t> childIndices(const NodeList& nodes, const ParentId& parent)
{
    std::vector<std::size_t> out;
    // Compares optionals, so nullopt selects the nodes without a parent id. A node whose parent id
    // names no node is not among them.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parentId == parent) out.push_back(i);
    sortByOrder(nodes, out);
    return out;
}

std::vector<OutlineNode> childrenOf(const NodeList& nodes, const ParentId& parent)
{
    return copiesOf(nodes, childIndices(nodes, parent));
}

void renumberChildren(NodeList& nodes, const ParentId& parent)
{
    const std::vector<std::size_t> children = childIndices(nodes, parent);
    // Orders 0, 2, 5 become 0, 1, 2, and only the last two records are written.
    for (std::size_t k = 0; k < children.size(); ++k) {
        const auto index = static_cast<std::int64_t>(k);
        // Reading through the const list keeps unchanged records shared with history snapshots.
        if (std::as_const(nodes)[children[k]].orderIndex != index) nodes[children[k]].orderIndex = index;
    }
}

std::vector<std::size_t> descendantIndices(const NodeList& nodes, const std::string& nodeId)
{
    // One pass builds every sibling group, so a large subtree costs O(n log n), not O(n²).
    std::unordered_map<std::string_view, std::vector<std::size_t>> groups;
    // Top-level nodes are left out, as they are below no node. The keys view strings inside nodes,
    // which stays unchanged during the walk.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parentId) groups[*nodes[i].parentId].push_back(i);

    std::vector<std::size_t> out;
    std::vector<std::vector<std::size_t>> pending; // stack of remaining siblings, reversed
    auto push = [&](std::string_view id) {
        const auto it = groups.find(id);
        if (it == groups.end()) return;
        // Moved out before the erase, which would otherwise destroy the list.
        std::vector<std::size_t> kids = std::move(it->second);
        groups.erase(it); // a group is entered once, even if the data held a cycle
        sortByOrder(nodes, kids);
        // Reversed so that pop_back takes the siblings in ascending order.
        std::reverse(kids.begin(), kids.end());
        pending.push_back(std::move(kids));
    };
    push(nodeId);
    while (!pending.empty()) {
        if (pending.back().empty()) {
            pending.pop_back();
            continue;
        }
        const std::size_t next = pending.back().back();
        pending.back().pop_back();
        out.push_back(next);
        // The children go on top of the remaining siblings, which gives pre-order: with children A
        // and B and A1 below A, the walk yields A, A1, B.
        push(nodes[next].id);
    }
    return out;
}

std::vector<OutlineNode> descendantsOf(const NodeList& nodes, const std::string& nodeId)
{
    return copiesOf(nodes, descendantIndices(nodes, nodeId));
}

std::optional<std::size_t> indexOfNode(const NodeList& nodes, const std::string& nodeId)
{
    // A linear scan; with a repeated id the first node wins.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == nodeId) return i;
    return std::nullopt;
}

} // namespace nivora
