/*
 * Checks the conversion between HTML and the JSON body document in both directions. The read tests
 * feed table rows of HTML and expected JSON through one helper, which parses, verifies that the
 * result is loadable and compares the serialized content as a string, so key order, mark order and
 * text merging all count. The write tests go from JSON to one exact HTML string. The round-trip
 * test joins the two, writing a body and reading it back under both whitespace settings. A last
 * test nests elements far deeper than the reader keeps and checks what survives.
 */
#include "ui/body/body_document.h"
#include "ui/body/body_html_read.h"
#include "ui/body/body_html_write.h"
#include "ui/body/body_schema.h"
#include "tests/support/ui/body_json.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;
using test::item;
using test::para;
using test::text;

// Exact mark and element texts, as the canonical writer produces them.
std::string
link(std::string_view href,
     std::string_view rest = R"("target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null)")
{
    // Both arguments are spliced in as they are, so they must already be valid inside JSON: href
    // without quotes or backslashes that need escaping, rest as a comma-separated list of members.
    // The default rest holds the values the reader gives a link whose element has just an href; a
    // test that sets those attributes passes its own rest, keeping the order target, rel, class,
    // title.
    return R"({"type":"link","attrs":{"href":")" + std::string(href) + R"(",)" + std::string(rest) + "}}";
}
// Callers join these constants with commas to form a marks list. Since the comparison is textual,
// expected lists must follow the order link, bold, italic, strike, underline, while code stands
// alone.
const std::string bold = R"({"type":"bold"})";
const std::string code = R"({"type":"code"})";
const std::string italic = R"({"type":"italic"})";
const std::string strike = R"({"type":"strike"})";
const std::string underline = R"({"type":"underline"})";

// Returns the content array as compact JSON, without the enclosing doc object. The loadability
// check is non-fatal, so a body that fails it is reported together with its HTML and the caller's
// comparison still runs.
std::string read(std::string_view html, bool keepWhitespace = false)
{
    // The parser hands back a whole doc node; at("content") below throws if that member is absent,
    // so even empty input has to produce a content array.
    const json::value body = parseBodyHtml(html, {.keepWhitespace = keepWhitespace});
    EXPECT_TRUE(checkBodyLoadable(body).ok()) << html;
    return json::serialize(body.at("content"));
}

// One read case. The expected text includes the outer square brackets, unlike the content strings
// of the write tests, which are wrapped in a doc later.
struct ReadRow {
    std::string html;
    std::string expected; // the doc's content
};

// The whitespace setting applies to the whole table, so cases that need whitespace kept go in a
// separate call. A mismatch does not stop the loop, and the HTML printed with it tells which row
// failed.
void expectReads(const std::vector<ReadRow>& rows, bool keepWhitespace = false)
{
    for (const ReadRow& row : rows) EXPECT_EQ(read(row.html, keepWhitespace), row.expected) << row.html;
}

