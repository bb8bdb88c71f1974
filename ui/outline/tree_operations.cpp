/*
 * Builds each edit of the outline as a new project value and leaves the one passed in unchanged.
 * An operation on a single node looks it up first and refuses before copying anything; after that
 * it writes only to the records that change, so the rest can stay shared with the old project. The
 * shape of the tree lies in parentId and orderIndex alone, so structural edits work on sibling
 * groups from childIndices and close gaps with renumberChildren. Comparisons read the old project
 * or go through std::as_const, since non-const access could unshare a record that needs no change.
 */
#include "ui/outline/tree_operations.h"

#include "ui/model/node_factory.h"

#include <algorithm>
#include <utility>

namespace nivora {

namespace {

// The index of an editable (existing, unlocked) node.
std::optional<std::size_t> editableNode(const Project& project, const std::string& nodeId)
{
    const auto index = indexOfNode(project.nodes, nodeId);
    if (!index || project.nodes[*index].locked) return std::nullopt;
    return index;
}

bool isAncestor(const NodeList& nodes, const std::string& ancestorId, const std::string& nodeId)
{
    // Walks up from the node, one scan per level: trees are shallow, and an index of every
    // node would cost more than the whole drop. The step limit stops a cycle in bad data.
    std::optional<std::size_t> current = indexOfNode(nodes, nodeId);
    // A missing start node, a top-level node or a parent id that names no node ends the walk with
    // false. A node is not reported as its own ancestor unless the data holds a cycle.
    for (std::size_t steps = 0; current && nodes[*current].parentId && steps < nodes.size(); ++steps) {
        if (*nodes[*current].parentId == ancestorId) return true;
        current = indexOfNode(nodes, *nodes[*current].parentId);
    }
    return false;
}

// Sets a node's orderIndex, leaving the record shared when the number is already right.
void setOrder(NodeList& nodes, std::size_t index, std::int64_t orderIndex)
{
    if (std::as_const(nodes)[index].orderIndex != orderIndex) nodes[index].orderIndex = orderIndex;
}

// Whether a lock blocks the edit: content edits use Refuse, while toggling the lock or the fold
// uses Allow.
enum class WhenLocked { Refuse, Allow };

// Shared path of the single-field edits: find the node under the lock rule, copy the project, and
// let edit change that one record.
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
    // k is a position among the siblings that is then used as an orderIndex, which fits as long as
    // they are numbered 0, 1, 2 without gaps. The default puts the node last.
    std::int64_t k = static_cast<std::int64_t>(siblings.size());
    if (afterSibling) {
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](std::size_t i) { return project.nodes[i].id == *afterSibling; });
        // An afterSibling that is not a child of parent is ignored and the node goes last.
        if (it != siblings.end()) k = (it - siblings.begin()) + 1;
    }
    // Makes room at k. With siblings 0, 1, 2 and the new node after the first, k is 1 and the
    // later two become 2 and 3.
    for (std::size_t i : siblings)
        if (project.nodes[i].orderIndex >= k) ++out.nodes[i].orderIndex;
    out.nodes.push_back(createNode(kUntitledNodeTitle, parent, k));
    out.selectedId = out.nodes.back().id;
    return out;
}

std::optional<Project> deleteSubtree(const Project& project, const std::string& nodeId)
{
    if (project.nodes.size() <= 1) return std::nullopt;
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    // Marks by array position, so the copy below is one pass that keeps the survivors in their
    // array order.
    std::vector<bool> doomed(project.nodes.size(), false);
    doomed[*index] = true;
    std::size_t count = 1;
    for (std::size_t i : descendantIndices(project.nodes, nodeId)) { // locked descendants go too
        doomed[i] = true;
        ++count;
    }
    if (count == project.nodes.size()) return std::nullopt; // a project keeps at least one node

    // Must be read from the old project, since the node itself is absent from the new list.
    const ParentId formerParent = project.nodes[*index].parentId;
    Project out = project;
    out.nodes.clear();
    out.nodes.reserve(project.nodes.size() - count);
    // pushShared takes over the existing record instead of making a new one for each survivor.
    for (std::size_t i = 0; i < project.nodes.size(); ++i)
        if (!doomed[i]) out.nodes.pushShared(project.nodes, i);
    renumberChildren(out.nodes, formerParent);
    const std::vector<std::size_t> remaining = childIndices(out.nodes, formerParent);
    // Selects the first remaining sibling in tree order, or the first node of the array when the
    // group is now empty. The node count check above guarantees that index 0 exists.
    out.selectedId = std::as_const(out.nodes)[remaining.empty() ? 0 : remaining.front()].id;
    return out;
}

std::optional<Project> indentNode(const Project& project, const std::string& nodeId)
{
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    const ParentId formerParent = project.nodes[*index].parentId;
    const std::vector<std::size_t> siblings = childIndices(project.nodes, formerParent);
    // The node is always found, because it belongs to the children of its own parent. Position 0
    // has no preceding sibling to move under.
    const auto pos = std::find(siblings.begin(), siblings.end(), *index) - siblings.begin();
    if (pos == 0) return std::nullopt;

    Project out = project;
    OutlineNode& newParent = out.nodes[siblings[pos - 1]];
    OutlineNode& node = out.nodes[*index];
    // Counted before parentId changes, so the node does not count itself and lands after the
    // existing children: with two children there, it gets 2.
    node.orderIndex = static_cast<std::int64_t>(childIndices(out.nodes, newParent.id).size());
    node.parentId = newParent.id;
    newParent.collapsed = false; // keep the moved node visible
    // Closes the gap left behind: when B of A 0, B 1, C 2 moves under A, C becomes 1.
    renumberChildren(out.nodes, formerParent);
    return out;
}

