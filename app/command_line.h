#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// One subcommand of `nivora-outline`. New subcommands are one more row in cliSubcommands().
struct CliSubcommand {
    std::string_view name;
    std::string_view synopsis; // the arguments after the name, for the usage text
    std::string_view summary; // one line
    std::string_view details; // further lines of the help text, may be empty
    int (*run)(const std::vector<std::string>& arguments, CliStreams& io);
};

const std::vector<CliSubcommand>& cliSubcommands();

std::string usageText();

// Writes the reason and the usage text on standard error; answers kExitUsage.
int usageError(CliStreams& io, std::string_view reason);

// Whether the arguments after the program's name are outline files to open in the window:
// each ends in ".nvx" (any case) and none starts with "-".
bool namesOutlineFiles(int argc, const char* const* argv);

// arguments are the program's arguments after its name, in UTF-8; at least one.
int runCommandLine(const std::vector<std::string>& arguments, CliStreams& io);

} // namespace nivora
