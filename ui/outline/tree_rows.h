#pragma once

#include "host/records.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace nivora {

// One row the tree shows: a position into the project's node array, its depth and whether the
// node has children at all (the fold button is empty without them).
struct TreeRow {
    std::size_t position = 0;
    int depth = 0;
    bool hasChildren = false;

    bool operator==(const TreeRow&) const = default;
};

// The rows of the tree, depth-first from the top level in sibling order. With `shown` given
// (filtering) only those nodes appear and folding is ignored; without it every node appears and
// the children of a folded node are left out. A parent id that names no node counts as the top
// level; a parent loop in damaged data is cut.
std::vector<TreeRow> treeRows(const Project& project, const std::unordered_set<std::string>* shown = nullptr);

// The same with the shown nodes marked by their position in the node array.
std::vector<TreeRow> treeRows(const Project& project, const std::vector<bool>* shownAt);

// Which positions the filter shows: the nodes that match and every ancestor of one.
std::vector<bool> shownPositions(const Project& project, const std::function<bool(const OutlineNode&)>& matches);

// treeRows over shownPositions, reading the tree's shape once.
std::vector<TreeRow> filteredTreeRows(const Project& project, const std::function<bool(const OutlineNode&)>& matches);

} // namespace nivora