// Nesting order in the HTML has no effect on mark order: a link inside strong still comes out as
// link, then bold. Code removes the other marks from its text whether it is the inner or the outer
// element, and this includes a surrounding link.
TEST(BodyHtmlRead, MarksStandInSchemaOrderAndCodeExcludesTheRest)
{
    // Styles count as well as elements. Weights 700 and 600 give bold and 450 does not, so the
    // three spans become bold "ab" and plain "c", the first two merging because their marks are
    // equal. A normal weight or style switches a mark off, on the element itself or on a span
    // inside it. Both del and strike map to the strike mark, as does line-through, and a repeated
    // strong adds no second bold.
    expectReads({
        {R"(<p>a <strong><a href="https://x.example/">b</a></strong></p>)",
         "[" + para(text("a ") + "," + text("b", link("https://x.example/") + "," + bold)) + "]"},
        {R"(<p><u><s><em><b>x</b></em></s></u></p>)",
         "[" + para(text("x", bold + "," + italic + "," + strike + "," + underline)) + "]"},
        {R"(<p><strong>x<code>y</code></strong></p>)", "[" + para(text("x", bold) + "," + text("y", code)) + "]"},
        {R"(<p><code><strong><em>z</em></strong></code></p>)", "[" + para(text("z", code)) + "]"},
        {R"(<p><a href="https://e.example/"><code>k</code></a></p>)", "[" + para(text("k", code)) + "]"},
        {R"(<p><span style="font-weight:700">a</span><span style="font-weight: 600 !important">b</span><span style="font-weight:450">c</span></p>)",
         "[" + para(text("ab", bold) + "," + text("c")) + "]"},
        {R"(<p><b style="font-weight:normal">n</b><strong><span style="font-weight:400">m</span></strong></p>)",
         "[" + para(text("nm")) + "]"},
        {R"(<p><i style="font-style:normal">i</i><em><span style="font-style: normal">j</span></em><span style="font-style:italic">k</span></p>)",
         "[" + para(text("ij") + "," + text("k", italic)) + "]"},
        {R"(<p><span style="text-decoration: underline line-through">d</span><del>e</del><strike>f</strike></p>)",
         "[" + para(text("d", strike + "," + underline) + "," + text("ef", strike)) + "]"},
        {R"(<p><strong>b<strong>c</strong></strong></p>)", "[" + para(text("bc", bold)) + "]"},
    });
}

// An anchor element can turn into a link, an outlineLink, an outlineAnchor or plain text. A usable
// href wins over the node-link attributes and over an id; the other forms come into play when
// there is none.
TEST(BodyHtmlRead, AnchorElementsFollowTheRulePrecedence)
{
    // The element in the test gives just the node id, so the two remaining attributes are expected
    // as empty strings, not null.
    const std::string nodeLink
        = R"({"type":"outlineLink","attrs":{"targetNodeId":"n1","targetAnchorId":"","targetText":""}})";
    expectReads({
        {R"(<p><a href="https://e.example/a" data-nivora-external-link="true">w</a></p>)",
         "[" + para(text("w", link("https://e.example/a"))) + "]"},
        {R"(<p><a href="HTTP://E.example">u</a></p>)", "[" + para(text("u", link("HTTP://E.example"))) + "]"},
        {R"(<p><a href="/x" title="T" target="_self" class="c" rel="r">r</a></p>)",
         "[" + para(text("r", link("/x", R"("target":"_self","rel":"r","class":"c","title":"T")"))) + "]"},
        {R"x(<p><a href="javascript:alert(1)">j</a><a href="">e</a><a>n</a></p>)x", "[" + para(text("jen")) + "]"},
        {R"(<p><a id="intro">I</a></p>)",
         "[" + para(text("I", R"({"type":"outlineAnchor","attrs":{"id":"intro"}})")) + "]"},
        {R"(<p><a id="intro" href="">I</a></p>)", "[" + para(text("I")) + "]"},
        {R"(<p><span data-nivora-anchor="true" data-anchor-id="s1">s</span></p>)",
         "[" + para(text("s", R"({"type":"outlineAnchor","attrs":{"id":"s1"}})")) + "]"},
        {R"(<p><a data-nivora-node-link="true" data-target-node-id="n1" class="outline-node-link">n</a></p>)",
         "[" + para(text("n", nodeLink)) + "]"},
        {R"(<p><a data-nivora-node-link="true" data-target-node-id="n1" href="https://e.example/" id="x">n</a></p>)",
         "[" + para(text("n", link("https://e.example/"))) + "]"},
    });
}

// Two image nodes are involved: markdownImage is inline and gets a paragraph around it when it
// stands alone, while clipboardImage is a block of its own, made from a figure that carries the
// clipboard attribute.
TEST(BodyHtmlRead, ImagesAndFigures)
{
    // The source comes from data-image-src on the figure, not from the img inside it, which is why
    // "ignored.png" appears nowhere here.
    const std::string figure
        = R"({"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AA==","mimeType":"image/png","size":1234,"width":320,"originalWidth":800,"originalHeight":600,"imageId":"id-1","name":"cat.png","linkHref":"https://e.example/","targetNodeId":"","targetAnchorId":""}})";
    // The fallback result: without data attributes on the figure, src is taken from the nested
    // img, even through a div, and the MIME type from that data URL. An unparsable size becomes 0,
    // whereas a width of "0" or an original width of "x" becomes null, so two different rows
    // expect this same node.
    const std::string bare
        = R"({"type":"clipboardImage","attrs":{"src":"data:image/jpeg;base64,BB==","mimeType":"image/jpeg","size":0,"width":null,"originalWidth":null,"originalHeight":null,"imageId":"","name":"","linkHref":"","targetNodeId":"","targetAnchorId":""}})";
    // An img with an ftp source, an SVG data URL or no src at all disappears, but one with an
    // empty src stays as an image. Marks around an image are kept on the node, as the bold case
    // shows.
    expectReads({
        {R"(<p><img src="ftp://x.example/a.png">x<img src="data:image/svg+xml;base64,AAAA"><img></p>)",
         "[" + para(text("x")) + "]"},
        {R"(<p><img src=""></p>)",
         "[" + para(R"({"type":"markdownImage","attrs":{"src":"","alt":"","title":null}})") + "]"},
        {R"(<img src="img/a.png" alt="A" title="T">)",
         "[" + para(R"({"type":"markdownImage","attrs":{"src":"img/a.png","alt":"A","title":"T"}})") + "]"},
        {R"(<p><strong><img src="https://e.example/a.png"></strong></p>)",
         "["
             + para(
                 R"({"type":"markdownImage","attrs":{"src":"https://e.example/a.png","alt":"","title":null},"marks":[{"type":"bold"}]})")
             + "]"},
        {R"(<figure class="clipboard-image-block" data-nivora-clipboard-image="true" data-image-src="data:image/png;base64,AA==" data-image-mime="image/png" data-image-size="1234" data-image-width="320" data-image-original-width="800" data-image-original-height="600" data-image-id="id-1" data-image-name="cat.png" data-image-link-href="https://e.example/" data-target-node-id="" data-target-anchor-id=""><img src="ignored.png" alt=""></figure>)",
         "[" + figure + "]"},
        {R"(<p>a</p><figure data-nivora-clipboard-image><div><img src="data:image/jpeg;base64,BB=="></div></figure>)",
         "[" + para(text("a")) + "," + bare + "]"},
        {R"(<figure data-nivora-clipboard-image data-image-size="abc" data-image-width="0" data-image-original-width="x"><img src="data:image/jpeg;base64,BB=="></figure>)",
         "[" + bare + "]"},
        // A figure without the image attribute is an ordinary block holding its content.
        {R"(<figure><img src="a.png"><figcaption>Cap</figcaption></figure>)",
         "[" + para(R"({"type":"markdownImage","attrs":{"src":"a.png","alt":"","title":null}})") + ","
             + para(text("Cap")) + "]"},
    });
}

// Covers the start number and numbering type of ordered lists and the task state of items. The
// type attribute and the list-style-type property both lead to the same one-letter codes.
TEST(BodyHtmlRead, ListAttributes)
{
    // An item without a task state. It also serves as the expected result for
    // data-nivora-task="yes", because a value other than checked or unchecked is dropped.
    const std::string a = item(para(text("a")));
    // The start value is read like a leading integer: " -2x" skips the space, stops at the x and
    // gives -2, while "x" has no digits and falls back to 1. A style on the list takes precedence
    // over one on its item, so decimal on the ol hides lower-alpha on the li and the type stays
    // null; with no style on the ol, the item's lower-latin gives "a".
    expectReads({
        {R"(<ol start="3"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":3,"type":null},"content":[)" + a + "]}]"},
        {R"(<ol><li>a</li></ol>)", R"([{"type":"orderedList","attrs":{"start":1,"type":null},"content":[)" + a + "]}]"},
        {R"(<ol start="x"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":null},"content":[)" + a + "]}]"},
        {R"(<ol start=" -2x"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":-2,"type":null},"content":[)" + a + "]}]"},
        {R"(<ol type="a"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":"a"},"content":[)" + a + "]}]"},
        {R"(<ol style="list-style-type: upper-roman"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":"I"},"content":[)" + a + "]}]"},
        {R"(<ol style="list-style-type:decimal"><li style="list-style-type:lower-alpha">a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":null},"content":[)" + a + "]}]"},
        {R"(<ol><li style="list-style-type:lower-latin">a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":"a"},"content":[)" + a + "]}]"},
        {R"(<ol style="list-style-type:lower-roman"><li>a</li></ol>)",
         R"([{"type":"orderedList","attrs":{"start":1,"type":"i"},"content":[)" + a + "]}]"},
        {R"(<ul><li data-nivora-task="checked">a</li><li data-nivora-task="unchecked">a</li><li data-nivora-task="yes">a</li></ul>)",
         R"([{"type":"bulletList","content":[)" + item(para(text("a")), R"("checked")") + ","
             + item(para(text("a")), R"("unchecked")") + "," + a + "]}]"},
    });
}

