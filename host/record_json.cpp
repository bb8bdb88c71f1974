#include "host/record_json.h"

#include <boost/json.hpp>

namespace nivora {

namespace json = boost::json;

const json::value& OutlineNode::bodyValue() const
{
    static const json::value null;
    return body ? *body : null;
}

namespace {

std::string missing(std::string_view record, std::string_view field)
{
    return "missing field `" + std::string(field) + "` in " + std::string(record);
}

std::string wrongType(std::string_view record, std::string_view field, std::string_view expected)
{
    return "invalid type for field `" + std::string(field) + "` in " + std::string(record) + ": expected "
        + std::string(expected);
}

// Small reader over one JSON object that remembers the first failure.
class FieldReader {
public:
    FieldReader(const json::object& object, std::string_view record) : m_object(object), m_record(record) {}

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    std::string string(std::string_view field)
    {
        const json::value* v = require(field);
        if (!v) return {};
        if (!v->is_string()) return setType(field, "a string"), std::string();
        return std::string(v->get_string());
    }

    std::optional<std::string> optionalString(std::string_view field)
    {
        if (failed()) return std::nullopt;
        const json::value* v = m_object.if_contains(field);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_string()) return setType(field, "a string or null"), std::nullopt;
        return std::string(v->get_string());
    }

    bool boolean(std::string_view field)
    {
        const json::value* v = require(field);
        if (!v) return false;
        if (!v->is_bool()) return setType(field, "a boolean"), false;
        return v->get_bool();
    }

    std::optional<bool> optionalBoolean(std::string_view field)
    {
        if (failed()) return std::nullopt;
        const json::value* v = m_object.if_contains(field);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_bool()) return setType(field, "a boolean"), std::nullopt;
        return v->get_bool();
    }

    std::int64_t integer(std::string_view field)
    {
        const json::value* v = require(field);
        if (!v) return 0;
        if (v->is_int64()) return v->get_int64();
        if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
            return static_cast<std::int64_t>(v->get_uint64());
        setType(field, "a 64-bit integer");
        return 0;
    }

    std::vector<std::string> strings(std::string_view field)
    {
        std::vector<std::string> out;
        const json::value* v = require(field);
        if (!v) return out;
        if (!v->is_array()) return setType(field, "an array of strings"), out;
        out.reserve(v->get_array().size());
        for (const json::value& item : v->get_array()) {
            if (!item.is_string()) return setType(field, "an array of strings"), std::vector<std::string>();
            out.emplace_back(item.get_string());
        }
        return out;
    }

    const json::value* any(std::string_view field) { return require(field); }

    void setError(std::string text)
    {
        if (m_error.empty()) m_error = std::move(text);
    }

private:
    const json::value* require(std::string_view field)
    {
        if (failed()) return nullptr;
        const json::value* v = m_object.if_contains(field);
        if (!v) setError(missing(m_record, field));
        return v;
    }

    void setType(std::string_view field, std::string_view expected) { setError(wrongType(m_record, field, expected)); }

    const json::object& m_object;
    std::string_view m_record;
    std::string m_error;
};

} // namespace

Result<OutlineNode> nodeFromJson(const json::value& value)
{
    if (!value.is_object()) return fail("invalid type for OutlineNode: expected an object");
    FieldReader r(value.get_object(), "OutlineNode");
    OutlineNode node;
    node.id = r.string("id");
    node.parentId = r.optionalString("parentId");
    node.orderIndex = r.integer("orderIndex");
    node.title = r.string("title");
    node.icon = r.optionalString("icon");
    node.locked = r.optionalBoolean("locked").value_or(false);
    if (const json::value* body = r.any("body")) node.body = makeBody(*body);
    node.theme = r.string("theme");
    node.tags = r.strings("tags");
    node.collapsed = r.boolean("collapsed");
    node.createdAt = r.string("createdAt");
    node.updatedAt = r.string("updatedAt");
    if (r.failed()) return fail(r.error());
    return node;
}

Result<Project> projectFromJson(const json::value& value)
{
    if (!value.is_object()) return fail("invalid type for Project: expected an object");
    const json::object& object = value.get_object();
    FieldReader r(object, "Project");
    Project project;
    project.id = r.string("id");
    project.name = r.string("name");
    if (const json::value* nodes = r.any("nodes")) {
        if (!nodes->is_array()) {
            r.setError(wrongType("Project", "nodes", "an array of OutlineNode"));
        } else {
            project.nodes.reserve(nodes->get_array().size());
            for (const json::value& item : nodes->get_array()) {
                Result<OutlineNode> node = nodeFromJson(item);
                if (!node) {
                    r.setError("invalid node in field `nodes` of Project: " + node.error());
                    break;
                }
                project.nodes.push_back(std::move(node).value());
            }
        }
    }
    project.selectedId = r.string("selectedId");
    project.dirty = r.boolean("dirty");
    project.updatedAt = r.string("updatedAt");
    project.filePath = r.optionalString("filePath");
    project.passwordProtected = r.optionalBoolean("passwordProtected").value_or(false);
    if (r.failed()) return fail(r.error());
    return project;
}

Result<std::vector<Project>> projectsFromJson(const json::value& value)
{
    if (!value.is_array()) return fail("invalid type: expected an array of Project");
    std::vector<Project> projects;
    projects.reserve(value.get_array().size());
    for (const json::value& item : value.get_array()) {
        Result<Project> project = projectFromJson(item);
        if (!project) return fail(project.error());
        projects.push_back(std::move(project).value());
    }
    return projects;
}

json::object nodeToJson(const OutlineNode& node)
{
    json::object o;
    o.reserve(12);
    o.emplace("id", node.id);
    o.emplace("parentId", node.parentId ? json::value(*node.parentId) : json::value(nullptr));
    o.emplace("orderIndex", node.orderIndex);
    o.emplace("title", node.title);
    o.emplace("icon", node.icon ? json::value(*node.icon) : json::value(nullptr));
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
    for (const OutlineNode& node : project.nodes) nodes.emplace_back(nodeToJson(node));
    o.emplace("nodes", std::move(nodes));
    o.emplace("selectedId", project.selectedId);
    o.emplace("dirty", project.dirty);
    o.emplace("updatedAt", project.updatedAt);
    if (project.filePath) o.emplace("filePath", *project.filePath);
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

void appendString(std::string& out, std::string_view text) { out += json::serialize(json::string_view(text)); }

void appendOptionalString(std::string& out, const std::optional<std::string>& text)
{
    if (text) appendString(out, *text);
    else out += "null";
}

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

std::string projectsToJsonText(const std::vector<Project>& projects)
{
    std::string out = "[";
    for (std::size_t p = 0; p < projects.size(); ++p) {
        const Project& project = projects[p];
        if (p) out += ',';
        out += "{\"id\":";
        appendString(out, project.id);
        out += ",\"name\":";
        appendString(out, project.name);
        out += ",\"nodes\":[";
        for (std::size_t i = 0; i < project.nodes.size(); ++i) {
            if (i) out += ',';
            appendNode(out, project.nodes[i]);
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
    out += ']';
    return out;
}

} // namespace nivora
