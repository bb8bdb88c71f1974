#include "host/command_table.h"

#include "host/command_bridge.h"
#include "host/record_json.h"

#include <boost/json.hpp>

#include <array>

namespace nivora {

namespace json = boost::json;

namespace {

// Reads the arguments of one call by exact key; the first failure is kept and names both the
// argument and the command.
class ArgumentReader {
public:
    ArgumentReader(std::string_view command, const json::object& arguments)
        : m_command(command), m_arguments(arguments)
    {
    }

    bool failed() const { return !m_error.empty(); }
    Error error() const { return fail(m_error); }

    std::string string(std::string_view key)
    {
        const json::value* v = require(key);
        if (!v) return {};
        if (!v->is_string()) return refuse(key, "expected a string"), std::string();
        return std::string(v->get_string());
    }

    // Absent and null both mean "none"; the empty text is a value of its own.
    std::optional<std::string> optionalString(std::string_view key)
    {
        if (failed()) return std::nullopt;
        const json::value* v = m_arguments.if_contains(key);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_string()) return refuse(key, "expected a string or null"), std::nullopt;
        return std::string(v->get_string());
    }

    Project project(std::string_view key)
    {
        const json::value* v = require(key);
        if (!v) return {};
        Result<Project> project = projectFromJson(*v);
        if (!project) return refuse(key, project.error()), Project();
        return std::move(project).value();
    }

    std::vector<Project> projects(std::string_view key)
    {
        const json::value* v = require(key);
        if (!v) return {};
        Result<std::vector<Project>> projects = projectsFromJson(*v);
        if (!projects) return refuse(key, projects.error()), std::vector<Project>();
        return std::move(projects).value();
    }

private:
    const json::value* require(std::string_view key)
    {
        if (failed()) return nullptr;
        const json::value* v = m_arguments.if_contains(key);
        if (!v) refuse(key, "missing required key");
        return v;
    }

    void refuse(std::string_view key, const std::string& reason)
    {
        if (m_error.empty())
            m_error = "invalid args `" + std::string(key) + "` for command `" + std::string(m_command) + "`: " + reason;
    }

    std::string_view m_command;
    const json::object& m_arguments;
    std::string m_error;
};

using Answer = Result<json::value>;

Answer toJson(Result<void> result)
{
    if (!result) return fail(result.error());
    return json::value(nullptr);
}

Answer toJson(Result<Project> result)
{
    if (!result) return fail(result.error());
    return json::value(projectToJson(*result));
}

Answer toJson(Result<std::vector<Project>> result)
{
    if (!result) return fail(result.error());
    return json::value(projectsToJson(*result));
}

Answer toJson(Result<std::string> result)
{
    if (!result) return fail(result.error());
    return json::value(json::string(*result));
}

Answer toJson(Result<std::vector<std::uint8_t>> result)
{
    if (!result) return fail(result.error());
    json::array bytes;
    bytes.reserve(result->size());
    for (std::uint8_t byte : *result) bytes.emplace_back(static_cast<std::int64_t>(byte));
    return json::value(std::move(bytes));
}

using Invoke = Answer (*)(const HostCommandBodies&, const HostContext&, ArgumentReader&);

struct CommandEntry {
    std::string_view name;
    Invoke invoke;
};

// Every entry converts all of its arguments first and returns before the body when one fails.
const std::array<CommandEntry, 10> kCommands = {{
    {"save_nvx",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string path = r.string("path");
         Project project = r.project("project");
         std::optional<std::string> password = r.optionalString("password");
         if (r.failed()) return r.error();
         return toJson(b.saveNvx(c, path, std::move(project), password));
     }},
    {"load_nvx",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string path = r.string("path");
         std::optional<std::string> password = r.optionalString("password");
         if (r.failed()) return r.error();
         return toJson(b.loadNvx(c, path, password));
     }},
    {"save_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::vector<Project> projects = r.projects("projects");
         if (r.failed()) return r.error();
         return toJson(b.saveExitDrafts(c, projects));
     }},
    {"load_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader&) -> Answer {
         return toJson(b.loadExitDrafts(c));
     }},
    {"clear_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader&) -> Answer {
         return toJson(b.clearExitDrafts(c));
     }},
    {"write_export",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string path = r.string("path");
         std::string content = r.string("content");
         if (r.failed()) return r.error();
         return toJson(b.writeExport(c, path, content));
     }},
    {"read_text_file",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string path = r.string("path");
         if (r.failed()) return r.error();
         return toJson(b.readTextFile(c, path));
     }},
    {"read_image_file",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string path = r.string("path");
         if (r.failed()) return r.error();
         return toJson(b.readImageFile(c, path));
     }},
    {"open_external_url",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader& r) -> Answer {
         std::string url = r.string("url");
         if (r.failed()) return r.error();
         return toJson(b.openExternalUrl(c, url));
     }},
    {"get_system_locale",
     [](const HostCommandBodies& b, const HostContext& c, ArgumentReader&) -> Answer {
         return json::value(json::string(b.getSystemLocale(c)));
     }},
}};

} // namespace

Result<json::value> dispatchHostCommand(const HostCommandBodies& bodies, const HostContext& context,
                                        std::string_view command, const json::value& arguments)
{
    for (const CommandEntry& entry : kCommands) {
        if (entry.name != command) continue;
        if (!arguments.is_object())
            return fail("invalid args for command `" + std::string(command) + "`: expected a JSON object");
        ArgumentReader reader(command, arguments.get_object());
        return entry.invoke(bodies, context, reader);
    }
    return fail("unknown command: " + std::string(command));
}

const std::vector<std::string>& hostCommandNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CommandEntry& entry : kCommands) out.emplace_back(entry.name);
        return out;
    }();
    return names;
}

} // namespace nivora
