#include "app/export_subcommand.h"

#include "app/cli_input.h"
#include "host/file_extension.h"
#include "host/host_context.h"
#include "host/json_text.h"
#include "host/key_cache.h"
#include "host/outline_file_commands.h"
#include "host/record_json.h"
#include "ui/export/export_subject.h"
#include "ui/export/markdown_export.h"
#include "ui/export/printable_page.h"

#include <algorithm>
#include <istream>
#include <optional>

namespace nivora {

namespace {

Result<Project> readProject(const std::string& path, bool passwordFromStdin, CliStreams& io)
{
    if (hasExtension(path, {"nvx"})) {
        std::optional<std::string> password;
        if (passwordFromStdin) {
            std::string line;
            std::getline(io.in, line);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            password = std::move(line);
        }
        KeyCache cache;
        return loadNvx(HostContext::system(&cache), path, password);
    }
    Result<std::string> text = readCliInput(path, io);
    if (!text) return text.failure();
    Result<boost::json::value> json = parseJsonText(*text);
    if (!json) return fail("the project file is not JSON: " + json.error());
    return projectFromJson(*json);
}

int runExport(const std::vector<std::string>& arguments, CliStreams& io)
{
    std::vector<std::string> positional;
    std::optional<std::string> node;
    bool passwordFromStdin = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--node") {
            if (i + 1 >= arguments.size()) return usageError(io, "export: --node needs an id");
            node = arguments[++i];
        } else if (a == "--password-stdin") {
            passwordFromStdin = true;
        } else if (a.size() > 1 && a.rfind("--", 0) == 0) {
            return usageError(io, "export: unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2 || (positional[0] != "md" && positional[0] != "html"))
        return usageError(io, "export: expected md|html and a PROJECT file");
    if (passwordFromStdin && !hasExtension(positional[1], {"nvx"}))
        return usageError(io, "export: --password-stdin is for outline files");

    Result<Project> project = readProject(positional[1], passwordFromStdin, io);
    if (!project) return cliFailure(io, project.error());
    ExportScope scope = ExportScope::Whole;
    if (node) {
        const bool known = std::any_of(project->nodes.begin(), project->nodes.end(),
                                       [&](const OutlineNode& n) { return n.id == *node; });
        if (!known) return cliFailure(io, "no node with id " + *node);
        project->selectedId = *node;
        scope = ExportScope::Node;
    }
    const Project subject = exportSubject(*project, scope);
    project = Project(); // the subject shares its nodes
    // Written as it is made: the whole export never exists as one string.
    const TextSink sink = [&io](std::string_view piece) {
        if (io.out) io.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    };
    if (positional[0] == "md")
        writeProjectMarkdown(subject, sink);
    else
        writeProjectHtml(subject, sink);
    io.out.flush();
    if (!io.out) return cliFailure(io, "could not write to standard output");
    return kExitSuccess;
}

} // namespace

CliSubcommand exportSubcommand()
{
    return CliSubcommand{"export", "md|html PROJECT [--node ID] [--password-stdin]",
                         "export a project (an .nvx file or project JSON) as Markdown or the printable page",
                         "      --password-stdin reads the outline file's password from the first line of\n"
                         "      standard input.\n",
                         runExport};
}

} // namespace nivora
