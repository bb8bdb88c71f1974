/*
 * Undo and redo for the tree of the active project, built on whole snapshots of its nodes and
 * selection. commitTreeEdit() files the replaced state under the project's id and drops the redo
 * list; step() then moves one state between the two lists. Changes go through
 * updateActiveProject(), so an undo marks the project dirty and stamps it like an edit.
 */
#include "ui/model/tree_history.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace nivora {

namespace {

Snapshot snapshotFrom(Project&& project)
{
    return Snapshot{std::move(project.nodes), std::move(project.selectedId)};
}

void pushUndo(TreeHistory& history, Snapshot snapshot)
{
    // Entries leave at the old end: a 51st snapshot pushes out the first.
    history.undo.push_back(std::move(snapshot));
    while (history.undo.size() > kTreeHistoryLimit) history.undo.pop_front();
}

// Moves one step from `from` to the other list of the active project's history.
bool step(Workspace& workspace, TreeHistories& histories, bool undoing)
{
    TreeHistory& history = histories[activeProject(workspace).id];
    std::deque<Snapshot>& from = undoing ? history.undo : history.redo;
    if (from.empty()) return false;
    Snapshot snapshot = std::move(from.back());
    from.pop_back();
    // This change never refuses, so `replaced` holds a project and can be dereferenced below.
    std::optional<Project> replaced = updateActiveProject(
        workspace, [&](const Project& current) { return restoreSnapshot(current, std::move(snapshot)); });
    Snapshot before = snapshotFrom(std::move(*replaced));
    if (undoing)
        history.redo.push_back(std::move(before));
    else
        pushUndo(history, std::move(before));
    return true;
}

} // namespace

Snapshot takeSnapshot(const Project& project)
{
    return Snapshot{project.nodes, project.selectedId};
}

Project restoreSnapshot(const Project& current, Snapshot snapshot)
{
    const NodeList& live = current.nodes;
    // Ids of the live nodes, built only when a node is not at the same place in both lists.
    std::unordered_map<std::string_view, std::size_t> liveIndex;
    // Finds the live node with this id. With live A, B, C and snapshot A, C, A matches in place; C
    // at index 1 meets B, so the map is built and gives index 2.
    const auto liveNodeFor = [&](std::size_t i, const OutlineNode& node) -> const OutlineNode* {
        if (i < live.size() && live[i].id == node.id) return &live[i];
        if (liveIndex.empty()) {
            liveIndex.reserve(live.size());
            for (std::size_t j = 0; j < live.size(); ++j) liveIndex.emplace(live[j].id, j);
        }
        const auto it = liveIndex.find(node.id);
        return it == liveIndex.end() ? nullptr : &live[it->second];
    };

    Project out = withoutNodes(current);
    out.nodes = std::move(snapshot.nodes);
    bool selectedFound = false;
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        // as_const keeps this a read; a non-const access would unshare the record.
        const OutlineNode& node = std::as_const(out.nodes)[i];
        // Tested before the skips below, so unchanged nodes count as well.
        selectedFound = selectedFound || node.id == snapshot.selectedId;
        // A record the edit left untouched is still the live one: nothing to take over.
        if (i < live.size() && out.nodes.sharesRecord(i, live, i)) continue;
        const OutlineNode* now = liveNodeFor(i, node);
        // The live project no longer has this node, so it returns with the snapshot's own body and
        // tags.
        if (!now) continue;
        // Note-side fields are never rolled back by the tree history.
        if (node.body == now->body && node.tags == now->tags && node.theme == now->theme
            && node.updatedAt == now->updatedAt)
            continue;
        // Non-const on purpose: this record gets its own copy, and other snapshots sharing it stay
        // as they were.
        OutlineNode& restored = out.nodes[i];
        restored.body = now->body;
        restored.tags = now->tags;
        restored.theme = now->theme;
        restored.updatedAt = now->updatedAt;
    }
    if (selectedFound)
        out.selectedId = std::move(snapshot.selectedId);
    else
        out.selectedId = out.nodes.empty() ? std::string() : std::as_const(out.nodes).front().id;
    return out;
}

bool commitTreeEdit(Workspace& workspace, TreeHistories& histories, const ProjectChange& operation)
{
    // The operation must keep the project's id: step() looks up the active project's id, while
    // this entry goes under the replaced one's.
    std::optional<Project> replaced = updateActiveProject(workspace, operation);
    if (!replaced) return false;
    TreeHistory& history = histories[replaced->id];
    // The replaced project leaves the workspace, so its node list becomes the snapshot as is.
    pushUndo(history, snapshotFrom(std::move(*replaced)));
    history.redo.clear();
    return true;
}

bool undoTreeEdit(Workspace& workspace, TreeHistories& histories)
{
    return step(workspace, histories, true);
}
bool redoTreeEdit(Workspace& workspace, TreeHistories& histories)
{
    return step(workspace, histories, false);
}

bool canUndo(const Workspace& workspace, const TreeHistories& histories)
{
    // find() rather than [], which would add an entry and does not work on a const map.
    const auto it = histories.find(activeProject(workspace).id);
    return it != histories.end() && !it->second.undo.empty();
}

bool canRedo(const Workspace& workspace, const TreeHistories& histories)
{
    const auto it = histories.find(activeProject(workspace).id);
    return it != histories.end() && !it->second.redo.empty();
}

} // namespace nivora