// Whitespace inside pre survives although these rows run in collapsing mode. Marks, links and
// images within the block vanish, and the remaining pieces join into one text node, as in "pqr".
TEST(BodyHtmlRead, CodeBlocksKeepTheirTextAndDropMarks)
{
    // The language is picked out of the class list by its "language-" prefix, so "x language-js y"
    // gives js, and it may sit on a span as well as on code. A bare "language-" gives null. A br
    // turns into a newline, and an empty pre yields a node with no content member at all.
    expectReads({
        {"<pre><code class=\"x language-js y\">  a\n\tb  </code></pre>",
         R"([{"type":"codeBlock","attrs":{"language":"js"},"content":[{"type":"text","text":"  a\n\tb  "}]}])"},
        {"<pre><code class=\"language-\">x</code></pre><pre>y<br>z</pre><pre></pre>",
         R"([{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"x"}]},)"
         R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"y\nz"}]},)"
         R"({"type":"codeBlock","attrs":{"language":null}}])"},
        {"<pre><span class=\"language-py\">p</span><strong>q</strong><img src=\"a.png\"><a href=\"/x\">r</a></pre>",
         R"([{"type":"codeBlock","attrs":{"language":"py"},"content":[{"type":"text","text":"pqr"}]}])"},
    });
}

// Header cells and data cells end up as the same tableCell type, and thead and tbody leave no
// trace beyond the order of their rows.
TEST(BodyHtmlRead, TableCellsTakeTheirAlignment)
{
    // The alignment argument is raw JSON, so callers pass null bare and names with their quotes.
    // An empty value builds a paragraph without a text node.
    const auto cell = [](std::string_view alignment, std::string_view value) {
        return R"({"type":"tableCell","attrs":{"alignment":)" + std::string(alignment) + R"(},"content":[)"
            + para(value.empty() ? std::string() : text(value)) + "]}";
    };
    // Left out or unsupported alignments such as justify become null. The property name and its
    // value match regardless of case, so "TEXT-ALIGN:Right" is stored as "right".
    expectReads({
        {R"(<table><tr><th style="text-align: center">h</th><td style="text-align:justify">d</td><td style="TEXT-ALIGN:Right">r</td><td></td></tr></table>)",
         R"([{"type":"table","content":[{"type":"tableRow","content":[)" + cell(R"("center")", "h") + ","
             + cell("null", "d") + "," + cell(R"("right")", "r") + "," + cell("null", "") + "]}]}]"},
        {R"(<table><thead><tr><td>x</td></tr></thead><tbody><tr><td>y</td></tr></tbody></table>)",
         R"([{"type":"table","content":[{"type":"tableRow","content":[)" + cell("null", "x")
             + R"(]},{"type":"tableRow","content":[)" + cell("null", "y") + "]}]}]"},
    });
}

