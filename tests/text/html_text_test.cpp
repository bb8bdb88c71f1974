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

} // namespace
} // namespace nivora
