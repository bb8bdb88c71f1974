#include "ui/outline/tree_rows.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace nivora {

std::vector<TreeRow> treeRows(const Project& project, const std::unordered_set<std::string>* shown)
{
    const NodeList& nodes = project.nodes;
    // Children per parent in one pass, so 10,000 nodes cost one sort, not a scan per parent.
    std::unordered_map<std::string_view, std::size_t> positionOf;
    positionOf.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) positionOf.emplace(nodes[i].id, i);
    std::vector<std::vector<std::size_t>> children(nodes.size());
    std::vector<std::size_t> top;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& parent = nodes[i].parentId;
        const auto found = parent ? positionOf.find(*parent) : positionOf.end();
        if (found != positionOf.end())
            children[found->second].push_back(i);
        else
            top.push_back(i);
    }
    const auto byOrder = [&](std::size_t a, std::size_t b) { return nodes[a].orderIndex < nodes[b].orderIndex; };
    std::stable_sort(top.begin(), top.end(), byOrder);
    for (auto& list : children)
        if (list.size() > 1) std::stable_sort(list.begin(), list.end(), byOrder);

    const auto isShown = [&](std::size_t i) { return !shown || shown->contains(nodes[i].id); };
    std::vector<TreeRow> rows;
    rows.reserve(shown ? shown->size() : nodes.size());
    std::vector<std::pair<std::size_t, int>> stack;
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        if (isShown(*it)) stack.emplace_back(*it, 0);
    std::vector<bool> seen(nodes.size(), false);
    while (!stack.empty()) {
        const auto [position, depth] = stack.back();
        stack.pop_back();
        if (seen[position]) continue;
        seen[position] = true;
        const std::vector<std::size_t>& below = children[position];
        rows.push_back({position, depth, !below.empty()});
        if (!shown && nodes[position].collapsed) continue;
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            if (isShown(*it)) stack.emplace_back(*it, depth + 1);
    }
    return rows;
}

} // namespace nivora
