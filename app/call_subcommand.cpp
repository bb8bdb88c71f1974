/*
 * Runs one host command from the shell and streams its JSON answer to standard output. The
 * arguments are checked first, so a malformed call ends with the usage text before a key cache or
 * host context is made. The command then hands its answer over in pieces, and the outcome is
 * judged twice: once for the command, once for the output stream.
 */
#include "app/call_subcommand.h"

#include "host/command_bridge.h"
#include "host/host_context.h"
#include "host/json_text.h"
#include "host/key_cache.h"

#include <boost/json.hpp>

#include <istream>
#include <iterator>
#include <ostream>

namespace nivora {

namespace json = boost::json;

namespace {

// Built on the first call and kept for the whole run. It has to be static, because CliSubcommand
// holds only a string_view of it.
const std::string& callDetails()
{
    static const std::string text = [] {
        std::string out = "      ARGS is a JSON object, or - to read it from standard input (default {}).\n"
                          "      The result is printed as JSON on standard output; a failure prints the\n"
                          "      command's error text on standard error and exits with 1.\n"
                          "      Commands:";
        for (const std::string& name : hostCommandNames()) out += " " + name;
        return out + "\n";
    }();
    return text;
}

int runCall(const std::vector<std::string>& arguments, CliStreams& io)
{
    if (arguments.empty()) return usageError(io, "call: missing command name");
    if (arguments.size() > 2) return usageError(io, "call: too many arguments");

    // Without ARGS the command gets an empty object, the same as passing {} by hand.
    std::string text = "{}";
    if (arguments.size() == 2) {
        if (arguments[1] == "-")
            text.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
        else
            text = arguments[1];
    }
    Result<json::value> parsed = parseJsonText(text);
    if (!parsed) return usageError(io, "call: ARGS is not valid JSON: " + parsed.error());
    const json::value& args = *parsed;
    // Valid JSON is not enough: [1] or "x" parses but ends here as a usage error.
    if (!args.is_object()) return usageError(io, "call: ARGS must be a JSON object");

    KeyCache cache;
    // Written as it is made: a loaded project's answer never exists as one value or string.
    const Result<void> result = runHostCommandAsText(HostContext::system(&cache), arguments[0], args,
                                                     [&io](std::string_view piece) {
                                                         // After a failed write the remaining pieces are
                                                         // dropped; the stream keeps its failed state for the
                                                         // check at the end.
                                                         if (io.out)
                                                             io.out.write(piece.data(),
                                                                          static_cast<std::streamsize>(piece.size()));
                                                     });
    if (!result) {
        io.err << result.error() << '\n';
        io.err.flush();
        return kExitFailure;
    }
    // The line end comes only after success, and the flush must precede the check, since a
    // buffered write may not fail until then.
    io.out << '\n';
    io.out.flush();
    if (!io.out) {
        io.err << "could not write the result to standard output\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

CliSubcommand callSubcommand()
{
    return CliSubcommand{"call", "COMMAND [ARGS]", "run one host command", callDetails(), runCall};
}

} // namespace nivora
