#pragma once

#include "host/records.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nivora {

// Children of every parent in tree order (orderIndex, ties by array order), grouped once so
// that walking a 10,000-node project stays linear.
class ExportTree {
public:
    explicit ExportTree(const NodeList& nodes);

    const std::vector<const OutlineNode*>& topLevel() const { return childrenOf(nullptr); }
    const std::vector<const OutlineNode*>& childrenOf(const OutlineNode* parent) const;

    // A damaged file may repeat an id and so loop a walk; every node is written at most once.
    bool markVisited(const OutlineNode* node);

private:
    std::vector<const OutlineNode*> m_topLevel;
    std::unordered_map<std::string_view, std::vector<const OutlineNode*>> m_children;
    std::unordered_set<const OutlineNode*> m_visited;
};

} // namespace nivora
