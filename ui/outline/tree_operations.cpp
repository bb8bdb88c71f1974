#include "ui/outline/tree_operations.h"

#include "ui/model/node_factory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace nivora {

namespace {

// The index of an editable (existing, unlocked) node.
std::optional<std::size_t> editableNode(const Project& project, const std::string& nodeId)
{
    const auto index = indexOfNode(project.nodes, nodeId);
    if (!index || project.nodes[*index].locked) return std::nullopt;
    return index;
}

bool isAncestor(const std::vector<OutlineNode>& nodes, const std::string& ancestorId, const std::string& nodeId)
{
    std::unordered_map<std::string_view, const OutlineNode*> byId;
    byId.reserve(nodes.size());
    for (const OutlineNode& n : nodes) byId.emplace(n.id, &n);
    std::unordered_set<std::string_view> seen;
    const OutlineNode* current = byId.count(nodeId) ? byId.at(nodeId) : nullptr;
    while (current && current->parentId && seen.insert(current->id).second) {
        if (*current->parentId == ancestorId) return true;
        const auto it = byId.find(*current->parentId);
        current = it == byId.end() ? nullptr : it->second;
    }
    return false;
}

enum class WhenLocked { Refuse, Allow };

template <class Edit>
std::optional<Project> editField(const Project& project, const std::string& nodeId, WhenLocked rule, Edit edit)
{
    const auto index = rule == WhenLocked::Allow ? indexOfNode(project.nodes, nodeId) : editableNode(project, nodeId);
    if (!index) return std::nullopt;
    Project out = project;
    edit(out.nodes[*index]);
    return out;
}

} // namespace

std::optional<Project> addNode(const Project& project, const ParentId& parent,
                               const std::optional<std::string>& afterSibling)
{
    // A parent that names no node would leave the new node outside the tree.
    if (parent && !indexOfNode(project.nodes, *parent)) return std::nullopt;
    Project out = project;
    const std::vector<std::size_t> siblings = childIndices(out.nodes, parent);
    std::int64_t k = static_cast<std::int64_t>(siblings.size());
    if (afterSibling) {
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](std::size_t i) { return out.nodes[i].id == *afterSibling; });
        if (it != siblings.end()) k = (it - siblings.begin()) + 1;
    }
    for (std::size_t i : siblings)
        if (out.nodes[i].orderIndex >= k) ++out.nodes[i].orderIndex;
    out.nodes.push_back(createNode(kUntitledNodeTitle, parent, k));
    out.selectedId = out.nodes.back().id;
    return out;
}

std::optional<Project> deleteSubtree(const Project& project, const std::string& nodeId)
{
    if (project.nodes.size() <= 1) return std::nullopt;
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    std::vector<bool> doomed(project.nodes.size(), false);
    doomed[*index] = true;
    std::size_t count = 1;
    for (std::size_t i : descendantIndices(project.nodes, nodeId)) { // locked descendants go too
        doomed[i] = true;
        ++count;
    }
    if (count == project.nodes.size()) return std::nullopt; // a project keeps at least one node

    const ParentId formerParent = project.nodes[*index].parentId;
    Project out = project;
    out.nodes.clear();
    out.nodes.reserve(project.nodes.size() - count);
    for (std::size_t i = 0; i < project.nodes.size(); ++i)
        if (!doomed[i]) out.nodes.push_back(project.nodes[i]);
    renumberChildren(out.nodes, formerParent);
    const std::vector<std::size_t> remaining = childIndices(out.nodes, formerParent);
    out.selectedId = out.nodes[remaining.empty() ? 0 : remaining.front()].id;
    return out;
}

std::optional<Project> indentNode(const Project& project, const std::string& nodeId)
{
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    const ParentId formerParent = project.nodes[*index].parentId;
    const std::vector<std::size_t> siblings = childIndices(project.nodes, formerParent);
    const auto pos = std::find(siblings.begin(), siblings.end(), *index) - siblings.begin();
    if (pos == 0) return std::nullopt;

    Project out = project;
    OutlineNode& newParent = out.nodes[siblings[pos - 1]];
    OutlineNode& node = out.nodes[*index];
    node.orderIndex = static_cast<std::int64_t>(childIndices(out.nodes, newParent.id).size());
    node.parentId = newParent.id;
    newParent.collapsed = false; // keep the moved node visible
    renumberChildren(out.nodes, formerParent);
    return out;
}

