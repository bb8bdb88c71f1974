/*
 * Checks the HTML made for printing, from the escaping of plain text through single bodies to
 * whole pages. Body rules are pairs of JSON input and exact HTML, while two whole pages are
 * compared byte for byte with stored fixture files. The last test joins the pieces sent by
 * writeProjectHtml and requires the page that projectToHtml returns, so the two ways of producing
 * a page cannot drift apart.
 */
#include "ui/export/body_html.h"
#include "ui/text/html_text.h"
#include "ui/export/printable_page.h"

#include "tests/export/export_test_support.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace json = boost::json;
using namespace nivora;
using namespace nivora::exporttest;

namespace {

// NIVORA_FIXTURES_DIR has to be defined by the build as a string literal. A file that cannot be
// opened is reported with EXPECT, since ASSERT needs a function returning void; the result is then
// empty and the caller's comparison fails as well.
std::string fixture(const std::string& name)
{
    // Binary mode stops line endings from being translated, which would break the exact comparison
    // on Windows.
    std::ifstream in(std::string(NIVORA_FIXTURES_DIR) + "/export/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Both texts are plain literals; adjacent raw strings in the table join into one JSON document, so
// a break between them adds no characters.
struct HtmlCase {
    const char* name;
    const char* body;
    const char* html;
};

// Level 5 is clamped to h3, and a level that is zero, missing or not a number gives h1. Bold,
// italic, strike in stored order nest with strong innermost and s outermost. An image is kept only
// if its src begins with an accepted inline base64 type: the web address, svg+xml, pngx and the
// gif without base64 leave no figure behind. The inline image writes nothing, so its paragraph
// counts as blank and gets a break. In a code block the hard break is dropped, and the line end
// seen there comes from the text itself.
const HtmlCase kHtmlCases[] = {
    {"blank paragraph holds a break", R"({"type":"doc","content":[{"type":"paragraph"}]})", "<p><br></p>"},
    {"heading levels clamp to three",
     R"({"type":"doc","content":[{"type":"heading","attrs":{"level":5},"content":[{"type":"text","text":"a"}]},)"
     R"({"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"b"}]},)"
     R"({"type":"heading","attrs":{"level":0}},{"type":"heading","attrs":{"level":"x"}},{"type":"heading"}]})",
     "<h3>a</h3><h2>b</h2><h1></h1><h1></h1><h1></h1>"},
    {"marks wrap in stored order, links and underline dropped",
     R"({"type":"paragraph","content":[{"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.test"}},)"
     R"({"type":"bold"},{"type":"italic"},{"type":"strike"},{"type":"underline"}],"text":"a<b"},)"
     R"({"type":"hardBreak"},{"type":"text","marks":[{"type":"code"}],"text":"c"},)"
     R"({"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://y.test"}},{"type":"outlineLink"},)"
     R"({"type":"outlineAnchor","attrs":{"id":"z"}}],"text":"d"}]})",
     "<p><s><em><strong>a&lt;b</strong></em></s><br><code>c</code>d</p>"},
    {"ordered list start, task status and alignment not written",
     R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":4},"content":[{"type":"listItem",)"
     R"("attrs":{"taskStatus":"checked"},"content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]},)"
     R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},)"
     R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":"right"},)"
     R"("content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]}]})",
     "<ol><li><p>x</p></li></ol><ul><li><p><br></p></li></ul>"
     "<table><tbody><tr><td><p>c</p></td></tr></tbody></table>"},
    {"quote, rule and code block with escaped direct text only",
     R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[)"
     R"({"type":"text","text":"q"}]}]},{"type":"horizontalRule"},{"type":"codeBlock","attrs":{"language":"c"},)"
     R"("content":[{"type":"text","marks":[{"type":"bold"}],"text":"if (a<b && c>\"d\") 'e'\n"},)"
     R"({"type":"hardBreak"},{"type":"text","text":"\tz"}]}]})",
     "<blockquote><p>q</p></blockquote><hr><pre><code>if (a&lt;b &amp;&amp; c&gt;&quot;d&quot;) &#039;e&#039;\n\tz</code></pre>"},
    {"images: only inline data of the five types, case ignored",
     R"({"type":"doc","content":[{"type":"clipboardImage","attrs":{"src":"DATA:IMAGE/PNG;BASE64,iVBO\"x","width":90,)"
     R"("name":"n","linkHref":"https://x.test"}},{"type":"clipboardImage","attrs":{"src":"data:image/webp;base64,UklG"}},)"
     R"({"type":"clipboardImage","attrs":{"src":"https://x.test/a.png"}},)"
     R"({"type":"clipboardImage","attrs":{"src":"data:image/svg+xml;base64,PHN2"}},)"
     R"({"type":"clipboardImage","attrs":{"src":"data:image/pngx;base64,AA"}},)"
     R"({"type":"clipboardImage","attrs":{"src":"data:image/gif,AA"}},{"type":"clipboardImage"},)"
     R"({"type":"paragraph","content":[{"type":"markdownImage","attrs":{"src":"data:image/png;base64,AA","alt":"a"}}]}]})",
     "<figure class=\"clipboard-image-block\"><img src=\"DATA:IMAGE/PNG;BASE64,iVBO&quot;x\" alt=\"\" loading=\"lazy\">"
     "</figure><figure class=\"clipboard-image-block\"><img src=\"data:image/webp;base64,UklG\" alt=\"\" "
     "loading=\"lazy\"></figure><p><br></p>"},
    {"unknown types pass children; missing members read as empty",
     R"({"type":"doc","content":[{"type":"mystery","content":[{"type":"paragraph","content":[{"type":"text"},)"
     R"({"type":"other","content":[{"type":"text","text":"in"}]}]}]},{"type":"tableCell"}]})",
     "<p>in</p><td></td>"},
};

} // namespace