// Elements such as div, section or dt have no node of their own, yet they still separate text:
// "one<div>two</div>three" makes three paragraphs. Inline elements such as span do not separate.
TEST(BodyHtmlRead, BlocksWithoutRulesEndTheTextBlockAndIgnoredElementsGiveNothing)
{
    // A heading is the exception: the div inside h2 does not split it, and the text joins into
    // "xy". Script content vanishes without breaking the paragraph around it, so "a" and "b" merge
    // into "ab". The space between a span and a following div is trimmed as trailing whitespace.
    expectReads({
        {"<div>one</div><div>two</div>", "[" + para(text("one")) + "," + para(text("two")) + "]"},
        {"one<div>two</div>three", "[" + para(text("one")) + "," + para(text("two")) + "," + para(text("three")) + "]"},
        {"<section><article>a</article><aside>b</aside></section><dl><dt>t</dt><dd>d</dd></dl>",
         "[" + para(text("a")) + "," + para(text("b")) + "," + para(text("t")) + "," + para(text("d")) + "]"},
        {"<span>a</span><span>b</span>", "[" + para(text("ab")) + "]"},
        {"<div><span>a</span> <div>b</div></div>", "[" + para(text("a")) + "," + para(text("b")) + "]"},
        {"<h2><div>x</div>y</h2>", R"([{"type":"heading","attrs":{"level":2},"content":[)" + text("xy") + "]}]"},
        {"<html><head><title>T</title><style>p{}</style></head><body><p>a<script>x()</script>b</p>"
         "<noscript>n</noscript><template>t</template><object>o</object></body></html>",
         "[" + para(text("ab")) + "]"},
    });
}

