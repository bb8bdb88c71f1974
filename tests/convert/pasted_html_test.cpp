/*
 * Checks how clipboard content from other programs becomes HTML for the editor, how its source is
 * recognised, and how plain text becomes HTML or a JSON body. The plain text passed along with the
 * HTML has two uses: it replaces HTML that has nothing to show, and its line breaks decide whether
 * paragraphs are joined.
 */
#include "ui/convert/pasted_html.h"
#include "ui/convert/text_conversions.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;

// Unknown tags such as div, span and h4 lose the tag but keep their text, whereas script and nav
// go with their content. When neither input has anything to show, the result is one empty
// paragraph and not an empty string.
TEST(PastedHtml, CleaningRules)
{
    struct Case {
        const char* name;
        const char* html;
        const char* plain;
        SingleLine single;
        const char* expected;
    };
    // The plain text "a\nb & c" has one line feed, so its two paragraphs join with a break;
    // "a\n\nb" has a blank line, so they stay apart. Paragraphs that spell a table are read again
    // as Markdown, which is why b comes out as strong there. The no-break space literal is split
    // because the "b" after it would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"attributes dropped, unknown unwrapped, drop set removed",
         "<div class=x><p style='color:red'>a <a href='https://x'>link</a> <span>s</span><script>bad()</script><img src=x></p><nav>n</nav><h4>h</h4></div>",
         "", SingleLine::No, "<p>a link s</p>h"},
        {"single line flows into the current block", "<p>one <b>line</b></p>", "one line", SingleLine::Yes,
         "one <b>line</b>"},
        {"single line flag with a list keeps the list", "<ul><li>a</li></ul>", "a", SingleLine::Yes,
         "<ul><li>a</li></ul>"},
        {"multi-line plain text joins paragraphs with breaks", "<p>a</p><p>b &amp; c</p>", "a\nb & c", SingleLine::No,
         "<p>a<br>b &amp; c</p>"},
        {"blank line in plain text keeps paragraphs", "<p>a</p><p>b</p>", "a\n\nb", SingleLine::No, "<p>a</p><p>b</p>"},
        {"table rescue", "<p>| a | <b>b</b> |</p><p>| --- | --- |</p><p>| 1 | 2 |</p>", "", SingleLine::No,
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th><strong>b</strong></th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>\n"},
        {"empty html falls back to markdown plain text", "<p> </p>", "# T", SingleLine::No, "<h1>T</h1>\n"},
        {"empty html falls back to plain text", "", "a<b\nc", SingleLine::No, "a&lt;b<br>c"},
        {"nothing at all", "<script>x</script>", "", SingleLine::No, "<p></p>"},
        {"no-break space kept as entity",
         "<p>a\xC2\xA0"
         "b</p>",
         "", SingleLine::No, "<p>a&nbsp;b</p>"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanPastedHtml(c.html, c.plain, c.single), c.expected) << c.name;
}

// The theme with the most matching patterns wins. In the third text two hits outvote one, although
// the theme with one hit would win a tie. No hit at all gives nullopt, not a default theme.
TEST(PastedHtml, SourceThemeByPatternCount)
{
    EXPECT_EQ(detectSourceTheme("<div data-message-author-role=user>OpenAI</div>"), "chatgpt");
    EXPECT_EQ(detectSourceTheme("Claude and Gemini"), "claude"); // tie: the earlier theme
    EXPECT_EQ(detectSourceTheme("claude gemini bard"), "gemini");
    EXPECT_EQ(detectSourceTheme("<a href='https://x.com/i/grok'>"), "grok");
    EXPECT_EQ(detectSourceTheme("<p>plain</p>"), std::nullopt);
}

TEST(TextConversions, TextToHtmlAndBuiltInConverter)
{
    // CR LF gives a single break, and a lone CR gives one as well.
    EXPECT_EQ(textToHtml("a & \"b\"\r\n<c>\rd"), "a &amp; &quot;b&quot;<br>&lt;c&gt;<br>d");
    // This converter's list items have no taskStatus, unlike those of markdownToBody. The table
    // needs no blank line before it, its header row uses ordinary cells, an empty cell still holds
    // a paragraph, and leading spaces are kept.
    const boost::json::value body = textToBody(
        "# Title **b**\n\n- one\n- `two`\n| a | b |\n| --- | --- |\n| 1 |  |\n  lead");
    EXPECT_EQ(
        boost::json::serialize(body),
        R"({"type":"doc","content":[)"
        R"({"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Title "},{"type":"text","marks":[{"type":"bold"}],"text":"b"}]},)"
        R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]}]},)"
        R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"code"}],"text":"two"}]}]}]},)"
        R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]},)"
        R"({"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}]},{"type":"tableCell","content":[{"type":"paragraph"}]}]}]},)"
        R"({"type":"paragraph","content":[{"type":"text","text":"  lead"}]}]})");
    // Blank text gives no blocks at all, where markdownToBody gives one empty paragraph.
    EXPECT_EQ(boost::json::serialize(textToBody("\n \n")), R"({"type":"doc","content":[]})");
}
