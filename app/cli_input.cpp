/*
 * Gives the subcommands their shared input and output, turning stream trouble into an error value
 * or a message with an exit code.
 */
#include "app/cli_input.h"

#include "host/utf8_path.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

namespace nivora {

Result<std::string> readCliInput(const std::string& source, CliStreams& io)
{
    if (source == "-") return std::string(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
    // Binary mode keeps line ends as they stand in the file, with no translation on Windows.
    std::ifstream file(pathFromUtf8(source), std::ios::binary);
    if (!file) return fail("cannot read " + source);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return fail("cannot read " + source);
    return text;
}

int writeCliOutput(CliStreams& io, const std::string& text)
{
    io.out << text;
    // Flushed before the check, so that a failure to write buffered text still changes the exit
    // code.
    io.out.flush();
    if (!io.out) return cliFailure(io, "could not write to standard output");
    return kExitSuccess;
}

int cliFailure(CliStreams& io, const std::string& message)
{
    io.err << message << '\n';
    io.err.flush();
    return kExitFailure;
}

} // namespace nivora
