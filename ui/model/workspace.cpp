/*
 * Finds the active project and replaces it when edited. updateActiveProject() lets the change
 * build a new project from the current one, books the result, then swaps it in, so a refusal or an
 * exception from the change leaves the workspace untouched.
 */
#include "ui/model/workspace.h"

#include "ui/model/ids_and_time.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace nivora {

namespace {

// One body for the const and non-const overloads; W carries the constness into the returned
// reference.
template <class W>
auto& activeIn(W& workspace)
{
    if (workspace.projects.empty()) throw std::logic_error("workspace without projects");
    const auto it = std::find_if(workspace.projects.begin(), workspace.projects.end(),
                                 [&](const Project& p) { return p.id == workspace.activeProjectId; });
    return it != workspace.projects.end() ? *it : workspace.projects.front();
}

} // namespace

Project& activeProject(Workspace& workspace)
{
    return activeIn(workspace);
}
const Project& activeProject(const Workspace& workspace)
{
    return activeIn(workspace);
}

// The pointer refers into the project's node list and lasts only until that list changes.
const OutlineNode* selectedNode(const Project& project)
{
    if (project.nodes.empty()) return nullptr;
    for (const OutlineNode& node : project.nodes)
        if (node.id == project.selectedId) return &node;
    return &project.nodes.front();
}

std::optional<Project> updateActiveProject(Workspace& workspace, const ProjectChange& change, const Booking& booking)
{
    Project& active = activeProject(workspace);
    // `active` refers into workspace.projects, so the change must not add or remove projects while
    // it runs.
    std::optional<Project> next = change(active);
    if (!next) return std::nullopt;
    next->dirty = true;
    if (booking.stampProjectTime) next->updatedAt = nowIso();
    if (booking.saveStateText) workspace.saveStateText = *booking.saveStateText;
    // The replaced project is handed back whole, so the history can keep it without a copy.
    return std::exchange(active, std::move(*next));
}

void selectNode(Workspace& workspace, const std::string& nodeId)
{
    Project& active = activeProject(workspace);
    const NodeList& nodes = active.nodes; // read only: a non-const walk would unshare every record
    const bool known = std::any_of(nodes.begin(), nodes.end(), [&](const OutlineNode& n) { return n.id == nodeId; });
    if (known) active.selectedId = nodeId;
}

} // namespace nivora
