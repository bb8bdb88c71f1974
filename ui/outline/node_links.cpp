/*
 * Moves the selection for result clicks and node links, and works out which text, if any, the
 * in-note search must be sent. Both paths note the old search text and selected id before
 * selectNode, since the hand-over rule compares them with the values afterwards. Sending the
 * returned text is left to the caller.
 */
#include "ui/outline/node_links.h"

#include <algorithm>

namespace nivora {

namespace {

std::string selectedIdOf(const Workspace& workspace)
{
    const OutlineNode* node = selectedNode(activeProject(workspace));
    return node ? node->id : std::string();
}

} // namespace

EditorSearchSend editorSearchHandOver(const std::string& previousText, const std::string& previousSelectedId,
                                      const std::string& text, const std::string& selectedId)
{
    // Opening the same hit again with the same text sends nothing; the same text on another node
    // is sent. An empty text is not sent even when it has just changed.
    if (text.empty() || (text == previousText && selectedId == previousSelectedId)) return std::nullopt;
    return text;
}

EditorSearchSend openSearchHit(Workspace& workspace, SearchLinkState& state, const std::string& nodeId)
{
    const std::string previousText = state.editorSearchText;
    const std::string previousSelected = selectedIdOf(workspace);
    selectNode(workspace, nodeId);
    state.editorSearchText = state.globalSearchText;
    return editorSearchHandOver(previousText, previousSelected, state.editorSearchText, selectedIdOf(workspace));
}

EditorSearchSend followNodeLink(Workspace& workspace, SearchLinkState& state, const std::string& targetNodeId,
                                const std::string& targetAnchorId, const std::string& legacyTargetText)
{
    const Project& project = activeProject(workspace);
    const bool found = std::any_of(project.nodes.begin(), project.nodes.end(),
                                   [&](const OutlineNode& n) { return n.id == targetNodeId; });
    // Checked before any change, so a missing target leaves the selection, the search text and the
    // anchor request as they were.
    if (targetNodeId.empty() || !found) return std::nullopt;

    const std::string previousText = state.editorSearchText;
    const std::string previousSelected = selectedIdOf(workspace);
    selectNode(workspace, targetNodeId);
    // An anchor wins over the legacy text. The editor-search text then stays as it was, and the
    // rule below still hands it over if the selected node changed.
    if (!targetAnchorId.empty()) {
        state.anchorRequestId = targetAnchorId;
        ++state.anchorRequestCounter;
    } else if (!legacyTargetText.empty()) {
        state.editorSearchText = legacyTargetText;
        return legacyTargetText; // sent at once, even when nothing else changed
    }
    return editorSearchHandOver(previousText, previousSelected, state.editorSearchText, selectedIdOf(workspace));
}

std::vector<LinkTarget>
linkTargets(const Project& project,
            const std::function<std::vector<LinkAnchor>(const boost::json::value&)>& collectAnchors)
{
    std::vector<LinkTarget> out;
    out.reserve(project.nodes.size());
    // A node whose collector result is empty is still listed, with no anchors.
    for (const OutlineNode& node : project.nodes)
        out.push_back({node.id, node.title, collectAnchors(node.bodyValue())});
    return out;
}

} // namespace nivora
