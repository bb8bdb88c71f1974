#pragma once

#include "ui/model/workspace.h"

#include <optional>
#include <string>
#include <string_view>

namespace nivora {

inline constexpr const char* kMarkdownImportedState = "Markdownを読み込みました";

struct MarkdownImportResult {
    bool changed = false;
    // The open editor must reload the body (a drop replaced the body it shows).
    bool refreshEditorContent = false;
};

// Reads a Markdown file's text into the active project: into the target node's body (when it
// exists and is not locked) or, without a target, as a new top-level node titled after the
// file. Never an undo step.
MarkdownImportResult importMarkdown(Workspace& workspace, std::string_view text, std::string_view fileName,
                                    const std::optional<std::string>& targetNodeId = std::nullopt);

// The node title for an imported file: the name without a final .md/.htm/.html, or "Markdown".
std::string importedNodeTitle(std::string_view fileName);

// The last component of a path, split at both kinds of slash; the fallback when there is none.
std::string lastPathComponent(std::string_view path, std::string_view fallback);

} // namespace nivora
