/*
 * Checks by exact text how rich text bodies and whole projects turn into Markdown. The body rules
 * are gathered in a table of JSON inputs and expected outputs, which one test runs through
 * bodyToMarkdown with the case name in the failure trace. The remaining tests cover input that is
 * not a document, the escaping of link destinations, and projects: node order, heading depth,
 * damaged parent links, and output in pieces that must join to the same text as projectToMarkdown.
 */
#include "ui/export/markdown_export.h"

#include "tests/export/export_test_support.h"
#include "tests/support/ui/body_json.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace json = boost::json;
using namespace nivora;
using namespace nivora::exporttest;
using nivora::test::doc;
using nivora::test::item;
using nivora::test::para;
using nivora::test::text;

namespace {

// Both arguments are pasted in as raw JSON. An alignment therefore brings its own quotes, as in
// "\"center\"", while the default is a bare null; blocks is a comma-separated list.
std::string cell(const std::string& blocks, const std::string& alignment = "null")
{
    return R"({"type":"tableCell","attrs":{"alignment":)" + alignment + R"(},"content":[)" + blocks + "]}";
}
// This string and kPng must stay above kBodyCases: globals of one source file that need run-time
// initialisation get it in order of definition, and the table is built from both.
const std::string kBreak = R"({"type":"hardBreak"})";
const std::string kPng = "data:image/png;base64,iVBORw0KGgo=";

// The body is JSON text put together at start-up, hence a std::string; the expected Markdown has
// no final newline, which only a whole project gets.
struct BodyCase {
    const char* name;
    std::string body;
    std::string markdown;
};

// In ordinary literals passed to text(), a doubled backslash leaves one for JSON to read: "a\\t"
// is a, then a tab. Marks are applied in stored order, so strike then italic gives *~~t~~* with
// strike inside. A fence is one backtick longer than the longest run in the code: four inside,
// five outside. Nested lines are indented by two spaces even under "10. ", which is four wide. In
// a table cell the hard break's two spaces stay and its newline becomes a third, hence "x   y".
const std::vector<BodyCase> kBodyCases = {
    {"empty body", doc(para()), ""},
    {"empty results dropped between blocks", doc(para(text("a")) + "," + para() + "," + para(text("b"))), "a\n\nb"},
    {"heading level", doc(R"({"type":"heading","attrs":{"level":3},"content":[)" + text("T") + "]}"), "### T"},
    {"heading without attrs", doc(R"({"type":"heading","content":[)" + text("T") + "]}"), "# T"},
    {"heading level zero", doc(R"({"type":"heading","attrs":{"level":0},"content":[)" + text("T") + "]}"), "# T"},
    {"heading level not a number", doc(R"({"type":"heading","attrs":{"level":"x"},"content":[)" + text("T") + "]}"),
     "# T"},
    {"heading level not clamped", doc(R"({"type":"heading","attrs":{"level":8},"content":[)" + text("T") + "]}"),
     "######## T"},
    {"first stored mark innermost", doc(para(text("t", R"({"type":"strike"},{"type":"italic"})"))), "*~~t~~*"},
    {"marks wrap in stored order", doc(para(text("t", R"({"type":"italic"},{"type":"strike"})"))), "~~*t*~~"},
    {"bold", doc(para(text("t", R"({"type":"bold"})"))), "**t**"},
    {"link then code",
     doc(para(text("t", R"j({"type":"link","attrs":{"href":"https://x.test/a b(c)"}},{"type":"code"})j"))),
     "`[t](https://x.test/a%20b%28c%29)`"},
    {"external link", doc(para(text("t", R"({"type":"externalLink","attrs":{"href":"https://x.test/"}})"))),
     "[t](https://x.test/)"},
    {"link without href left plain",
     doc(para(text("a", R"({"type":"link","attrs":{"href":null}})") + ","
              + text("b", R"({"type":"externalLink","attrs":{"href":""}})") + "," + text("c", R"({"type":"link"})"))),
     "abc"},
    {"marks without a Markdown form",
     doc(para(text("t",
                   R"({"type":"underline"},{"type":"outlineLink","attrs":{"targetNodeId":"n2"}},)"
                   R"({"type":"outlineAnchor","attrs":{"id":"a1"}})"))),
     "t"},
    {"text never escaped", doc(para(text(R"(a*b_[c]`d\\e <f>)"))), R"(a*b_[c]`d\e <f>)"},
    {"hard break", doc(para(text("a") + "," + kBreak + "," + text("b"))), "a  \nb"},
    {"trailing hard break trimmed", doc(para(text("a") + "," + kBreak)), "a"},
    {"white space trimmed, ideographic space too", doc(para(text("\u3000 a\\t")) + "," + para(text(" \\n"))), "a"},
    {"task items",
     doc(R"({"type":"bulletList","content":[)" + item(para(text("done")), "\"checked\"") + ","
         + item(para(text("todo")), "\"unchecked\"") + "," + item(para(text("plain"))) + "]}"),
     "- [x] done\n- [ ] todo\n- plain"},
    {"ordered list start",
     doc(R"({"type":"orderedList","attrs":{"start":3,"type":null},"content":[)" + item(para(text("a"))) + ","
         + item(para(text("b"))) + "]}"),
     "3. a\n4. b"},
    {"ordered list start missing or null",
     doc(R"({"type":"orderedList","content":[)" + item(para(text("a"))) + R"(]},)"
         + R"({"type":"orderedList","attrs":{"start":null},"content":[)" + item(para(text("b"))) + "]}"),
     "1. a\n\n1. b"},
    {"ordered task item",
     doc(R"({"type":"orderedList","attrs":{"start":1},"content":[)" + item(para(text("a")), "\"checked\"") + "]}"),
     "1. [x] a"},
    {"nested list indented two spaces",
     doc(R"({"type":"bulletList","content":[)"
         + item(para(text("a")) + R"(,{"type":"bulletList","content":[)" + item(para(text("b"))) + ","
                + item(para(text("c"))) + "]}")
         + "]}"),
     "- a\n  - b\n  - c"},
    {"two spaces whatever the prefix width",
     doc(R"({"type":"orderedList","attrs":{"start":10},"content":[)"
         + item(para(text("a")) + "," + para() + "," + para(text("b")) + R"(,{"type":"bulletList","content":[)"
                + item(para(text("c")) + "," + para(text("d"))) + "]}")
         + "]}"),
     "10. a\n  b\n  - c\n    d"},
    {"empty list item keeps its prefix",
     doc(R"({"type":"bulletList","content":[)" + item(para()) + "," + item(para(text("x"))) + "]}"), "- \n- x"},
    {"list item outside a list", doc(item(para(text("a")) + "," + para(text("b")))), "a\nb"},
    {"blockquote with heading and paragraph",
     doc(R"({"type":"blockquote","content":[{"type":"heading","attrs":{"level":2},"content":[)" + text("H") + "]},"
         + para(text("p") + "," + kBreak + "," + text("q")) + "]}"),
     "> ## H\n> p  \n> q"},
    {"code block without language",
     doc(R"({"type":"codeBlock","attrs":{"language":"js"},"content":[)" + text("a *b*\\n\\tc") + "]}"),
     "```\na *b*\n\tc\n```"},
    {"code holding a fence gets a longer one", doc(R"({"type":"codeBlock","content":[)" + text("x\\n````\\ny") + "]}"),
     "`````\nx\n````\ny\n`````"},
    {"horizontal rule", doc(para(text("a")) + R"(,{"type":"horizontalRule"})"), "a\n\n---"},
    {"table with alignment line, bars and breaks",
     doc(R"({"type":"table","content":[{"type":"tableRow","content":[)" + cell(para(text("h1")), "\"center\"") + ","
         + cell(para(text("h2")), "\"right\"") + "," + cell(para(text("h3")), "\"left\"") + "," + cell(para(text("h4")))
         + R"(]},{"type":"tableRow","content":[)" + cell(para(text("a|b"))) + ","
         + cell(para(text("x") + "," + kBreak + "," + text("y"))) + ","
         + cell(para(text("p1")) + "," + para(text("p2"))) + "," + cell(para()) + "]}]}"),
     "| h1 | h2 | h3 | h4 |\n| :---: | ---: | :--- | --- |\n| a\\|b | x   y | p1 p2 |  |"},
    {"cell line breaks: CR LF and LF become one space each",
     doc(R"({"type":"table","content":[{"type":"tableRow","content":[)" + cell(para(text("a\\r\\nb\\nc"))) + "]}]}"),
     "| a b c |\n| --- |"},
    {"table without rows", doc(R"({"type":"table"},)" + para(text("x"))), "x"},
    {"pasted image without name", doc(R"({"type":"clipboardImage","attrs":{"src":")" + kPng + R"(","name":""}})"),
     "![](" + kPng + ")"},
    {"image label escaped", doc(R"({"type":"clipboardImage","attrs":{"src":")" + kPng + R"(","name":"a[b]\\c\nd\r"}})"),
     "![a\\[b\\]\\\\c d ](" + kPng + ")"},
    {"inline image: alt, destination escaped",
     doc(para(text("see ") + R"(,{"type":"markdownImage","attrs":{"src":"a b.png","alt":"pic","title":null}})")),
     "see ![pic](a%20b.png)"},
    {"inline image without src gives its label", doc(para(R"({"type":"markdownImage","attrs":{"alt":"only label"}})")),
     "only label"},
    {"unknown type passes children through",
     doc(R"({"type":"mystery","content":[)" + para(text("x")) + "," + para(text("y")) + "]}"), "xy"},
    {"missing text and content read as empty",
     doc(R"({"type":"paragraph","content":[{"type":"text"},{"type":"bold"},{"type":"mystery","content":[)" + text("in")
         + "]}]}"),
     "in"},
};

} // namespace

// Heading levels have a floor but no ceiling: a missing, zero or non-numeric level gives one mark,
// while level 8 gives eight. The HTML export differs, as it stops at h3.
TEST(BodyToMarkdown, Rules)
{
    // Separators depend on the container: blocks of a document are parted by a blank line, those
    // in a list item or quote by a single newline. Blocks with empty output are dropped before
    // joining, so an empty paragraph between a and b leaves "a\n\nb" without extra blank lines.
    for (const BodyCase& c : kBodyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyToMarkdown(json::parse(c.body)), c.markdown);
    }
}

// A null value, an array, and a content member that is a string all give empty text instead of an
// exception.
TEST(BodyToMarkdown, NonDocumentInputNeverFails)
{
    EXPECT_EQ(bodyToMarkdown(json::value()), "");
    EXPECT_EQ(bodyToMarkdown(json::parse(R"([1,"x"])")), "");
    EXPECT_EQ(bodyToMarkdown(json::parse(R"({"type":"doc","content":"nope"})")), "");
    // The doc wrapper is not required: a lone paragraph is converted like any other block.
    EXPECT_EQ(bodyToMarkdown(json::parse(para(text("a")))), "a");
}

TEST(MarkdownDestination, EscapesWhiteSpaceParenthesesAnglesAndBackslash)
{
    // Each character becomes a percent sign and its code in two lowercase hex digits; the opening
    // parenthesis is 0x28, so it turns into %28. An unescaped space or closing parenthesis could
    // end the link destination early.
    EXPECT_EQ(escapeMarkdownDestination(" \t\n\r\f\v()<>\\"), "%20%09%0a%0d%0c%0b%28%29%3c%3e%5c");
    // The percent sign itself is left alone, so an address that already holds %20 is not encoded a
    // second time.
    EXPECT_EQ(escapeMarkdownDestination("https://x.test/a?b=[c]&d#e%20"), "https://x.test/a?b=[c]&d#e%20");
    // Only ASCII white space is encoded; the no-break space and the Japanese letters stay as they
    // are.
    EXPECT_EQ(escapeMarkdownDestination("https://例え.test/\u00a0"), "https://例え.test/\u00a0");
}

TEST(ProjectToMarkdown, MultiNodeProject)
{
    // The body has a level 1 heading of its own. It is written as "# Inner" even though the node's
    // title is at level 2: body headings are not shifted to fit the outline.
    OutlineNode root = node("r", std::nullopt, 0, "Root",
                            R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[)"
                            R"({"type":"text","text":"Inner"}]},{"type":"paragraph","content":[)"
                            R"({"type":"text","text":"body"}]}]})");
    root.icon = "🌱";
    // The space inside a tag becomes a hyphen, giving #two-words, since a space would end the tag.
    root.tags = {"two words", "x"};
    OutlineNode second = node("s", std::nullopt, 1, "Second");
    // An empty icon must leave neither text nor an extra space before the title.
    second.icon = "";
    OutlineNode tie = node("t", std::nullopt, 1, "Tie after Second");
    // The list is deliberately out of order: root comes last and Child B before Child A. The
    // expected text can only come from sorting siblings by orderIndex. Second and tie share order
    // 1 and keep their order in the list.
    std::vector<OutlineNode> nodes = {second, node("c2", "r", 1, "Child B"), tie, node("c1", "r", 0, "Child A"), root};
    // A chain of seven levels below Child A, at depths 4 to 10.
    std::string parent = "c1";
    // A node at level n asks for n + 1 heading marks because the project title takes the first. L5
    // reaches six, Markdown's limit, and L6 to L9 stay at six while still being nested in the
    // outline.
    for (int level = 3; level <= 9; ++level) {
        const std::string id = "d" + std::to_string(level);
        nodes.push_back(node(id, parent, 0, "L" + std::to_string(level)));
        parent = id;
    }
    // An orphan whose parent does not exist is not written.
    nodes.push_back(node("o", "missing", 0, "Orphan"));

    EXPECT_EQ(projectToMarkdown(project("Book", nodes)),
              "# Book\n\n"
              "## 🌱 Root\n\n#two-words #x\n\n# Inner\n\nbody\n\n"
              "### Child A\n\n#### L3\n\n##### L4\n\n###### L5\n\n###### L6\n\n###### L7\n\n###### L8\n\n###### L9\n\n"
              "### Child B\n\n"
              "## Second\n\n"
              "## Tie after Second\n");
}

// Without the project title the node moves up to level 1, and its tags still come between title
// and body.
TEST(ProjectToMarkdown, SingleNodeHasNoProjectTitle)
{
    OutlineNode only = node("n", std::nullopt, 0, "Only",
                            R"({"type":"doc","content":[{"type":"paragraph",)"
                            R"("content":[{"type":"text","text":"x "}]},{"type":"paragraph"}]})");
    only.tags = {"t"};
    // The space after x and the empty last paragraph both disappear, and the text ends in exactly
    // one newline.
    EXPECT_EQ(projectToMarkdown(project("Book", {only})), "# Only\n\n#t\n\nx\n");
    // With no title, the space after the heading mark is white space at the end of the document
    // and is trimmed too, leaving the bare mark.
    EXPECT_EQ(projectToMarkdown(project("Book", {node("n", std::nullopt, 0, "")})), "#\n");
}

// Both nodes have the id x, and B names x as its parent. B is found as a child of A, but a search
// for B's own children by id would find B again, without end. Each node must therefore be written
// once, however often its id matches.
TEST(ProjectToMarkdown, RepeatedIdsDoNotLoop)
{
    // A damaged file: a node lists a node with its own id as parent.
    EXPECT_EQ(projectToMarkdown(project("P", {node("x", std::nullopt, 0, "A"), node("x", "x", 0, "B")})),
              "# P\n\n## A\n\n### B\n");
}

TEST(ProjectToMarkdown, WrittenNodeByNodeAsTheWholeTextReads)
{
    // White space at a piece's end is held back until something follows it: the last title's
    // trailing spaces go, the first's ideographic space stays.
    const std::vector<OutlineNode> nodes = {
        node("a", std::nullopt, 1, "A  "), node("b", std::nullopt, 0, "B\u3000"),
        node("c", "b", 0, "C", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]})")};
    const Project p = project("P", nodes);
    std::vector<std::string> pieces;
    // The pieces arrive in outline order, b, c, a, and not in list order. Each one is copied
    // because the view need not stay valid after the callback returns.
    writeProjectMarkdown(p, [&](std::string_view piece) { pieces.emplace_back(piece); });
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, "# P\n\n## B\u3000\n\n### C\n\nx\n\n## A\n");
    EXPECT_EQ(joined, projectToMarkdown(p));
    EXPECT_GE(pieces.size(), nodes.size()) << "one piece per node at least";
    // Catches a writer that builds the full text first and sends it at the end. The joined text is
    // 29 bytes, the ideographic space taking three, so each piece must be shorter than 14.
    for (const std::string& piece : pieces) EXPECT_LT(piece.size(), joined.size() / 2);
}
