// Markdown and pasted-HTML conversion against the parsers they stand on, measured in the same
// run: md4c's own parse plus gumbo's parse of the rendered HTML, and gumbo's parse of the paste.
#include "ui/body/body_html_read.h"
#include "ui/convert/markdown.h"
#include "ui/convert/pasted_html.h"

#include <gumbo.h>
#include <md4c.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the fastest of the rounds, so a round slowed by cold caches or a busy machine does not
// count. With rounds at 0 the start value 1e300 comes back unchanged.
double bestMs(int rounds, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Draws come from the engine by plain modulo, so a fixed seed repeats the same text on each run of
// a build. The count is in words, not bytes; 0 gives an empty string.
std::string words(std::mt19937& random, int count)
{
    // ASCII and multi-byte UTF-8 words are mixed so that the parsers meet both.
    static const char* vocabulary[] = {"outline", "note",   "project", "会話",   "ログ", "table", "value", "render",
                                       "設計",    "search", "node",    "export", "改善", "cache", "layout"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += vocabulary[random() % std::size(vocabulary)];
    }
    return out;
}

// A chat log: turns with headings, paragraphs with marks, lists, task items, tables, code.
std::string chatMarkdown(std::size_t bytes)
{
    std::mt19937 random(7);
    std::string out;
    int turn = 0;
    // The size is checked once per turn, so the text ends on a complete turn and may run past the
    // requested bytes by part of one.
    while (out.size() < bytes) {
        out += "## Turn " + std::to_string(++turn) + "\n\n";
        // The single newline after the link is a soft break: both runs of words belong to one
        // paragraph.
        out += words(random, 40) + " **" + words(random, 3) + "** and `code` with [a link](https://example.com/"
            + std::to_string(turn) + ").\n" + words(random, 25) + "\n\n";
        for (int i = 0; i < 5; ++i) out += "- " + words(random, 8) + "\n";
        // In CommonMark a blank line between items with the same marker does not end a list, so
        // these two items join the five above in one loose list.
        out += "\n- [x] " + words(random, 4) + "\n- [ ] " + words(random, 4) + "\n\n";
        out += "| a | b | c |\n|---|:-:|--:|\n";
        for (int i = 0; i < 4; ++i)
            out += "| " + words(random, 2) + " | " + words(random, 2) + " | " + std::to_string(i) + " |\n";
        out += "\n```cpp\nint main() { return " + std::to_string(turn) + "; }\n```\n\n> " + words(random, 15) + "\n\n";
    }
    return out;
}

// A pasted chat page: nested divs with attributes, spans, paragraphs, lists, code, tables.
std::string chatPageHtml(std::size_t bytes)
{
    std::mt19937 random(11);
    std::string out = "<html><head><style>.x{color:red}</style></head><body><main>";
    int turn = 0;
    while (out.size() < bytes) {
        ++turn;
        out += "<div class=\"turn\" data-message-author-role=\"assistant\" data-turn=\"" + std::to_string(turn)
            + "\"><div class=\"markdown prose\"><h2>" + words(random, 3) + "</h2><p>" + words(random, 30) + " <strong>"
            + words(random, 2) + "</strong> <span class=\"k\">" + words(random, 5)
            + "</span> <a href=\"https://x.y\">l</a></p><ul>";
        for (int i = 0; i < 5; ++i) out += "<li><p>" + words(random, 8) + "</p></li>";
        // The newline between the two code lines stands inside pre, where whitespace is
        // significant.
        out += "</ul><pre><code class=\"language-js\">let a = " + std::to_string(turn)
            + ";\nconsole.log(a);</code></pre><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>";
        for (int i = 0; i < 3; ++i)
            out += "<tr><td>" + words(random, 2) + "</td><td>" + words(random, 2) + "</td></tr>";
        out += "</tbody></table><button>copy</button><svg><path d=\"M0 0\"/></svg></div></div>";
    }
    // The closing tags come after the loop, so even a request for 0 bytes gives a complete,
    // balanced page.
    return out + "</main></body></html>";
}

// Returning 0 tells md4c to carry on; a non-zero value from a callback would abort the parse and
// shorten the baseline. The same holds for the next two.
int noBlock(MD_BLOCKTYPE, void*, void*)
{
    return 0;
}
int noSpan(MD_SPANTYPE, void*, void*)
{
    return 0;
}
int noText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*)
{
    return 0;
}

void md4cParse(const std::string& text)
{
    // Value-initialisation matters: md4c expects abi_version to be 0, and the optional debug
    // callback stays null.
    MD_PARSER parser{};
    // Without the tables flag the pipe rows would be parsed as ordinary paragraph text, a cheaper
    // job than the one being compared.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = noBlock;
    parser.leave_block = noBlock;
    parser.enter_span = noSpan;
    parser.leave_span = noSpan;
    parser.text = noText;
    md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, nullptr);
}

// Destroying the tree is part of the timed work. It takes the same options as the parse because
// they hold the allocator pair.
void gumboParse(const std::string& html)
{
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

// A ratio equal to the goal still passes: 80 ms against a baseline of 40 ms gives 2.00, a PASS for
// goal 2.0. The baseline must be above zero. The verdict is only printed and does not reach the
// exit code.
void row(const char* name, double ms, double baseline, double goalFactor)
{
    const double ratio = ms / baseline;
    std::printf("  %-36s %9.1f ms   baseline %9.1f ms   ratio %5.2f   goal <= %.1f  %s\n", name, ms, baseline, ratio,
                goalFactor, ratio <= goalFactor ? "PASS" : "OVER");
}

} // namespace

int main()
{
    const int rounds = 5;
    const std::string markdown = chatMarkdown(1 << 20);
    // Rendered once outside the timing, as input for the gumbo half of the baseline.
    const std::string rendered = nivora::markdownToHtml(markdown);
    const double md4c = bestMs(rounds, [&] { md4cParse(markdown); });
    const double gumboRendered = bestMs(rounds, [&] { gumboParse(rendered); });
    const double toBody = bestMs(rounds, [&] { (void)nivora::markdownToBody(markdown); });
    std::printf("Markdown chat log: %zu bytes (rendered HTML %zu bytes)\n", markdown.size(), rendered.size());
    // The two parses are added: with 5 ms and 15 ms the baseline is 20 ms, so up to 40 ms passes.
    row("markdownToBody", toBody, md4c + gumboRendered, 2.0);

    const std::string page = chatPageHtml(1 << 20);
    const double gumboPage = bestMs(rounds, [&] { gumboParse(page); });
    const double cleaned = bestMs(rounds, [&] {
        const std::string html = nivora::cleanPastedHtml(page, "", nivora::SingleLine::No);
        (void)nivora::parseBodyHtml(html, nivora::BodyHtmlOptions{true});
    });
    // Cleaning is timed on its own, not derived from the figure above, because only this step is
    // held to a goal.
    const double cleanOnly = bestMs(rounds, [&] { (void)nivora::cleanPastedHtml(page, "", nivora::SingleLine::No); });
    std::printf("Pasted chat page: %zu bytes\n", page.size());
    row("cleanPastedHtml", cleanOnly, gumboPage, 2.0);
    // Reading the cleaned HTML into body elements is the editor's insertion step; shown for
    // the whole paste path, without a goal of its own here.
    std::printf("  %-36s %9.1f ms   baseline %9.1f ms   ratio %5.2f   (whole paste path, no goal)\n",
                "cleanPastedHtml + parseBodyHtml", cleaned, gumboPage, cleaned / gumboPage);
    return 0;
}
