/*
 * Converts note content between Markdown, HTML, plain text and JSON bodies, one kind per run.
 * Options and kind are checked before input is read, so a mistyped call fails at once instead of
 * waiting on standard input. After that each kind is one branch that passes the text to a
 * converter and writes the result. Wrong arguments end with kExitUsage, unreadable or malformed
 * input with kExitFailure.
 */
#include "app/convert_subcommand.h"

#include "app/cli_input.h"
#include "host/json_text.h"
#include "ui/export/body_html.h"
#include "ui/export/markdown_export.h"
#include "ui/body/body_html_read.h"
#include "ui/convert/markdown.h"
#include "ui/convert/pasted_html.h"
#include "ui/convert/text_conversions.h"
#include "ui/text/web_address.h"

#include <boost/json.hpp>

#include <optional>

namespace nivora {

namespace json = boost::json;

namespace {

// The parsed command line. The defaults stand for what was not given: input from standard input,
// no options.
struct ConvertOptions {
    std::string kind;
    std::string source = "-";
    bool keepWhitespace = false;
    bool singleLine = false;
    // Empty means that --text was not given, which the check against other kinds relies on.
    std::optional<std::string> textFile;
};

// Serialized without added spaces or line breaks, so one body takes exactly one line of output.
std::string bodyLine(const json::value& body)
{
    return json::serialize(body) + "\n";
}

// Options may stand before, between or after the positional arguments, as the loop sorts them out
// by form and not by place.
int runConvert(const std::vector<std::string>& arguments, CliStreams& io)
{
    ConvertOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--keep-whitespace")
            options.keepWhitespace = true;
        else if (a == "--single-line")
            options.singleLine = true;
        else if (a == "--text") {
            if (i + 1 >= arguments.size()) return usageError(io, "convert: --text needs a file");
            // The index moves on so that the file name is not also taken as a positional argument.
            // Whatever follows --text is its value, even if it begins with dashes.
            options.textFile = arguments[++i];
        } else if (a.size() > 1 && a.rfind("--", 0) == 0)
            return usageError(io, "convert: unknown option " + a);
        else
            positional.push_back(a);
    }
    if (positional.empty()) return usageError(io, "convert: missing KIND");
    if (positional.size() > 2) return usageError(io, "convert: too many arguments");
    options.kind = positional[0];
    if (positional.size() == 2) options.source = positional[1];

    // Every kind accepted here needs a branch below. One without its own branch would reach the
    // end, be parsed as JSON and come out as HTML.
    static const std::vector<std::string> kinds = {"md-to-html",   "md-to-body",   "html-to-body", "text-to-body",
                                                   "body-to-md",   "body-to-html", "clean-paste",  "is-markdown",
                                                   "detect-theme", "normalize-url"};
    if (std::find(kinds.begin(), kinds.end(), options.kind) == kinds.end())
        return usageError(io, "convert: unknown KIND " + options.kind);
    // An option that the kind would ignore is refused, so that the caller does not believe it took
    // effect.
    if (options.keepWhitespace && options.kind != "html-to-body")
        return usageError(io, "convert: --keep-whitespace belongs to html-to-body");
    if ((options.singleLine || options.textFile) && options.kind != "clean-paste")
        return usageError(io, "convert: --text and --single-line belong to clean-paste");

    Result<std::string> input = readCliInput(options.source, io);
    if (!input) return cliFailure(io, input.error());
    const std::string& text = *input;
    const std::string& k = options.kind;

    if (k == "md-to-html") return writeCliOutput(io, markdownToHtml(text));
    if (k == "md-to-body") return writeCliOutput(io, bodyLine(markdownToBody(text)));
    if (k == "html-to-body")
        return writeCliOutput(io, bodyLine(parseBodyHtml(text, BodyHtmlOptions{options.keepWhitespace})));
    if (k == "text-to-body") return writeCliOutput(io, bodyLine(textToBody(text)));
    if (k == "is-markdown") return writeCliOutput(io, isMarkdown(text) ? "true\n" : "false\n");
    if (k == "detect-theme") {
        const std::optional<std::string> theme = detectSourceTheme(text);
        // No theme found is not a failure: the output is empty and the exit code is still
        // kExitSuccess.
        return writeCliOutput(io, theme ? *theme + "\n" : std::string());
    }
    if (k == "normalize-url") return writeCliOutput(io, normalizeWebAddress(text) + "\n");
    if (k == "clean-paste") {
        // Stays empty without --text, and cleanPastedHtml then gets an empty plain text beside the
        // HTML.
        std::string plain;
        if (options.textFile) {
            Result<std::string> read = readCliInput(*options.textFile, io);
            if (!read) return cliFailure(io, read.error());
            plain = std::move(*read);
        }
        return writeCliOutput(io, cleanPastedHtml(text, plain, options.singleLine ? SingleLine::Yes : SingleLine::No));
    }
    // Only body-to-md and body-to-html are left here, and both take a JSON body. Input that does
    // not parse is a failure of the data, so it ends without the usage text.
    Result<json::value> body = parseJsonText(text);
    if (!body) return cliFailure(io, "the input is not JSON: " + body.error());
    if (k == "body-to-md") return writeCliOutput(io, bodyToMarkdown(*body));
    return writeCliOutput(io, bodyToHtml(*body));
}

} // namespace

CliSubcommand convertSubcommand()
{
    return CliSubcommand{"convert", "KIND [FILE|-] [OPTIONS]",
                         "convert note content (input from FILE or standard input)",
                         "      KIND: md-to-html, md-to-body, html-to-body [--keep-whitespace], text-to-body,\n"
                         "            body-to-md, body-to-html, clean-paste [--text FILE] [--single-line],\n"
                         "            is-markdown, detect-theme, normalize-url. Bodies are compact JSON.\n",
                         runConvert};
}

} // namespace nivora
