/*
 * Groups a flat node list by parent and sorts each group, so a walk can ask for children directly.
 * It holds pointers to the nodes and views of their parent ids, so the list must outlive the tree
 * unchanged.
 */
#include "ui/export/export_tree.h"

#include <algorithm>

namespace nivora {

namespace {

void sortSiblings(std::vector<const OutlineNode*>& siblings)
{
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const OutlineNode* a, const OutlineNode* b) { return a->orderIndex < b->orderIndex; });
}

} // namespace

ExportTree::ExportTree(const NodeList& nodes)
{
    for (const OutlineNode& node : nodes) {
        if (node.parentId)
            m_children[*node.parentId].push_back(&node);
        else
            m_topLevel.push_back(&node);
    }
    sortSiblings(m_topLevel);
    for (auto& [parent, siblings] : m_children) sortSiblings(siblings);
}

const std::vector<const OutlineNode*>& ExportTree::childrenOf(const OutlineNode* parent) const
{
    // Static, so the returned reference stays valid for a childless node.
    static const std::vector<const OutlineNode*> none;
    if (!parent) return m_topLevel;
    auto found = m_children.find(parent->id);
    return found == m_children.end() ? none : found->second;
}

bool ExportTree::markVisited(const OutlineNode* node)
{
    // Tracked by address, so two nodes sharing an id each count once.
    return m_visited.insert(node).second;
}

} // namespace nivora