TEST(EscapeHtml, FiveCharacters)
{
    // The input is taken as plain text, not markup, so the ampersand of an entity already present
    // is escaped again.
    EXPECT_EQ(escapeHtmlForPage(R"(<a href="x">Tom & 'Jerry'</a> &amp;)"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#039;Jerry&#039;&lt;/a&gt; &amp;amp;");
    EXPECT_EQ(escapeHtmlForPage("日本語"), "日本語");
    EXPECT_EQ(escapeHtmlForPage(""), "");
}

TEST(BodyToHtml, Rules)
{
    for (const HtmlCase& c : kHtmlCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyToHtml(json::parse(c.body)), c.html);
    }
    // A null body gives no output, not even the blank paragraph that an empty document paragraph
    // produces.
    EXPECT_EQ(bodyToHtml(json::value()), "");
}

TEST(ProjectToHtml, OneNodePage)
{
    // The title holds all five characters that escapeHtmlForPage replaces, so the page comparison
    // also covers them outside a body.
    OutlineNode only = node(
        "n", std::nullopt, 0, R"(Q&A <1> 'x' "y")",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"hi"}]}]})");
    only.icon = "★";
    only.theme = "claude";
    only.tags = {"two words"};
    EXPECT_EQ(projectToHtml(project("A & B's <notes>", {only})), fixture("page_single_node.html"));
}

TEST(ProjectToHtml, MultiNodePage)
{
    OutlineNode second = node("s", std::nullopt, 1, "Second",
                              R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text",)"
                              R"("marks":[{"type":"bold"}],"text":"b"}]}]})");
    second.theme = "grok";
    second.icon = "";
    // By the body rules, the level 4 heading comes out as h3 and the empty paragraph holds a
    // break.
    OutlineNode first = node("f", std::nullopt, 0, "First",
                             R"({"type":"doc","content":[{"type":"heading","attrs":{"level":4},"content":[)"
                             R"({"type":"text","text":"Deep"}]},{"type":"paragraph"}]})");
    first.theme = "chatgpt";
    OutlineNode kid = node(
        "k", "f", 0, "Kid",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"kid text"}]}]})");
    kid.theme = "gemini";
    kid.icon = "📌";
    kid.tags = {"a b", "c"};
    OutlineNode grand = node("g", "k", 0, "Grand");
    grand.theme = "unknown-theme";
    // The list order differs from the outline, which by parent and orderIndex reads First, Kid,
    // Grand, Second.
    EXPECT_EQ(projectToHtml(project("Plan", {second, grand, first, kid})), fixture("page_multi_node.html"));
}

TEST(ProjectToHtml, WrittenNodeByNode)
{
    std::vector<OutlineNode> nodes;
    // Only node 0 is top level, because i is 0 there and picks nullopt; the other five are its
    // children in order 1 to 5. The optional type is spelled out because a string literal and
    // nullopt have no common type for the conditional.
    for (int i = 0; i < 6; ++i)
        nodes.push_back(node("n" + std::to_string(i), i ? std::optional<std::string>("n0") : std::nullopt, i,
                             "Node " + std::to_string(i),
                             R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"body"}]}]})"));
    const Project p = project("P", nodes);
    std::vector<std::string> pieces;
    writeProjectHtml(p, [&](std::string_view piece) { pieces.emplace_back(piece); });
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, projectToHtml(p));
    EXPECT_GE(pieces.size(), nodes.size());
    // Counts pieces, not bodies: if two of the six bodies shared a piece, the count would be five
    // and the test would fail.
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                            [](const std::string& piece) { return piece.find("<p>body</p>") != std::string::npos; }),
              static_cast<long>(nodes.size()))
        << "every piece holds one body at most";
}
