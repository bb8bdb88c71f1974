/*
 * Converts outline nodes and projects between JSON and the host's records. Reading runs from
 * projectsFromJson through projectFromJson to nodeFromJson; each record is filled through a
 * JsonFieldReader and checked for failure once, after its last field. Writing exists in two forms:
 * nodeToJson and projectToJson build a JSON value, while appendNode and writeProject append the
 * same members straight to a string. Both forms must keep the same member order and the same
 * treatment of absent values, so a change to one of them belongs in the other too.
 */
#include "host/record_json.h"

#include "host/json_field_reader.h"

#include <boost/json.hpp>

#include <functional>

namespace nivora {

namespace json = boost::json;

const json::value& OutlineNode::bodyValue() const
{
    // The function returns a reference, so the null given for a node without a body has to outlive
    // the call; one static value serves all such nodes.
    static const json::value null;
    return body ? *body : null;
}

Result<OutlineNode> nodeFromJson(const json::value& value)
{
    // get_object does not check the kind of the value itself, so this test has to come first.
    if (!value.is_object()) return fail("invalid type for OutlineNode: expected an object");
    JsonFieldReader r(value.get_object(), FieldOwner::Record, "OutlineNode");
    OutlineNode node;
    node.id = r.string("id");
    node.parentId = r.optionalString("parentId");
    node.orderIndex = r.integer("orderIndex");
    node.title = r.string("title");
    node.icon = r.optionalString("icon");
    // An absent or null `locked` reads as false, and the writers then put it out as an explicit
    // false.
    node.locked = r.optionalBoolean("locked").value_or(false);
    if (const json::value* body = r.any("body")) node.body = makeBody(*body);
    node.theme = r.string("theme");
    node.tags = r.strings("tags");
    node.collapsed = r.boolean("collapsed");
    node.createdAt = r.string("createdAt");
    node.updatedAt = r.string("updatedAt");
    // The reads above do not stop at a bad field, so the node may be only partly filled here and
    // must not be returned before this check.
    if (r.failed()) return r.error();
    return node;
}

Result<Project> projectFromJson(const json::value& value)
{
    if (!value.is_object()) return fail("invalid type for Project: expected an object");
    const json::object& object = value.get_object();
    JsonFieldReader r(object, FieldOwner::Record, "Project");
    Project project;
    project.id = r.string("id");
    project.name = r.string("name");
    // A null pointer skips the block and leaves the node list empty; whether that counts as a
    // failure is for the failed() check below.
    if (const json::value* nodes = r.any("nodes")) {
        if (!nodes->is_array()) {
            r.refuseType("nodes", "an array of OutlineNode");
        } else {
            project.nodes.reserve(nodes->get_array().size());
            for (const json::value& item : nodes->get_array()) {
                Result<OutlineNode> node = nodeFromJson(item);
                if (!node) {
                    // The node's own message is kept as the tail. For `nodes` holding [5] the text
                    // is "invalid node in field `nodes` of Project: invalid type for OutlineNode:
                    // expected an object".
                    r.setError("invalid node in field `nodes` of Project: " + node.error());
                    // Leaves only the loop: the remaining project fields are still read before the
                    // failed() check.
                    break;
                }
                // Calling value() on an rvalue picks the moving overload, so the node's strings go
                // into the list's new record without being copied.
                project.nodes.push_back(std::move(node).value());
            }
        }
    }
    project.selectedId = r.string("selectedId");
    project.dirty = r.boolean("dirty");
    project.updatedAt = r.string("updatedAt");
    project.filePath = r.optionalString("filePath");
    project.passwordProtected = r.optionalBoolean("passwordProtected").value_or(false);
    if (r.failed()) return r.error();
    return project;
}

Result<std::vector<Project>> projectsFromJson(const json::value& value)
{
    if (!value.is_array()) return fail("invalid type: expected an array of Project");
    std::vector<Project> projects;
    projects.reserve(value.get_array().size());
    for (const json::value& item : value.get_array()) {
        Result<Project> project = projectFromJson(item);
        // One bad project refuses the whole list. Its error is passed on unchanged, without the
        // project's position in the array.
        if (!project) return project.failure();
        projects.push_back(std::move(project).value());
    }
    return projects;
}

json::object nodeToJson(const OutlineNode& node)
{
    json::object o;
    // Room for the twelve members below. The object keeps insertion order, so the order of these
    // calls is the order in the output.
    o.reserve(12);
    o.emplace("id", node.id);
    o.emplace("parentId", node.parentId ? json::value(*node.parentId) : json::value(nullptr));
    o.emplace("orderIndex", node.orderIndex);
    o.emplace("title", node.title);
    o.emplace("icon", node.icon ? json::value(*node.icon) : json::value(nullptr));
    // bodyValue() yields a reference, so the body is deep-copied into the new object here; a node
    // without a body gets null.
    o.emplace("body", node.bodyValue());
    o.emplace("theme", node.theme);
    json::array tags;
    tags.reserve(node.tags.size());
    for (const std::string& tag : node.tags) tags.emplace_back(tag);
    o.emplace("tags", std::move(tags));
    o.emplace("collapsed", node.collapsed);
    o.emplace("locked", node.locked);
    o.emplace("createdAt", node.createdAt);
    o.emplace("updatedAt", node.updatedAt);
    return o;
}

json::object projectToJson(const Project& project)
{
    json::object o;
    o.reserve(8);
    o.emplace("id", project.id);
    o.emplace("name", project.name);
    json::array nodes;
    nodes.reserve(project.nodes.size());
    // The project is const, so the loop uses the list's const iterators. Through a non-const
    // project it would give the list its own copy of each shared node.
    for (const OutlineNode& node : project.nodes) nodes.emplace_back(nodeToJson(node));
    o.emplace("nodes", std::move(nodes));
    o.emplace("selectedId", project.selectedId);
    o.emplace("dirty", project.dirty);
    o.emplace("updatedAt", project.updatedAt);
    if (project.filePath) o.emplace("filePath", *project.filePath);
    // An absent flag is written as false. Read back it is a present false, so the project no
    // longer compares equal to the one that was written.
    o.emplace("passwordProtected", project.passwordProtected.value_or(false));
    return o;
}

json::array projectsToJson(const std::vector<Project>& projects)
{
    json::array a;
    a.reserve(projects.size());
    for (const Project& project : projects) a.emplace_back(projectToJson(project));
    return a;
}

namespace {

// The serialiser adds the surrounding quotes and the escapes: the three characters a"b are
// appended as the six characters "a\"b".
void appendString(std::string& out, std::string_view text)
{
    out += json::serialize(json::string_view(text));
}

void appendOptionalString(std::string& out, const std::optional<std::string>& text)
{
    if (text)
        appendString(out, *text);
    else
        out += "null";
}

// Must produce what serialising nodeToJson would, so the names, their order and the nulls are
// spelled out here a second time.
void appendNode(std::string& out, const OutlineNode& node)
{
    out += "{\"id\":";
    appendString(out, node.id);
    out += ",\"parentId\":";
    appendOptionalString(out, node.parentId);
    out += ",\"orderIndex\":";
    out += std::to_string(node.orderIndex);
    out += ",\"title\":";
    appendString(out, node.title);
    out += ",\"icon\":";
    appendOptionalString(out, node.icon);
    out += ",\"body\":";
    appendBodyJson(out, node.body);
    out += ",\"theme\":";
    appendString(out, node.theme);
    out += ",\"tags\":[";
    for (std::size_t i = 0; i < node.tags.size(); ++i) {
        // The comma goes before each tag but the first, so no tags give [] and two give ["a","b"].
        if (i) out += ',';
        appendString(out, node.tags[i]);
    }
    out += "],\"collapsed\":";
    out += node.collapsed ? "true" : "false";
    out += ",\"locked\":";
    out += node.locked ? "true" : "false";
    out += ",\"createdAt\":";
    appendString(out, node.createdAt);
    out += ",\"updatedAt\":";
    appendString(out, node.updatedAt);
    out += '}';
}

} // namespace

namespace {

// One project's text, handed to `flush` after every node so that no more than one node's text
// is held at a time.
void writeProject(std::string& out, const Project& project, const std::function<void(std::string&)>& flush)
{
    out += "{\"id\":";
    appendString(out, project.id);
    out += ",\"name\":";
    appendString(out, project.name);
    out += ",\"nodes\":[";
    for (std::size_t i = 0; i < project.nodes.size(); ++i) {
        // The comma is written after the previous flush and so opens the next piece: with two
        // nodes, the second piece starts with ",{".
        if (i) out += ',';
        appendNode(out, project.nodes[i]);
        // The callback may empty the string, so nothing after this point may rely on text written
        // earlier.
        flush(out);
    }
    out += "],\"selectedId\":";
    appendString(out, project.selectedId);
    out += ",\"dirty\":";
    out += project.dirty ? "true" : "false";
    out += ",\"updatedAt\":";
    appendString(out, project.updatedAt);
    if (project.filePath) {
        out += ",\"filePath\":";
        appendString(out, *project.filePath);
    }
    out += ",\"passwordProtected\":";
    out += project.passwordProtected.value_or(false) ? "true" : "false";
    out += '}';
}

} // namespace

std::string projectsToJsonText(const std::vector<Project>& projects)
{
    std::string out = "[";
    // A flush that does nothing, so the text of all projects gathers in `out`.
    const std::function<void(std::string&)> keep = [](std::string&) {};
    for (std::size_t p = 0; p < projects.size(); ++p) {
        if (p) out += ',';
        writeProject(out, projects[p], keep);
    }
    out += ']';
    return out;
}

void writeProjectJsonText(const Project& project, const std::function<void(std::string_view)>& sink)
{
    std::string piece;
    // The sink gets a view into `piece`, which is cleared right after the call, so it must use or
    // copy the bytes before it returns.
    writeProject(piece, project, [&sink](std::string& out) {
        sink(out);
        out.clear();
    });
    // Hands over what follows the last node, from the closing bracket on. A project with n nodes
    // makes n + 1 sink calls; without nodes, this single call carries the whole text.
    sink(piece);
}

} // namespace nivora
