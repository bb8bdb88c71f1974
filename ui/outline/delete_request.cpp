/*
 * Works out from the project what a delete request leads to and builds the confirmation's wording;
 * the project itself is only read.
 */
#include "ui/outline/delete_request.h"

#include "ui/outline/tree_queries.h"

#include <algorithm>

namespace nivora {

DeleteDecision requestDelete(const Project& project, const std::string& nodeId)
{
    const auto index = indexOfNode(project.nodes, nodeId);
    // The index is tested first because the lock test dereferences it. The last remaining node is
    // refused too, so a project keeps at least one.
    if (!index || project.nodes.size() <= 1 || project.nodes[*index].locked) return DeleteRefused{};
    const bool hasChildren = std::any_of(project.nodes.begin(), project.nodes.end(),
                                         [&](const OutlineNode& n) { return n.parentId == nodeId; });
    if (hasChildren) return DeleteConfirmation{nodeId, project.nodes[*index].title};
    return DeleteAtOnce{nodeId};
}

std::string deleteConfirmationMessage(const DeleteConfirmation& confirmation,
                                      const std::function<std::string(std::string_view)>& translate)
{
    return "「" + confirmation.title + "」" + translate(kDeleteConfirmQuestion);
}

} // namespace nivora
