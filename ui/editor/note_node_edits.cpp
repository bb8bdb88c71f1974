/*
 * Builds changes to a single node that take effect only when they are called with a project, along
 * with small helpers for lookup, tags and the heading. The replace functions supply just the
 * assignment, while editNode does the search, the lock check and the copy. The node is therefore
 * looked up, and its lock tested, in the project as it stands when the change is applied.
 */
#include "ui/editor/note_node_edits.h"

#include "ui/model/ids_and_time.h"

#include <algorithm>

namespace nivora {

namespace {

// Applies `edit` to the one unlocked node with the id; the other records stay shared.
template <class Edit>
ProjectChange editNode(std::string nodeId, Edit edit)
{
    // The closure owns the id and the edit, so the change can outlive the call that made it.
    return [nodeId = std::move(nodeId), edit = std::move(edit)](const Project& project) -> std::optional<Project> {
        const auto it = std::find_if(project.nodes.begin(), project.nodes.end(),
                                     [&](const OutlineNode& n) { return n.id == nodeId; });
        if (it == project.nodes.end() || it->locked) return std::nullopt;
        Project next = project;
        // `it` points into the const project, so its index is used to reach the same node in the
        // copy.
        edit(next.nodes[static_cast<std::size_t>(it - project.nodes.begin())]);
        return next;
    };
}

} // namespace

ProjectChange replaceNodeBody(std::string nodeId, Body body)
{
    return editNode(std::move(nodeId), [body = std::move(body)](OutlineNode& node) {
        // Copied rather than moved, because the captured body is const here; the same change can
        // thus be applied more than once.
        node.body = body;
        // Taken when the change is applied, not when it is made. The tags and theme edits below
        // leave updatedAt alone.
        node.updatedAt = nowIso();
    });
}

ProjectChange replaceNodeTags(std::string nodeId, std::vector<std::string> tags)
{
    return editNode(std::move(nodeId), [tags = std::move(tags)](OutlineNode& node) { node.tags = tags; });
}

ProjectChange replaceNodeTheme(std::string nodeId, std::string theme)
{
    return editNode(std::move(nodeId), [theme = std::move(theme)](OutlineNode& node) { node.theme = theme; });
}

const OutlineNode* findNode(const Project& project, std::string_view nodeId)
{
    // The result points into `project` and must not be used after that project is gone.
    for (const OutlineNode& node : project.nodes)
        if (node.id == nodeId) return &node;
    return nullptr;
}

std::optional<std::string> tagToAdd(const QString& entry, const std::vector<std::string>& tags)
{
    QString tag = entry.trimmed();
    if (tag.startsWith(u'#')) tag.remove(0, 1);
    if (tag.isEmpty()) return std::nullopt;
    std::string text = tag.toStdString();
    if (std::find(tags.begin(), tags.end(), text) != tags.end()) return std::nullopt;
    return text;
}

QString themeHeading(std::string_view theme)
{
    if (theme.empty() || theme == "plain") return QStringLiteral("NOTE");
    return QString::fromUtf8(theme.data(), qsizetype(theme.size())).toUpper() + QStringLiteral(" THEME");
}

} // namespace nivora
