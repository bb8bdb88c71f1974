/*
 * Turns a command name and a JSON object into a call of one host body, and the body's result into
 * an answer. `dispatch` finds the name in `kCommands`; that entry's lambda reads its arguments
 * through a JsonFieldReader, stops if a read failed, calls the body and wraps the result, usually
 * with a `toJson` overload. A single project is still a Project at that point, so the two public
 * dispatchers share everything up to there and part only in how they render the reply.
 */
#include "host/command_table.h"

#include "host/command_bridge.h"
#include "host/json_field_reader.h"
#include "host/record_json.h"

#include <boost/json.hpp>

#include <array>
#include <variant>

namespace nivora {

namespace json = boost::json;

namespace {

// A command's answer, kept as its project until someone asks for it as a value or as text: a
// project's text can be written without a parsed value of every body.
using Reply = std::variant<json::value, Project>;
using Answer = Result<Reply>;

// A body with nothing to report answers JSON null, so success still carries a value.
Answer toJson(Result<void> result)
{
    if (!result) return result.failure();
    return Reply(json::value(nullptr));
}

// The project is moved into the reply unconverted; the public dispatcher that was called decides
// its form.
Answer toJson(Result<Project> result)
{
    if (!result) return result.failure();
    return Reply(std::move(*result));
}

// A list is converted here at once, unlike a single project, because Reply has no alternative for
// it. Its text is therefore serialised from a complete value.
Answer toJson(Result<std::vector<Project>> result)
{
    if (!result) return result.failure();
    return Reply(json::value(projectsToJson(*result)));
}

Answer toJson(Result<std::string> result)
{
    if (!result) return result.failure();
    return Reply(json::value(json::string(*result)));
}

// Gives the bytes as a JSON array of numbers from 0 to 255: the two bytes FF 00 become [255,0].
Answer toJson(Result<std::vector<std::uint8_t>> result)
{
    if (!result) return result.failure();
    json::array bytes;
    bytes.reserve(result->size());
    for (std::uint8_t byte : *result) bytes.emplace_back(static_cast<std::int64_t>(byte));
    return Reply(json::value(std::move(bytes)));
}

using Invoke = Answer (*)(const HostCommandBodies&, const HostContext&, JsonFieldReader&);

// `invoke` is a plain function pointer, which only a captureless lambda converts to, so an entry
// carries no state and gets all it needs through its parameters.
struct CommandEntry {
    std::string_view name;
    Invoke invoke;
};

// Every entry converts all of its arguments first and returns before the body when one fails.
const std::array<CommandEntry, 10> kCommands = {{
    {"save_nvx",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         // The reads are not checked one by one: the reader is asked once, after the last of them,
         // whether any failed. That test has to stay ahead of the body call, or the body would run
         // on arguments that did not convert.
         std::string path = r.string("path");
         Project project = r.decoded("project", projectFromJson);
         std::optional<std::string> password = r.optionalString("password");
         if (r.failed()) return r.error();
         // The body answers with a Project of its own, and that one, not the project sent in, is
         // what the caller gets back.
         return toJson(b.saveNvx(c, path, std::move(project), password));
     }},
    {"load_nvx",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::string path = r.string("path");
         std::optional<std::string> password = r.optionalString("password");
         if (r.failed()) return r.error();
         return toJson(b.loadNvx(c, path, password));
     }},
    {"save_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::vector<Project> projects = r.decoded("projects", projectsFromJson);
         if (r.failed()) return r.error();
         return toJson(b.saveExitDrafts(c, projects));
     }},
    {"load_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader&) -> Answer {
         // The reader goes unused as there are no arguments, yet `dispatch` still asks for an
         // object: {} is accepted and null is refused.
         return toJson(b.loadExitDrafts(c));
     }},
    {"clear_exit_drafts",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader&) -> Answer {
         return toJson(b.clearExitDrafts(c));
     }},
    {"write_export",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::string path = r.string("path");
         std::string content = r.string("content");
         if (r.failed()) return r.error();
         return toJson(b.writeExport(c, path, content));
     }},
    {"read_text_file",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::string path = r.string("path");
         if (r.failed()) return r.error();
         return toJson(b.readTextFile(c, path));
     }},
    {"read_image_file",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::string path = r.string("path");
         if (r.failed()) return r.error();
         return toJson(b.readImageFile(c, path));
     }},
    {"open_external_url",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader& r) -> Answer {
         std::string url = r.string("url");
         if (r.failed()) return r.error();
         return toJson(b.openExternalUrl(c, url));
     }},
    {"get_system_locale",
     [](const HostCommandBodies& b, const HostContext& c, JsonFieldReader&) -> Answer {
         // This body returns a plain string instead of a Result, so there is no failure to pass on
         // and the reply is built directly.
         return Reply(json::value(json::string(b.getSystemLocale(c))));
     }},
}};

} // namespace

namespace {

Answer dispatch(const HostCommandBodies& bodies, const HostContext& context, std::string_view command,
                const json::value& arguments)
{
    for (const CommandEntry& entry : kCommands) {
        if (entry.name != command) continue;
        // Tested only once the name has matched, so an unknown command with arguments of the wrong
        // kind is reported as unknown.
        if (!arguments.is_object())
            return fail("invalid args for command `" + std::string(command) + "`: expected a JSON object");
        JsonFieldReader reader(arguments.get_object(), FieldOwner::CommandArguments, command);
        return entry.invoke(bodies, context, reader);
    }
    return fail("unknown command: " + std::string(command));
}

} // namespace

Result<json::value> dispatchHostCommand(const HostCommandBodies& bodies, const HostContext& context,
                                        std::string_view command, const json::value& arguments)
{
    Answer answer = dispatch(bodies, context, command, arguments);
    if (!answer) return answer.failure();
    // `get_if` gives null when the reply holds the other alternative, so the `get` after it finds
    // a JSON value.
    if (Project* project = std::get_if<Project>(&*answer)) return json::value(projectToJson(*project));
    return std::get<json::value>(std::move(*answer));
}

// The failure return comes before any call of the sink. A project is written piece by piece, while
// any other reply is serialised whole and handed over in one call; a successful write_export, for
// example, sends the text null.
Result<void> dispatchHostCommandAsText(const HostCommandBodies& bodies, const HostContext& context,
                                       std::string_view command, const json::value& arguments,
                                       const std::function<void(std::string_view)>& sink)
{
    Answer answer = dispatch(bodies, context, command, arguments);
    if (!answer) return answer.failure();
    if (const Project* project = std::get_if<Project>(&*answer))
        writeProjectJsonText(*project, sink);
    else
        sink(json::serialize(std::get<json::value>(*answer)));
    return {};
}

const std::vector<std::string>& hostCommandNames()
{
    // Taken from the table itself, so an entry added there shows up here in the same place. The
    // array's size is written out, so it has to be raised along with a new entry.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CommandEntry& entry : kCommands) out.emplace_back(entry.name);
        return out;
    }();
    return names;
}

} // namespace nivora