// The schema requires certain children, and the reader supplies them: an empty doc or blockquote
// gets a paragraph, an empty list an item, and an empty table a row, a cell and a paragraph.
TEST(BodyHtmlRead, StrayContentIsWrappedAndEmptyContainersFilled)
{
    const std::string bulletOfEmpty = R"({"type":"bulletList","content":[)" + item(para()) + "]}";
    // A list item starts with a paragraph, so an h2 inside an li is preceded by an empty one.
    // Stray text in a list becomes its own item, and a caption becomes a row of its own. A list
    // inside a heading ends the heading and follows it. In the last row hr closes the open p, so
    // "b" is loose text and the leftover end tag creates the final empty paragraph, as HTML
    // parsing prescribes.
    expectReads({
        {"hello", "[" + para(text("hello")) + "]"},
        {"", "[" + para() + "]"},
        {"<p></p>", "[" + para() + "]"},
        {"<blockquote></blockquote><ul></ul>",
         R"([{"type":"blockquote","content":[)" + para() + "]}," + bulletOfEmpty + "]"},
        {"<table></table>",
         R"([{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[)"
             + para() + "]}]}]}]"},
        {"<blockquote>q<p>p</p></blockquote>",
         R"([{"type":"blockquote","content":[)" + para(text("q")) + "," + para(text("p")) + "]}]"},
        {"<ul><li><h2>x</h2></li></ul>",
         R"([{"type":"bulletList","content":[)"
             + item(para() + R"(,{"type":"heading","attrs":{"level":2},"content":[)" + text("x") + "]}") + "]}]"},
        {"<ul>stray<li>b</li></ul>",
         R"([{"type":"bulletList","content":[)" + item(para(text("stray"))) + "," + item(para(text("b"))) + "]}]"},
        {"<ul><li>a<ul><li>b</li></ul>c</li></ul>",
         R"([{"type":"bulletList","content":[)"
             + item(para(text("a")) + R"(,{"type":"bulletList","content":[)" + item(para(text("b"))) + "]},"
                    + para(text("c")))
             + "]}]"},
        {"<h3>a<ul><li>b</li></ul></h3>",
         R"([{"type":"heading","attrs":{"level":3},"content":[)" + text("a") + R"(]},{"type":"bulletList","content":[)"
             + item(para(text("b"))) + "]}]"},
        {"<table><caption>c</caption><tr><td>d</td></tr></table>",
         R"([{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[)"
             + para(text("c"))
             + R"(]}]},{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[)"
             + para(text("d")) + "]}]}]}]"},
        // Content misplaced in a table is moved in front of it, as a browser does.
        {"<table><tr><td>a</td><li>x</li></tr></table>",
         R"([{"type":"bulletList","content":[)" + item(para(text("x")))
             + R"(]},{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[)"
             + para(text("a")) + "]}]}]}]"},
        {"<li>loose</li>", R"([{"type":"bulletList","content":[)" + item(para(text("loose"))) + "]}]"},
        {"<h7>x</h7><h6>y</h6>",
         "[" + para(text("x")) + R"(,{"type":"heading","attrs":{"level":6},"content":[)" + text("y") + "]}]"},
        {"<p>a<hr>b</p>",
         "[" + para(text("a")) + R"(,{"type":"horizontalRule"},)" + para(text("b")) + "," + para() + "]"},
    });
}

// Markup with ul or ol as a direct child of a list, not wrapped in an li, is common in pasted
// content. The inner list is appended to the item before it, so "a" ends up holding the list with
// "b".
TEST(BodyHtmlRead, AListDirectlyInsideAListNestsUnderThePrecedingItem)
{
    const auto bullets = [](const std::string& items) { return R"({"type":"bulletList","content":[)" + items + "]}"; };
    // The attributes are those of an ol without start or type, which holds for the ordered lists
    // in these rows.
    const auto numbers = [](const std::string& items) {
        return R"({"type":"orderedList","attrs":{"start":1,"type":null},"content":[)" + items + "]}";
    };
    const auto leaf = [](const char* value) { return item(para(text(value))); };
    expectReads({
        {"<ul><li>a</li><ul><li>b</li></ul></ul>",
         "[" + bullets(item(para(text("a")) + "," + bullets(leaf("b")))) + "]"},
        {"<ol><li>a</li><ol><li>b</li></ol><li>c</li></ol>",
         "[" + numbers(item(para(text("a")) + "," + numbers(leaf("b"))) + "," + leaf("c")) + "]"},
        // Three levels, and a list after an item that already holds one.
        {"<ul><li>a</li><ul><li>b</li><ol><li>c</li></ol></ul><ul><li>d</li></ul></ul>",
         "["
             + bullets(item(para(text("a")) + "," + bullets(item(para(text("b")) + "," + numbers(leaf("c")))) + ","
                            + bullets(leaf("d"))))
             + "]"},
        // The item keeps its attributes and its other blocks.
        {R"(<ul><li data-nivora-task="checked"><p>a</p><p>x</p></li><ul><li>b</li></ul></ul>)",
         "[" + bullets(item(para(text("a")) + "," + para(text("x")) + "," + bullets(leaf("b")), R"("checked")")) + "]"},
        // Nothing to nest under: an item of its own, with an empty first paragraph.
        {"<ul><ul><li>b</li></ul><li>c</li></ul>",
         "[" + bullets(item(para() + "," + bullets(leaf("b"))) + "," + leaf("c")) + "]"},
    });
}

