#include "app/export_subcommand.h"

#include "app/cli_input.h"
#include "host/file_extension.h"
#include "host/host_context.h"
#include "host/json_text.h"
#include "host/key_cache.h"
#include "host/outline_file_commands.h"
#include "host/outline_file_reader.h"
#include "host/record_json.h"
#include "ui/export/export_subject.h"
#include "ui/export/markdown_export.h"
#include "ui/export/printable_page.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <unordered_map>

namespace nivora {

namespace {

std::optional<std::string> passwordLine(bool fromStdin, CliStreams& io)
{
    if (!fromStdin) return std::nullopt;
    std::string line;
    std::getline(io.in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Result<Project> readProjectJson(const std::string& path, CliStreams& io)
{
    Result<std::string> text = readCliInput(path, io);
    if (!text) return text.failure();
    Result<boost::json::value> json = parseJsonText(*text);
    if (!json) return fail("the project file is not JSON: " + json.error());
    return projectFromJson(*json);
}

// The position of the first node with this id, the one the export's subject takes. (An outline
// file's ids are its table's key: it holds each once.)
std::optional<std::size_t> nodeIndex(const Project& project, const std::string& id)
{
    const NodeList& nodes = project.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return i;
    return std::nullopt;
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

    // An outline file is read a node at a time as the export reaches each one, so that its notes
    // are never all in memory; project JSON is read whole.
    std::optional<OutlineFileReader> file;
    Result<Project> project = Project();
    const std::string& path = positional[1];
    if (hasExtension(path, {"nvx"})) {
        KeyCache cache;
        Result<OutlineFileReader> opened = OutlineFileReader::open(HostContext::system(&cache), path,
                                                                    passwordLine(passwordFromStdin, io));
        if (!opened) return cliFailure(io, opened.error());
        file.emplace(std::move(*opened));
        project = file->outline();
    } else {
        project = readProjectJson(path, io);
        if (!project) return cliFailure(io, project.error());
    }

    ExportScope scope = ExportScope::Whole;
    std::size_t selected = 0;
    if (node) {
        const std::optional<std::size_t> index = nodeIndex(*project, *node);
        if (!index) return cliFailure(io, "no node with id " + *node);
        project->selectedId = *node;
        selected = *index;
        scope = ExportScope::Node;
    }
    const Project subject = exportSubject(*project, scope);
    project = Project(); // the subject shares its nodes

    // A file's node is read when the walk reaches it; the subject's nodes stand where the
    // file's do (the whole tree in the same order, or the one selected node).
    std::optional<Error> failure;
    NodeSupply supply;
    std::unordered_map<const OutlineNode*, std::size_t> indexOf;
    if (file) {
        if (scope == ExportScope::Whole) {
            indexOf.reserve(subject.nodes.size());
            for (const OutlineNode& place : subject.nodes) indexOf.emplace(&place, indexOf.size());
        }
        supply = [&](const OutlineNode& place) -> const OutlineNode* {
            const auto found = indexOf.find(&place);
            Result<const OutlineNode*> read = file->node(found == indexOf.end() ? selected : found->second);
            if (!read) {
                failure = read.failure();
                return nullptr;
            }
            return *read;
        };
    }
    // Written as it is made: the whole export never exists as one string.
    const TextSink sink = [&io](std::string_view piece) {
        if (io.out) io.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    };
    const bool whole = positional[0] == "md" ? writeProjectMarkdown(subject, sink, supply)
                                             : writeProjectHtml(subject, sink, supply);
    // A damaged row anywhere in the file fails the export as it fails a load, even a row the
    // export did not need; the text already written stays written, as with any stream.
    if (whole && file) {
        if (Result<void> rest = file->readRemaining(); !rest) failure = rest.failure();
    }
    io.out.flush();
    if (failure) return cliFailure(io, failure->message);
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
