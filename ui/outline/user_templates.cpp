/*
 * Converts user templates to and from JSON text and computes the results of registering, inserting
 * and deleting them. Nothing here stores anything: each operation takes the current list or
 * project and returns a changed copy, or an empty result when there is nothing to do. A template
 * is a subtree's records in array order with their original ids, so registration only copies them,
 * and insertion gives them new ids and attaches them to the target project. The size limits are
 * checked on the same JSON text that the conversion functions produce.
 */
#include "ui/outline/user_templates.h"

#include "host/json_text.h"
#include "host/record_json.h"
#include "host/utf8.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/workspace.h"
#include "ui/outline/tree_queries.h"
#include "ui/text/text_trim.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace nivora {

namespace json = boost::json;

namespace {

json::array nodesToJson(const std::vector<OutlineNode>& nodes)
{
    json::array out;
    out.reserve(nodes.size());
    for (const OutlineNode& node : nodes) out.emplace_back(nodeToJson(node));
    return out;
}

json::array templatesToJson(const std::vector<UserTemplate>& templates)
{
    json::array out;
    for (const UserTemplate& t : templates) {
        json::object o;
        o.emplace("id", t.id);
        o.emplace("name", t.name);
        o.emplace("nodes", nodesToJson(t.nodes));
        out.emplace_back(std::move(o));
    }
    return out;
}

std::optional<UserTemplate> templateFromJson(const json::value& value)
{
    const json::object* o = value.if_object();
    if (!o) return std::nullopt;
    const json::value* id = o->if_contains("id");
    const json::value* name = o->if_contains("name");
    const json::value* nodes = o->if_contains("nodes");
    // All three members must be present with the right type; further members are ignored. An empty
    // node array is accepted here, and insertTemplate refuses such a template.
    if (!id || !id->is_string() || !name || !name->is_string() || !nodes || !nodes->is_array()) return std::nullopt;
    UserTemplate out{std::string(id->get_string()), std::string(name->get_string()), {}};
    for (const json::value& node : nodes->get_array()) {
        Result<OutlineNode> read = nodeFromJson(node);
        // One unreadable node rejects the whole template, so a subtree is not loaded with pieces
        // absent.
        if (!read) return std::nullopt;
        out.nodes.push_back(std::move(read).value());
    }
    return out;
}

} // namespace

std::string templatesToJsonText(const std::vector<UserTemplate>& templates)
{
    return json::serialize(templatesToJson(templates));
}

std::string templateNodesToJsonText(const std::vector<OutlineNode>& nodes)
{
    return json::serialize(nodesToJson(nodes));
}

std::vector<UserTemplate> templatesFromJsonText(const std::optional<std::string>& text)
{
    if (!text) return {};
    const Result<json::value> parsed = parseJsonText(*text);
    // Absent text, text that does not parse and a top-level value other than an array all read as
    // no templates.
    if (!parsed || !parsed->is_array()) return {};
    std::vector<UserTemplate> out;
    for (const json::value& item : parsed->get_array()) {
        std::optional<UserTemplate> t = templateFromJson(item);
        if (!t) return {}; // one bad entry makes the whole text unreadable
        out.push_back(std::move(*t));
    }
    return out;
}

TemplateRegistration registerTemplate(const Project& project, const std::string& nodeId,
                                      const std::optional<std::string>& promptAnswer,
                                      const std::vector<UserTemplate>& stored)
{
    // An empty result carries neither a list nor a message: a cancelled prompt, a blank name and
    // an unknown node end quietly, while a limit returns its message.
    if (!promptAnswer) return {};
    const std::string name(trimWhiteSpace(*promptAnswer));
    if (name.empty()) return {};
    // Checked before the new entry is added, so the list can reach kMaxTemplates but not pass it.
    if (stored.size() >= kMaxTemplates) return {std::nullopt, kTooManyTemplatesMessage};
    const auto root = indexOfNode(project.nodes, nodeId);
    if (!root) return {};

    // Marks the subtree by array position, because descendantIndices returns tree order and leaves
    // out the root itself.
    std::vector<bool> taken(project.nodes.size(), false);
    taken[*root] = true;
    for (std::size_t i : descendantIndices(project.nodes, nodeId)) taken[i] = true;
    std::vector<OutlineNode> copies;
    for (std::size_t i = 0; i < project.nodes.size(); ++i)
        if (taken[i]) copies.push_back(project.nodes[i]); // node-array order, not tree order

    // Measures the nodes' JSON text, so keys and punctuation count as well as the user's own text.
    if (utf16Length(templateNodesToJsonText(copies)) > kMaxTemplateNodesLength)
        return {std::nullopt, kTemplateTooLargeMessage};
    std::vector<UserTemplate> next = stored;
    next.push_back({newUuid(), name, std::move(copies)});
    // The second limit covers the complete list with the new entry in it, so a small template can
    // still be refused when the stored ones take up the room.
    if (utf16Length(templatesToJsonText(next)) > kMaxTemplateListLength)
        return {std::nullopt, kTemplateListTooLargeMessage};
    return {std::move(next), {}};
}

std::optional<Project> insertTemplate(const Project& project, const UserTemplate& userTemplate)
{
    if (userTemplate.nodes.empty()) return std::nullopt;
    std::unordered_map<std::string, std::string> newIds;
    // All new ids are made before any node is copied, since a child may stand before its parent in
    // the array. Fresh ids let the same template be inserted repeatedly without clashes.
    for (const OutlineNode& node : userTemplate.nodes) newIds.emplace(node.id, newUuid());

    const OutlineNode* selected = selectedNode(project);
    // The template becomes a sibling of the selected node, or goes to the top level when nothing
    // is selected.
    const ParentId parent = selected ? selected->parentId : ParentId();
    // The first orderIndex after the existing siblings: with three of them, the first attached
    // node gets 3.
    std::int64_t next = static_cast<std::int64_t>(childIndices(project.nodes, parent).size());

    Project out = project;
    out.nodes.reserve(project.nodes.size() + userTemplate.nodes.size());
    for (const OutlineNode& source : userTemplate.nodes) {
        OutlineNode node = source; // every other field, timestamps included, as stored
        const auto parentInTemplate = source.parentId ? newIds.find(*source.parentId) : newIds.end();
        // The parent is absent or lies outside the template, as for the registered root, whose
        // parentId still names its old parent. Such a node is attached to the target group.
        if (parentInTemplate == newIds.end()) {
            node.parentId = parent;
            node.orderIndex = next++;
        } else {
            // Inner nodes keep their stored orderIndex, because their sibling group comes along
            // with them.
            node.parentId = parentInTemplate->second;
        }
        node.id = newIds.at(source.id);
        out.nodes.push_back(std::move(node));
    }
    // The old node count is the position of the first inserted record, which becomes the
    // selection.
    out.selectedId = out.nodes[project.nodes.size()].id;
    return out;
}

std::optional<std::vector<UserTemplate>> deleteTemplate(const std::vector<UserTemplate>& templates,
                                                        const std::string& templateId)
{
    std::vector<UserTemplate> out = templates;
    const auto removed = std::erase_if(out, [&](const UserTemplate& t) { return t.id == templateId; });
    // nullopt tells the caller that no template had this id, so the list is unchanged.
    if (removed == 0) return std::nullopt;
    return out;
}

} // namespace nivora