std::optional<Project> outdentNode(const Project& project, const std::string& nodeId)
{
    const auto index = editableNode(project, nodeId);
    if (!index || !project.nodes[*index].parentId) return std::nullopt;
    const std::string parentId = *project.nodes[*index].parentId;
    const auto parentIndex = indexOfNode(project.nodes, parentId);
    if (!parentIndex) return std::nullopt;

    Project out = project;
    const ParentId grandParent = out.nodes[*parentIndex].parentId;
    const std::int64_t k = out.nodes[*parentIndex].orderIndex + 1;
    for (std::size_t i : childIndices(out.nodes, grandParent))
        if (out.nodes[i].orderIndex >= k) ++out.nodes[i].orderIndex;
    out.nodes[*index].parentId = grandParent;
    out.nodes[*index].orderIndex = k;
    renumberChildren(out.nodes, parentId);
    return out;
}

std::optional<Project> moveNode(const Project& project, const std::string& nodeId, MoveDirection direction)
{
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    const std::vector<std::size_t> siblings = childIndices(project.nodes, project.nodes[*index].parentId);
    const auto pos = std::find(siblings.begin(), siblings.end(), *index) - siblings.begin();
    const auto other = pos + (direction == MoveDirection::Up ? -1 : 1);
    if (other < 0 || other >= static_cast<std::ptrdiff_t>(siblings.size())) return std::nullopt;

    Project out = project;
    std::swap(out.nodes[*index].orderIndex, out.nodes[siblings[other]].orderIndex); // neighbour may be locked
    return out;
}

std::optional<Project> dropNode(const Project& project, const std::string& draggedId,
                                const std::string& targetId, DropMode mode)
{
    if (draggedId == targetId) return std::nullopt;
    const auto dragged = editableNode(project, draggedId);
    const auto target = editableNode(project, targetId);
    if (!dragged || !target) return std::nullopt;
    if (isAncestor(project.nodes, draggedId, targetId)) return std::nullopt;

    Project out = project;
    const ParentId formerParent = out.nodes[*dragged].parentId;
    const ParentId newParent = mode == DropMode::Inside ? ParentId(targetId) : out.nodes[*target].parentId;
    std::vector<std::size_t> group = childIndices(out.nodes, newParent);
    group.erase(std::remove(group.begin(), group.end(), *dragged), group.end());
    std::size_t k = group.size();
    if (mode != DropMode::Inside) {
        k = std::find(group.begin(), group.end(), *target) - group.begin();
        if (mode == DropMode::After) ++k;
    }
    group.insert(group.begin() + static_cast<std::ptrdiff_t>(k), *dragged);
    for (std::size_t i = 0; i < group.size(); ++i) out.nodes[group[i]].orderIndex = static_cast<std::int64_t>(i);
    out.nodes[*dragged].parentId = newParent;
    if (formerParent != newParent) renumberChildren(out.nodes, formerParent);
    if (mode == DropMode::Inside) out.nodes[*target].collapsed = false;
    out.selectedId = draggedId;
    return out;
}

std::optional<Project> renameNode(const Project& project, const std::string& nodeId, const std::string& title)
{
    return editField(project, nodeId, WhenLocked::Refuse, [&](OutlineNode& n) { n.title = title; });
}

std::optional<Project> setNodeIcon(const Project& project, const std::string& nodeId,
                                   const std::optional<std::string>& icon)
{
    return editField(project, nodeId, WhenLocked::Refuse, [&](OutlineNode& n) { n.icon = icon; });
}

std::optional<Project> toggleLocked(const Project& project, const std::string& nodeId)
{
    return editField(project, nodeId, WhenLocked::Allow, [](OutlineNode& n) { n.locked = !n.locked; });
}

std::optional<Project> toggleCollapsed(const Project& project, const std::string& nodeId)
{
    return editField(project, nodeId, WhenLocked::Allow, [](OutlineNode& n) { n.collapsed = !n.collapsed; });
}

std::optional<Project> setAllCollapsed(const Project& project, bool collapsed)
{
    Project out = project;
    for (OutlineNode& n : out.nodes) n.collapsed = collapsed;
    return out;
}

} // namespace nivora
