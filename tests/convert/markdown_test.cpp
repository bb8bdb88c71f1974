/*
 * Checks how Markdown text becomes HTML and JSON note bodies, how broken tables are repaired
 * beforehand, and how Markdown is told apart from plain text. Most tests run a table of cases
 * through one function and compare the whole result, so a moved line feed or a changed attribute
 * order fails. The checks in the loops are EXPECTs that print the case's name or input, so one
 * failing case does not hide the next. Broken tables are passed both to the repair alone and to
 * the whole conversion.
 */
#include "ui/convert/markdown.h"
#include "ui/convert/markdown_tables.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;

// Pins down how refused addresses come out, which depends on the construct. An inline link keeps
// its anchor with an empty href, an autolink stays literal text with its brackets, and a refused
// reference definition defines nothing, so both its line and its use remain as text. For data
// addresses the type matters: image/png passes as a picture, text/html is refused as a link.
TEST(MarkdownHtml, DialectCases)
{
    struct Case {
        const char* name;
        const char* markdown;
        const char* html;
    };
    // Non-ASCII letters are encoded by their place in the address: the host bücher.example becomes
    // xn--bcher-kva.example, while ü in the query becomes %C3%BC and the visible link text stays
    // as written. A task marker needs a bullet item and text after it, so "- [ ]" alone and "3.
    // [x] a" both keep their brackets.
    const Case cases[] = {
        {"raw html stays literal", "a <b>x</b>", "<p>a &lt;b&gt;x&lt;/b&gt;</p>\n"},
        {"no bare-address links", "see https://example.com", "<p>see https://example.com</p>\n"},
        {"angle-bracket link", "<https://example.com/a b>", "<p>&lt;https://example.com/a b&gt;</p>\n"},
        {"angle-bracket link ok", "<https://example.com/ä>",
         "<p><a href=\"https://example.com/%C3%A4\">https://example.com/ä</a></p>\n"},
        {"e-mail autolink", "<me@example.com>", "<p><a href=\"mailto:me@example.com\">me@example.com</a></p>\n"},
        {"refused inline link keeps text", "[x](javascript:alert(1))", "<p><a href=\"\">x</a></p>\n"},
        {"refused autolink literal", "<javascript:alert(1)>", "<p>&lt;javascript:alert(1)&gt;</p>\n"},
        {"allowed data image", "![a](data:image/png;base64,AAAA)",
         "<p><img src=\"data:image/png;base64,AAAA\" alt=\"a\"></p>\n"},
        {"refused data link", "[x](data:text/html;base64,AAAA)", "<p><a href=\"\">x</a></p>\n"},
        {"host to ASCII", "[x](https://bücher.example/pfad?q=ü)",
         "<p><a href=\"https://xn--bcher-kva.example/pfad?q=%C3%BC\">x</a></p>\n"},
        {"link title", "[x](/a \"T\")", "<p><a href=\"/a\" title=\"T\">x</a></p>\n"},
        {"no typographic replacements", "\"a\" -- b...", "<p>&quot;a&quot; -- b...</p>\n"},
        {"soft break", "a\nb", "<p>a\nb</p>\n"},
        {"hard break", "a  \nb", "<p>a<br>\nb</p>\n"},
        {"task items in bullets", "- [x] done\n- [ ] open\n- [ ]",
         "<ul>\n<li data-nivora-task=\"checked\"><p>done</p>\n</li>\n<li data-nivora-task=\"unchecked\"><p>open</p>\n</li>\n<li>[ ]</li>\n</ul>\n"},
        {"no task items in ordered lists", "3. [x] a\n4. b", "<ol start=\"3\">\n<li>[x] a</li>\n<li>b</li>\n</ol>\n"},
        {"fenced code", "```js extra\nlet a;\n```", "<pre><code class=\"language-js\">let a;\n</code></pre>\n"},
        {"table alignment", "| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |",
         "<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n<th style=\"text-align:center\">b</th>\n<th style=\"text-align:right\">c</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td style=\"text-align:left\">1</td>\n<td style=\"text-align:center\">2</td>\n<td style=\"text-align:right\">3</td>\n</tr>\n</tbody>\n</table>\n"},
        {"refused reference definition is not one", "[a]: javascript:x\n\n[a]",
         "<p>[a]: javascript:x</p>\n<p>[a]</p>\n"},
        {"reference definition", "[a]: https://x.y \"T\"\n\n[a]", "<p><a href=\"https://x.y\" title=\"T\">a</a></p>\n"},
        {"definition-like line in code stays", "```\n[a]: javascript:x\n```",
         "<pre><code>[a]: javascript:x\n</code></pre>\n"},
        {"strike and entities", "~~a~~ &amp; &auml; &#65;", "<p><s>a</s> &amp; ä A</p>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(markdownToHtml(c.markdown), c.html) << c.name;
}

// Each '>' opens another quotation, so without a bound the output and the depth would grow with
// the input.
TEST(MarkdownHtml, NestingIsBounded)
{
    const std::string deep(5000, '>');
    const std::string html = markdownToHtml(deep + " x");
    // One pair of tags with its line feeds is 27 characters, so the limit is 101 * 27 + 16 = 2743;
    // 5000 levels would take 135,000. The markers beyond the bound may not come out as text
    // either, since 4,899 of them would already exceed it.
    EXPECT_LE(html.size(), 101 * std::string("<blockquote>\n</blockquote>\n").size() + 16);
    // The tags contain no x, so finding one shows that the text itself outlived the cut.
    EXPECT_NE(html.find('x'), std::string::npos);
}

// Entities, backslash escapes and soft breaks do not make a text Markdown; a block other than a
// paragraph, a mark, a link or a hard break does. The table case has blank lines between its rows,
// so it only counts if the broken table is recognised as one.
TEST(MarkdownDetection, OnlyPlainParagraphsAreNotMarkdown)
{
    struct Case {
        const char* text;
        bool markdown;
    };
    const Case cases[] = {
        {"two lines\nof words", false},
        {"a &amp; b \\* c", false},
        {"", false},
        {"# Title\n- item", true},
        {"some *emphasis*", true},
        {"a `code` span", true},
        {"hard  \nbreak", true},
        {"[a](https://x.y)", true},
        {"| a | b |\n\n| ——— | ——— |\n\n| 1 | 2 |", true},
        {"> quote", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isMarkdown(c.text), c.markdown) << c.text;
}

TEST(MarkdownTables, RepairsChatPageTablesOutsideFences)
{
    // Blank lines between rows are dropped and the non-ASCII dashes become "---". A blank line is
    // added before "text", because a line directly under a table would be read as one more row.
    EXPECT_EQ(
        normalizeMarkdownTables(
            "| a | b |\n\n|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\xEF\xBC\x8D\xEF\xBC\x8D\xEF\xBC\x8D|\n\n| 1 | 2 |\n\n| 3 | 4 |\ntext"),
        "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\ntext");
    // Outside a fence the blank line between these rows would be closed up; inside it the text
    // must come back unchanged.
    const std::string fenced = "```\n| a | b |\n\n| --- | --- |\n```";
    EXPECT_EQ(normalizeMarkdownTables(fenced), fenced);
    // CR LF counts as one line end, not two, and a lone CR also becomes a line feed.
    EXPECT_EQ(normalizeMarkdownTables("a\r\nb\rc"), "a\nb\nc");
    // A row with another cell count ends the table.
    EXPECT_EQ(normalizeMarkdownTables("| a | b |\n| --- | --- |\n\n| 1 |"), "| a | b |\n| --- | --- |\n\n\n| 1 |");
    // The conversion has to run the repair itself. Only the presence of a table is checked here.
    const std::string html = markdownToHtml("| a | b |\n\n| ——— | ——— |\n\n| 1 | 2 |");
    EXPECT_NE(html.find("<table>"), std::string::npos) << html;
}

// Short delimiter rows count only directly below a header row with the same number of cells, and
// only outside code. The blank line that the repair closes up before "---" is not closed up before
// "|-|".
TEST(MarkdownTables, OneOrTwoDashesMakeADelimiterRowUnderAHeaderRow)
{
    // Shared by the three spellings below. The fourth column's delimiter has no colon, so its
    // cells carry no style.
    const std::string table = "<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n"
                              "<th style=\"text-align:right\">b</th>\n<th style=\"text-align:center\">c</th>\n"
                              "<th>d</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td style=\"text-align:left\">1</td>\n"
                              "<td style=\"text-align:right\">2</td>\n<td style=\"text-align:center\">3</td>\n"
                              "<td>4</td>\n</tr>\n</tbody>\n</table>\n";
    struct Case {
        const char* name;
        const char* markdown;
        std::string html;
    };
    // Three spaces of indentation still leave a delimiter row, while four turn the lines into
    // code. A fence is also respected when it sits inside a list item.
    const Case cases[] = {
        {"one dash", "| a | b | c | d |\n|:-|-:|:-:|-|\n| 1 | 2 | 3 | 4 |", table},
        {"two dashes, spaced", "| a | b | c | d |\n| :-- | --: | :--: | -- |\n| 1 | 2 | 3 | 4 |", table},
        {"indented up to three", "| a | b | c | d |\n   |:-|-:|:-:|-|\n| 1 | 2 | 3 | 4 |", table},
        {"single column", "|a|\n|-|", "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n"},
        {"in a fence", "```\n| a |\n|-|\n```", "<pre><code>| a |\n|-|\n</code></pre>\n"},
        {"in a list item's fence", "- ```\n  | a |\n  |-|\n  ```",
         "<ul>\n<li>\n<pre><code>| a |\n|-|\n</code></pre>\n</li>\n</ul>\n"},
        {"indented code", "    | a |\n    |-|", "<pre><code>| a |\n|-|\n</code></pre>\n"},
        {"no header row", "|-|", "<p>|-|</p>\n"},
        {"after a blank line", "| a |\n\n|-|", "<p>| a |</p>\n<p>|-|</p>\n"},
        {"cell counts differ", "| a | b |\n|-|", "<p>| a | b |\n|-|</p>\n"},
        {"not a delimiter", "| a |\n|-x|", "<p>| a |\n|-x|</p>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(markdownToHtml(c.markdown), c.html) << c.name;
    // Short cells are widened to three dashes with their colons kept: ":-" becomes ":---" and "--"
    // becomes "---".
    EXPECT_EQ(normalizeMarkdownTables("| a | b |\n| :- | -- |\n| 1 | 2 |"), "| a | b |\n|:---|---|\n| 1 | 2 |\n");
}

// The body differs from the HTML in places: a soft break becomes a space instead of a line feed,
// and a refused link leaves bare text instead of an anchor with an empty href. Empty text still
// gives one paragraph, and an item without a task marker carries taskStatus null.
TEST(MarkdownBody, ConstructsBecomeBodyElements)
{
    struct Case {
        const char* name;
        const char* markdown;
        const char* body;
    };
    const Case cases[] = {
        {"empty text", "", R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"heading then list", "# word\n- word",
         R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"word"}]},)"
         R"({"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"word"}]}]}]}]})"},
        {"soft break joins with one space", "one\ntwo",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"one two"}]}]})"},
        {"task item", "- [x] done",
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":"checked"},"content":[{"type":"paragraph","content":[{"type":"text","text":"done"}]}]}]}]})"},
        {"refused link leaves plain text", "[x](javascript:y)",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]})"},
        {"code block keeps lines", "```py\na\n  b\n```",
         R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":"py"},"content":[{"type":"text","text":"a\n  b\n"}]}]})"},
    };
    // The serialized text is compared, so the order of keys counts too: type, then attrs, then
    // content.
    for (const Case& c : cases) EXPECT_EQ(boost::json::serialize(markdownToBody(c.markdown)), c.body) << c.name;
}
