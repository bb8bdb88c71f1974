#include "ui/text/text_trim.h"

#include <gtest/gtest.h>

#include <string>

namespace nivora {
namespace {

TEST(TextTrim, UnicodeWhiteSpaceGoesFromBothEnds)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {" \t名前\n", "名前"},
        {"\u3000\u00A0a b\u2029\u0085", "a b"},
        {"\u200Ba\u200B", "\u200Ba\u200B"}, // a zero-width space is not white space
        {"  ", ""},
        {"", ""},
        // Bytes that are not UTF-8 are no white space, not even an overlong space.
        {"\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0"},
        {" \xE3\x80x ", "\xE3\x80x"},
        {"x \x80", "x \x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimWhiteSpace(c.text), c.trimmed) << c.text;
}

TEST(TextTrim, AsciiTrimTakesItsSet)
{
    EXPECT_EQ(trimAscii("\v\f a b\r\n\t"), "a b");
    EXPECT_EQ(trimAscii("\u00A0a\u00A0"), "\u00A0a\u00A0");
    EXPECT_EQ(trimAscii(" \t "), "");
    EXPECT_EQ(trimAscii("\v red \f", kHtmlWhiteSpace), "\v red") << "HTML white space has no vertical tab";
}

} // namespace
} // namespace nivora