// The two tables share some input, so the same HTML can be compared with and without collapsing.
TEST(BodyHtmlRead, WhiteSpaceCollapsesUnlessKept)
{
    // Runs shrink to one space and the edges of a text block are trimmed. At a mark boundary the
    // first space wins: "a <strong> b" gives "a " and bold "b", but "a<strong> b" keeps the space
    // inside the bold text. A space after a br is dropped, and so is whitespace-only text
    // containing a newline. The non-breaking space does not collapse.
    expectReads({
        {"<p>  a \n\t b  </p>", "[" + para(text("a b")) + "]"},
        {"<p>a<strong> b</strong></p>", "[" + para(text("a") + "," + text(" b", bold)) + "]"},
        {"<p>a <strong> b </strong> </p>", "[" + para(text("a ") + "," + text("b", bold)) + "]"},
        {"<p>a<br> b</p>", "[" + para(text("a") + R"(,{"type":"hardBreak"},)" + text("b")) + "]"},
        {"<p>a</p>\n    <p>b</p>", "[" + para(text("a")) + "," + para(text("b")) + "]"},
        {"<p>x<span>\n</span>y</p>", "[" + para(text("xy")) + "]"},
        {"<p>x&nbsp; y</p>", "[" + para(text("x\u00a0 y")) + "]"},
    });
    // With whitespace kept, a whitespace-only text node is still dropped if it contains a newline,
    // which removes indentation between blocks, but a single space between two paragraphs becomes
    // a paragraph of its own. Carriage returns written as character references turn into newlines,
    // and a CR LF pair into just one. The parser itself swallows the first newline after pre, so
    // "\n\nline" keeps one.
    expectReads(
        {
            {"<p>  a \n\t b  </p>", "[" + para(text("  a \\n\\t b  ")) + "]"},
            {"<p>a&#13;b&#13;\nc</p>", "[" + para(text("a\\nb\\nc")) + "]"},
            {"<p>a</p>\n<p>b</p>\n  <p>c</p>",
             "[" + para(text("a")) + "," + para(text("b")) + "," + para(text("c")) + "]"},
            {"<p>x<span>\n</span>y<span>\n \t</span>z</p>", "[" + para(text("xyz")) + "]"},
            {"<p>a</p> <p>b</p>", "[" + para(text("a")) + "," + para(text(" ")) + "," + para(text("b")) + "]"},
            {"<pre>\n\nline</pre>",
             R"([{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"\nline"}]}])"},
        },
        true);
}