std::optional<Project> outdentNode(const Project& project, const std::string& nodeId)
{
    const auto index = editableNode(project, nodeId);
    if (!index || !project.nodes[*index].parentId) return std::nullopt;
    const std::string parentId = *project.nodes[*index].parentId;
    const auto parentIndex = indexOfNode(project.nodes, parentId);
    // A parent id that names no node gives no place to move out to.
    if (!parentIndex) return std::nullopt;

    Project out = project;
    const ParentId grandParent = project.nodes[*parentIndex].parentId;
    // The slot right after the former parent. With the parent at 1 among 0, 1, 2, k is 2, the old
    // 2 moves to 3 and the node takes 2.
    const std::int64_t k = project.nodes[*parentIndex].orderIndex + 1;
    for (std::size_t i : childIndices(project.nodes, grandParent))
        if (project.nodes[i].orderIndex >= k) ++out.nodes[i].orderIndex;
    out.nodes[*index].parentId = grandParent;
    out.nodes[*index].orderIndex = k;
    // The node has already left this group, so its former siblings close up around the gap.
    renumberChildren(out.nodes, parentId);
    return out;
}

std::optional<Project> moveNode(const Project& project, const std::string& nodeId, MoveDirection direction)
{
    const auto index = editableNode(project, nodeId);
    if (!index) return std::nullopt;
    const std::vector<std::size_t> siblings = childIndices(project.nodes, project.nodes[*index].parentId);
    const auto pos = std::find(siblings.begin(), siblings.end(), *index) - siblings.begin();
    // The positions are signed, so moving the first node up gives -1 and is caught by the range
    // check.
    const auto other = pos + (direction == MoveDirection::Up ? -1 : 1);
    if (other < 0 || other >= static_cast<std::ptrdiff_t>(siblings.size())) return std::nullopt;

    Project out = project;
    std::swap(out.nodes[*index].orderIndex, out.nodes[siblings[other]].orderIndex); // neighbour may be locked
    return out;
}

std::optional<Project> dropNode(const Project& project, const std::string& draggedId, const std::string& targetId,
                                DropMode mode)
{
    if (draggedId == targetId) return std::nullopt;
    const auto dragged = editableNode(project, draggedId);
    const auto target = editableNode(project, targetId);
    if (!dragged || !target) return std::nullopt;
    // Dropping a node into its own subtree would make it its own ancestor and cut the branch off
    // from the top level.
    if (isAncestor(project.nodes, draggedId, targetId)) return std::nullopt;

    Project out = project;
    const ParentId formerParent = project.nodes[*dragged].parentId;
    const ParentId newParent = mode == DropMode::Inside ? ParentId(targetId) : project.nodes[*target].parentId;
    std::vector<std::size_t> group = childIndices(project.nodes, newParent);
    // The dragged node must leave the list before the target's position is taken, or a move within
    // one group would be off by one. Dragging A after C in A, B, C gives the group B, C, then k =
    // 2 and the order B, C, A.
    group.erase(std::remove(group.begin(), group.end(), *dragged), group.end());
    // Inside appends as the last child, also when the target already is the parent.
    std::size_t k = group.size();
    if (mode != DropMode::Inside) {
        // The target is always found: it is a child of its own parent, and the check at the top
        // keeps it from being the dragged node just removed.
        k = std::find(group.begin(), group.end(), *target) - group.begin();
        if (mode == DropMode::After) ++k;
    }
    group.insert(group.begin() + static_cast<std::ptrdiff_t>(k), *dragged);
    for (std::size_t i = 0; i < group.size(); ++i) setOrder(out.nodes, group[i], static_cast<std::int64_t>(i));
    out.nodes[*dragged].parentId = newParent;
    // Within one parent the loop above has already numbered the whole group; only a group the node
    // has left still has a gap.
    if (formerParent != newParent) renumberChildren(out.nodes, formerParent);
    // Unfolds the target so the dropped node is visible.
    if (mode == DropMode::Inside && project.nodes[*target].collapsed) out.nodes[*target].collapsed = false;
    out.selectedId = draggedId;
    return out;
}

std::optional<Project> renameNode(const Project& project, const std::string& nodeId, const std::string& title)
{
    // The title is stored as given; trimming and the fallback for an empty title belong to
    // committedTitle.
    return editField(project, nodeId, WhenLocked::Refuse, [&](OutlineNode& n) { n.title = title; });
}

std::optional<Project> setNodeIcon(const Project& project, const std::string& nodeId,
                                   const std::optional<std::string>& icon)
{
    // nullopt clears the icon.
    return editField(project, nodeId, WhenLocked::Refuse, [&](OutlineNode& n) { n.icon = icon; });
}

std::optional<Project> toggleLocked(const Project& project, const std::string& nodeId)
{
    // Has to allow locked nodes, or a lock could not be taken off again.
    return editField(project, nodeId, WhenLocked::Allow, [](OutlineNode& n) { n.locked = !n.locked; });
}

std::optional<Project> toggleCollapsed(const Project& project, const std::string& nodeId)
{
    return editField(project, nodeId, WhenLocked::Allow, [](OutlineNode& n) { n.collapsed = !n.collapsed; });
}

std::optional<Project> setAllCollapsed(const Project& project, bool collapsed)
{
    Project out = project;
    // Covers locked nodes and nodes without children too, and writes only where the flag differs.
    for (std::size_t i = 0; i < out.nodes.size(); ++i)
        if (project.nodes[i].collapsed != collapsed) out.nodes[i].collapsed = collapsed;
    return out;
}

} // namespace nivora
