/*
 * Turns an imported file's text into a node body and stores it in the active project of a
 * workspace. The text is converted once, before the project is touched, and then either replaces
 * the body of a target node or goes into a new node that becomes the selected one. Both paths hand
 * updateActiveProject a function that returns an edited copy of the project, or nullopt to decline
 * the edit. The two name helpers are pure string functions.
 */
#include "ui/convert/markdown_import.h"

#include "host/ascii_case.h"
#include "ui/model/node_factory.h"
#include "ui/convert/markdown.h"
#include "ui/text/file_name.h"

#include <algorithm>

namespace nivora {

std::string importedNodeTitle(std::string_view fileName)
{
    std::string_view title = fileName;
    for (std::string_view extension : {".md", ".htm", ".html"}) {
        if (endsWithIgnoringAsciiCase(title, extension)) {
            // At most one extension comes off: "a.html.md" gives "a.html", while ".md" leaves
            // nothing and takes the fallback below.
            title.remove_suffix(extension.size());
            break;
        }
    }
    return title.empty() ? std::string("Markdown") : std::string(title);
}

std::string lastPathComponent(std::string_view path, std::string_view fallback)
{
    const std::string_view last = fileNameOf(path);
    return last.empty() ? std::string(fallback) : std::string(last);
}

MarkdownImportResult importMarkdown(Workspace& workspace, std::string_view text, std::string_view fileName,
                                    const std::optional<std::string>& targetNodeId)
{
    // Convert first: a failing conversion must leave the project as it was.
    Body body = makeBody(markdownToBody(text));
    MarkdownImportResult result;
    if (targetNodeId) {
        const auto changed = updateActiveProject(workspace, [&](const Project& project) -> std::optional<Project> {
            const auto it = std::find_if(project.nodes.begin(), project.nodes.end(),
                                         [&](const OutlineNode& n) { return n.id == *targetNodeId; });
            // A missing or locked target declines the edit; the import does not fall through to
            // creating a new node.
            if (it == project.nodes.end() || it->locked) return std::nullopt;
            Project next = project;
            next.nodes[static_cast<std::size_t>(it - project.nodes.begin())].body = body;
            return next;
        });
        result.changed = changed.has_value();
        result.refreshEditorContent = result.changed;
        return result;
    }
    const auto changed = updateActiveProject(workspace, [&](const Project& project) -> std::optional<Project> {
        const auto topLevel = std::count_if(project.nodes.begin(), project.nodes.end(),
                                            [](const OutlineNode& n) { return !n.parentId.has_value(); });
        OutlineNode node = createNode(importedNodeTitle(fileName), std::nullopt, topLevel);
        node.body = body;
        Project next = project;
        // Read the id before the node is moved into the list on the next line.
        next.selectedId = node.id;
        next.nodes.push_back(std::move(node));
        return next;
    });
    result.changed = changed.has_value();
    return result;
}

} // namespace nivora
