/*
 * Holds the subcommand table and picks the row that an invocation names. The usage text is built
 * from the same table, so a new row shows up in both dispatch and help. Help and usage errors
 * share that text but differ in stream and exit code.
 */
#include "app/command_line.h"

#include "app/call_subcommand.h"
#include "app/convert_subcommand.h"
#include "app/export_subcommand.h"

#include <cctype>
#include <ostream>
#include <string_view>

namespace nivora {

const std::vector<CliSubcommand>& cliSubcommands()
{
    // Built on first use. The rows hold string_views, so the text they refer to must last as long
    // as the table.
    static const std::vector<CliSubcommand> subcommands = {
        callSubcommand(),
        convertSubcommand(),
        exportSubcommand(),
    };
    return subcommands;
}

std::string usageText()
{
    std::string text = "Usage:\n"
                       "  nivora-outline                 start the window\n";
    for (const CliSubcommand& sub : cliSubcommands()) {
        text += "  nivora-outline " + std::string(sub.name) + " " + std::string(sub.synopsis) + "\n      "
            + std::string(sub.summary) + "\n";
        if (!sub.details.empty()) text += std::string(sub.details);
    }
    text += "  nivora-outline --help          show this text\n";
    return text;
}

int usageError(CliStreams& io, std::string_view reason)
{
    io.err << "nivora-outline: " << reason << "\n\n" << usageText();
    io.err.flush();
    return kExitUsage;
}

int runCommandLine(const std::vector<std::string>& arguments, CliStreams& io)
{
    if (arguments.empty()) return usageError(io, "missing subcommand");
    const std::string& first = arguments.front();
    // Tested before the table, so a subcommand with one of these names could not be reached.
    if (first == "--help" || first == "-h" || first == "help") {
        io.out << usageText();
        io.out.flush();
        return kExitSuccess;
    }
    for (const CliSubcommand& sub : cliSubcommands()) {
        // The subcommand's own name is cut off: for "call x {}" its run function sees "x" and
        // "{}".
        if (sub.name == first) return sub.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), io);
    }
    return usageError(io, "unknown subcommand: " + first);
}

bool namesOutlineFiles(int argc, const char* const* argv)
{
    if (argc < 2) return false;
    // One argument that does not fit sends the whole line to the command line: "a.NVX b.nvx"
    // passes, "a.nvx --help" does not.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.empty() || argument.front() == '-' || argument.size() < 4) return false;
        std::string ending(argument.substr(argument.size() - 4));
        // std::tolower needs a value in unsigned char's range; a plain char of a UTF-8 name can be
        // negative.
        for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ending != ".nvx") return false;
    }
    return true;
}

} // namespace nivora
