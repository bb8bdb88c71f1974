#include "ui/text/html_text.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

// The three rule sets differ only in the quotes; outputs written before depend on each.
TEST(HtmlText, EachRuleSetEscapesItsCharacters)
{
    const std::string text = R"(<a href="x">Tom & 'Jerry'</a> &amp; 日本)";
    std::string asText = "[";
    appendHtmlText(asText, text);
    std::string asAttribute = "[";
    appendHtmlAttribute(asAttribute, text);
    EXPECT_EQ(asText, R"([&lt;a href="x"&gt;Tom &amp; 'Jerry'&lt;/a&gt; &amp;amp; 日本)");
    EXPECT_EQ(asAttribute, R"([&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt; &amp;amp; 日本)");
    EXPECT_EQ(escapeHtmlForPage(text),
              R"(&lt;a href=&quot;x&quot;&gt;Tom &amp; &#039;Jerry&#039;&lt;/a&gt; &amp;amp; 日本)");
    EXPECT_EQ(escapeHtmlForPage("plain"), "plain");
}

// The escaper copies plain runs whole; the edges of a run are where a slip would show.
TEST(HtmlText, RunsOfPlainTextKeepTheirEdges)
{
    struct Case {
        std::string_view text;
        std::string_view page;
    };
    const Case cases[] = {
        {"", ""},
        {"&", "&amp;"},
        {"<>", "&lt;&gt;"},
        {"a'", "a&#039;"},
        {"\"b", "&quot;b"},
        {"x&&y", "x&amp;&amp;y"},
        {"\xff\x80<\x7f", "\xff\x80&lt;\x7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeHtmlForPage(c.text), c.page) << c.text;
        std::string appended = "kept ";
        appendHtmlForPage(appended, c.text);
        EXPECT_EQ(appended, "kept " + std::string(c.page)) << c.text;
    }
}

} // namespace
} // namespace nivora