// Marks are written in a fixed nesting whatever their order in the JSON: underline followed by
// bold still gives strong outside u. Neighbouring texts with the same link share one a element.
TEST(BodyHtmlWrite, ElementsAndMarksHaveOneHtmlForm)
{
    struct Row {
        std::string content;
        std::string html;
    };
    const std::vector<Row> rows = {
        {para(text("a", link("https://x.example/") + "," + bold) + "," + text("b", link("https://x.example/")) + ","
              + text("c")),
         R"(<p><a href="https://x.example/" target="_blank" rel="noopener noreferrer nofollow"><strong>a</strong>b</a>c</p>)"},
        {para(text("x", R"({"type":"underline"},{"type":"bold"})") + "," + text("y", italic)),
         "<p><strong><u>x</u></strong><em>y</em></p>"},
        {para(text("k", code) + "," + text("s", strike)), "<p><code>k</code><s>s</s></p>"},
        {para(text("<&>\\\"")), "<p>&lt;&amp;&gt;\"</p>"},
        {para(text("t", link("javascript:alert(1)", R"("target":null,"rel":null,"class":"c","title":"T\"")"))),
         R"(<p><a href="" class="c" title="T&quot;">t</a></p>)"},
        {para(text("n", R"({"type":"link","attrs":{"href":null}})")),
         R"(<p><a target="_blank" rel="noopener noreferrer nofollow">n</a></p>)"},
        {para(text("e", R"({"type":"externalLink","attrs":{"href":"HTTPS://E.Example"}})")),
         R"(<p><a data-nivora-external-link="true" href="https://e.example/" rel="noopener noreferrer" class="external-link">e</a></p>)"},
        {para(text("e", R"({"type":"externalLink","attrs":{"href":"mailto:x@e.example"}})")),
         R"(<p><a data-nivora-external-link="true" rel="noopener noreferrer" class="external-link">e</a></p>)"},
        {para(
             text("o", R"({"type":"outlineLink","attrs":{"targetNodeId":null,"targetAnchorId":"a","targetText":""}})")),
         R"(<p><a data-nivora-node-link="true" data-target-anchor-id="a" data-target-text="" class="outline-node-link">o</a></p>)"},
        {para(text("i", R"({"type":"outlineAnchor","attrs":{"id":"intro"}})")),
         R"(<p><span id="intro" data-nivora-anchor="true" data-anchor-id="intro">i</span></p>)"},
        {R"({"type":"heading","attrs":{"level":9}},{"type":"heading","attrs":{"level":4}})", "<h1></h1><h4></h4>"},
        {R"({"type":"orderedList","attrs":{"start":3,"type":"a"},"content":[)" + item(para(), R"("checked")") + "]}",
         R"(<ol start="3" type="a"><li data-nivora-task="checked"><p></p></li></ol>)"},
        {R"({"type":"orderedList","attrs":{"start":1,"type":"1"},"content":[)" + item(para()) + "]}",
         "<ol><li><p></p></li></ol>"},
        {R"({"type":"codeBlock","attrs":{"language":"c++"},"content":[{"type":"text","text":"a<b\n"}]},{"type":"codeBlock"})",
         R"(<pre><code class="language-c++">a&lt;b)"
         "\n"
         R"(</code></pre><pre><code></code></pre>)"},
        {R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":"right"},"content":[)"
             + para() + R"(]},{"type":"tableCell","content":[)" + para() + "]}]}]}",
         R"(<table><tr><td style="text-align:right"><p></p></td><td><p></p></td></tr></table>)"},
        {R"({"type":"blockquote","content":[{"type":"horizontalRule"}]})", "<blockquote><hr></blockquote>"},
        {para(
             R"({"type":"text","text":"a"},{"type":"hardBreak"},{"type":"markdownImage","attrs":{"src":"javascript:x","alt":"A"}},{"type":"markdownImage","attrs":{"src":"b.png","title":"T"}})"),
         R"(<p>a<br><img alt="A" loading="lazy" referrerpolicy="no-referrer"><img src="b.png" alt="" title="T" loading="lazy" referrerpolicy="no-referrer"></p>)"},
        {R"({"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AA==","mimeType":"image/png","size":12,"originalWidth":80,"name":"a\"b"}})",
         R"(<figure class="clipboard-image-block" data-nivora-clipboard-image="true" data-image-src="data:image/png;base64,AA==" data-image-mime="image/png" data-image-size="12" data-image-original-width="80" data-image-id="" data-image-name="a&quot;b" data-image-link-href="" data-target-node-id="" data-target-anchor-id=""><img src="data:image/png;base64,AA==" alt="" loading="lazy"></figure>)"},
    };
    for (const Row& row : rows) {
        // The row content is wrapped in a doc here and goes to the writer without a loadability
        // check, so rows may hold missing or out-of-range attributes.
        const json::value body = json::parse(R"({"type":"doc","content":[)" + row.content + "]}");
        EXPECT_EQ(writeBodyHtml(body), row.html) << row.content;
    }
    // An inline fragment (a copied part of one paragraph).
    const json::value fragment = json::parse("[" + text("a", bold) + "," + text("b") + "]");
    // The span below points into this array, so the parsed fragment has to stay alive until the
    // writer returns.
    const json::array& pieces = fragment.get_array();
    // Passing a span of nodes instead of a doc writes just those nodes, with no paragraph element
    // around them.
    EXPECT_EQ(writeBodyHtml(std::span<const json::value>(pieces.data(), pieces.size())), "<strong>a</strong>b");
}

// The bodies must already be in the form the reader produces: marks in schema order, attributes
// complete, equal neighbours merged. A body that is loadable but spelled differently could come
// back changed and fail here.
TEST(BodyHtmlRoundTrip, EveryValidBodyReadsBackAsItself)
{
    const std::string nodeLink
        = R"({"type":"outlineLink","attrs":{"targetNodeId":"n1","targetAnchorId":"a1","targetText":""}})";
    const std::string anchor = R"({"type":"outlineAnchor","attrs":{"id":"a1"}})";
    const std::string image
        = R"({"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AA==","mimeType":"image/png","size":1234,"width":null,"originalWidth":800,"originalHeight":600,"imageId":"0b6c","name":"cat.png","linkHref":"","targetNodeId":"n2","targetAnchorId":"a2"}})";
    // These strings are comma-separated block nodes without outer brackets. Between them they
    // cover nested lists with task states, code with double spaces and tabs, an image inside a
    // table cell and an image with an empty src.
    const std::vector<std::string> bodies = {
        para(),
        para(text("plain")) + "," + para() + "," + para(text("after")),
        R"({"type":"heading","attrs":{"level":1},"content":[)" + text("h1")
            + R"(]},{"type":"heading","attrs":{"level":6},"content":[)" + text("h6", italic) + "]}",
        para(text("a", link("https://x.example/") + "," + bold) + "," + text("b", link("https://x.example/")) + ","
             + text("c", code) + "," + text("d", bold + "," + italic + "," + strike + "," + underline) + ","
             + text("n", nodeLink) + "," + text("Intro", anchor + "") + R"(,{"type":"hardBreak"},)" + text("e")),
        para(text("r", link("/rel", R"("target":"_self","rel":"r","class":"c","title":"T")"))),
        para(
            R"({"type":"markdownImage","attrs":{"src":"img/a.png","alt":"A","title":"T"},"marks":[{"type":"bold"}]},{"type":"markdownImage","attrs":{"src":"","alt":"","title":null}})"),
        R"({"type":"blockquote","content":[)" + para(text("q")) + R"(,{"type":"bulletList","content":[)"
            + item(para(text("a")) + R"(,{"type":"orderedList","attrs":{"start":3,"type":"i"},"content":[)"
                   + item(para(text("b")), R"("checked")") + "]}")
            + "," + item(para(), R"("unchecked")") + "]}]}",
        R"({"type":"codeBlock","attrs":{"language":"cpp"},"content":[{"type":"text","text":"int a;\n\tif (a <  b) {}\n"}]},{"type":"codeBlock","attrs":{"language":null}})",
        R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":"center"},"content":[)"
            + para(text("h", bold)) + R"(]},{"type":"tableCell","attrs":{"alignment":null},"content":[)" + para() + ","
            + image + R"(]}]}]},{"type":"horizontalRule"})",
        image + "," + para(text("x")),
    };
    for (const std::string& content : bodies) {
        const json::value body = json::parse(R"({"type":"doc","content":[)" + content + "]}");
        // This check is fatal, unlike the one in read(): an unloadable sample is a mistake in the
        // table, and comparing its round trip would tell nothing.
        ASSERT_TRUE(checkBodyLoadable(body).ok()) << content;
        const std::string html = writeBodyHtml(body);
        // Both settings must give the same body. That works because the writer puts no whitespace
        // between blocks, and the sample text outside code has no runs or edges that collapsing
        // would alter.
        for (bool keep : {false, true}) {
            EXPECT_EQ(serializeBody(parseBodyHtml(html, {.keepWhitespace = keep})), serializeBody(body))
                << html << " keep=" << keep;
        }
    }
}

} // namespace
} // namespace nivora

namespace nivora {
namespace {

// Guards the reader's depth limit: nesting beyond it is flattened, but the text inside must still
// arrive and the result must remain loadable.
TEST(BodyHtmlRead, DeepNestingIsCappedButKeepsTheText)
{
    std::string html;
    // The 300 pairs are never closed; the HTML parser closes them at the end of the input.
    for (int i = 0; i < 300; ++i) html += "<blockquote><em>";
    html += "x<div>y</div>";
    const json::value body = parseBodyHtml(html);
    EXPECT_TRUE(checkBodyLoadable(body).ok());
    int depth = 0;
    const json::value* node = &body;
    // Follows the last child at each level down to a node with no content, which is the text node.
    // The pointer refers to nodes inside body, so body must not change during the walk.
    while (!contentOf(*node).empty()) {
        node = &contentOf(*node).back();
        ++depth;
    }
    // The count covers the steps from the doc down to and including the text node, far fewer than
    // the 300 quotes opened.
    EXPECT_EQ(depth, 101);
    EXPECT_EQ(textOf(*node), "y");
    // Hundreds of nested em elements still leave a single italic mark, also on text below the
    // level where nesting stops.
    EXPECT_EQ(json::serialize(node->at("marks")), R"([{"type":"italic"}])");
    // The top of the document keeps its structure: the outermost quote is still there as the first
    // block.
    const json::value& before = contentOf(body).front();
    EXPECT_EQ(nodeType(before), "blockquote");
}

} // namespace
} // namespace nivora
