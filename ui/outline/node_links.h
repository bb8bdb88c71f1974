#pragma once

#include "host/records.h"
#include "ui/model/workspace.h"

#include <boost/json/value.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

// The main window's search and link state; never stored.
struct SearchLinkState {
    std::string globalSearchText; // last text of nivora-global-search, as typed
    std::string editorSearchText; // what the note pane's in-note search is handed
    std::string anchorRequestId; // anchor the note pane puts the cursor on
    int anchorRequestCounter = 0; // raised per followed anchor link, so a repeat scrolls again
};

// The payload to send with nivora-editor-search, if any. Every function below returns this.
using EditorSearchSend = std::optional<std::string>;

// The hand-over rule: when the editor-search text is not empty and it, or the selected node,
// changed, the note pane gets the text.
EditorSearchSend editorSearchHandOver(const std::string& previousText, const std::string& previousSelectedId,
                                      const std::string& text, const std::string& selectedId);

// A click on a result row: selects the node, then hands the global search text, exactly as
// typed, to the in-note search.
EditorSearchSend openSearchHit(Workspace& workspace, SearchLinkState& state, const std::string& nodeId);

// Follows a node link within the active project; a missing target does nothing.
EditorSearchSend followNodeLink(Workspace& workspace, SearchLinkState& state, const std::string& targetNodeId,
                                const std::string& targetAnchorId, const std::string& legacyTargetText);

struct LinkAnchor {
    std::string id;
    std::string label;
};

struct LinkTarget {
    std::string nodeId;
    std::string title;
    std::vector<LinkAnchor> anchors;
};

// The link pickers' targets: every node of the project in node-array order with the anchors
// of its body, as the body helpers' anchor collector lists them.
std::vector<LinkTarget>
linkTargets(const Project& project,
            const std::function<std::vector<LinkAnchor>(const boost::json::value&)>& collectAnchors);

} // namespace nivora
