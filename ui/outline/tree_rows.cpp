#include "ui/outline/tree_rows.h"

#include <algorithm>
#include <string_view>
#include <functional>

namespace nivora {

namespace {

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

// The position of each node's parent, or kNoParent for the top level (a parent id that names no
// node included). An open-addressing table of (hash, position) pairs: no allocation per node,
// which is most of the cost on every change of a large tree.
std::vector<std::size_t> parentPositions(const NodeList& nodes)
{
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = kNoParent;
    };
    std::size_t capacity = 16;
    while (capacity < nodes.size() * 2) capacity *= 2;
    const std::size_t mask = capacity - 1;
    std::vector<Slot> table(capacity);
    const std::hash<std::string_view> hashOf;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t hash = hashOf(nodes[i].id);
        std::size_t at = hash & mask;
        while (table[at].position != kNoParent) {
            // A repeated id keeps its first node, as a look-up by id would.
            if (table[at].hash == hash && nodes[table[at].position].id == nodes[i].id) break;
            at = (at + 1) & mask;
        }
        if (table[at].position == kNoParent) table[at] = {hash, i};
    }
    const auto find = [&](std::string_view id) {
        const std::size_t hash = hashOf(id);
        for (std::size_t at = hash & mask; table[at].position != kNoParent; at = (at + 1) & mask)
            if (table[at].hash == hash && nodes[table[at].position].id == id) return table[at].position;
        return kNoParent;
    };
    std::vector<std::size_t> parents(nodes.size(), kNoParent);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parentId) parents[i] = find(*nodes[i].parentId);
    return parents;
}

} // namespace

std::vector<TreeRow> treeRows(const Project& project, const std::unordered_set<std::string>* shown)
{
    if (!shown) return treeRows(project, static_cast<const std::vector<bool>*>(nullptr));
    std::vector<bool> shownAt(project.nodes.size());
    for (std::size_t i = 0; i < project.nodes.size(); ++i) shownAt[i] = shown->contains(project.nodes[i].id);
    return treeRows(project, &shownAt);
}

namespace {

std::vector<bool> shownFrom(const NodeList& nodes, const std::vector<std::size_t>& parents,
                            const std::function<bool(const OutlineNode&)>& matches)
{
    std::vector<bool> shown(nodes.size(), false);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (shown[i] || !matches(nodes[i])) continue;
        // Up to the first ancestor already shown; that also stops a parent loop.
        for (std::size_t at = i; at != kNoParent && !shown[at]; at = parents[at]) shown[at] = true;
    }
    return shown;
}

std::vector<TreeRow> rowsFrom(const NodeList& nodes, const std::vector<std::size_t>& parents,
                              const std::vector<bool>* shownAt)
{
    const std::size_t n = nodes.size();
    // Children of every parent in one flat array (slot n is the top level), each group sorted
    // once: 10,000 nodes cost one pass and no allocation per parent.
    std::vector<std::size_t> start(n + 2, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[(parents[i] == kNoParent ? n : parents[i]) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<std::size_t> children(n);
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) children[fill[parents[i] == kNoParent ? n : parents[i]]++] = i;
    const auto byOrder = [&](std::size_t a, std::size_t b) { return nodes[a].orderIndex < nodes[b].orderIndex; };
    for (std::size_t k = 0; k <= n; ++k)
        if (start[k + 1] - start[k] > 1)
            std::stable_sort(children.begin() + static_cast<std::ptrdiff_t>(start[k]),
                             children.begin() + static_cast<std::ptrdiff_t>(start[k + 1]), byOrder);

    const auto isShown = [&](std::size_t i) { return !shownAt || (*shownAt)[i]; };
    std::vector<TreeRow> rows;
    rows.reserve(n);
    std::vector<std::pair<std::size_t, int>> stack;
    const auto pushChildren = [&](std::size_t slot, int depth) {
        for (std::size_t k = start[slot + 1]; k > start[slot]; --k)
            if (isShown(children[k - 1])) stack.emplace_back(children[k - 1], depth);
    };
    pushChildren(n, 0);
    std::vector<bool> seen(n, false);
    while (!stack.empty()) {
        const auto [position, depth] = stack.back();
        stack.pop_back();
        if (seen[position]) continue;
        seen[position] = true;
        rows.push_back({position, depth, start[position + 1] > start[position]});
        if (!shownAt && nodes[position].collapsed) continue;
        pushChildren(position, depth + 1);
    }
    return rows;
}

} // namespace

std::vector<TreeRow> treeRows(const Project& project, const std::vector<bool>* shownAt)
{
    return rowsFrom(project.nodes, parentPositions(project.nodes), shownAt);
}

std::vector<bool> shownPositions(const Project& project, const std::function<bool(const OutlineNode&)>& matches)
{
    return shownFrom(project.nodes, parentPositions(project.nodes), matches);
}

std::vector<TreeRow> filteredTreeRows(const Project& project, const std::function<bool(const OutlineNode&)>& matches)
{
    const std::vector<std::size_t> parents = parentPositions(project.nodes);
    const std::vector<bool> shown = shownFrom(project.nodes, parents, matches);
    return rowsFrom(project.nodes, parents, &shown);
}

} // namespace nivora
