#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace nivora {
namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

// Each ill-formed part becomes one U+FFFD, as a browser's decoder does; the first one's offset
// is what a file read reports.
TEST(Utf8, IllFormedPartsAreReplacedAndLocated)
{
    struct Case {
        std::string text;
        std::string replaced;
        std::optional<std::size_t> firstInvalid;
    };
    const std::string r = kFffd;
    const Case cases[] = {
        {"a日😀", "a日😀", std::nullopt},
        {"\xEF\xBF\xBF", "\xEF\xBF\xBF", std::nullopt}, // U+FFFF is a code point
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", std::nullopt}, // U+10FFFF, the last one
        {"a\xFF"
         "b",
         "a" + r + "b", 1},
        {"\xC0\xA0x", r + r + "x", 0}, // overlong space
        {"\xE0\x80\xA0", r + r + r, 0}, // overlong, three bytes
        {"\xED\xA0\x80", r + r + r, 0}, // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r, 0}, // past U+10FFFF
        {"ab\xE6\x97", "ab" + r, 2}, // truncated: one replacement
        {"\xE6\x97"
         "a\xE6\x97\xA5",
         r + "a日", 0},
        {"\x80\x80", r + r, 0}, // lone continuation bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withValidUtf8(c.text), c.replaced) << c.text;
        EXPECT_EQ(firstInvalidUtf8(c.text), c.firstInvalid) << c.text;
        EXPECT_EQ(encodeUtf8(decodeUtf8(c.text)), c.replaced) << c.text;
    }
}

TEST(Utf8, DecodesAndEncodesEachLength)
{
    const std::u32string codePoints = {U'a', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, 0x10000, 0x10FFFF};
    const std::string text = encodeUtf8(codePoints);
    EXPECT_EQ(text.size(), 1u + 1 + 2 + 2 + 3 + 3 + 4 + 4);
    EXPECT_EQ(decodeUtf8(text), codePoints);
    EXPECT_EQ(codePointCount(text), codePoints.size());
    EXPECT_EQ(utf16Length(text), codePoints.size() + 2) << "two code points need surrogate pairs";
}

TEST(Utf8, DecodingOneStepTellsItsLength)
{
    const Utf8Step step = decodeUtf8At("x😀", 1);
    EXPECT_TRUE(step.valid);
    EXPECT_EQ(step.codePoint, U'😀');
    EXPECT_EQ(step.length, 4u);
    const Utf8Step cut = decodeUtf8At("\xF0\x9F\x98x", 0);
    EXPECT_FALSE(cut.valid);
    EXPECT_EQ(cut.codePoint, 0xFFFDu);
    EXPECT_EQ(cut.length, 3u);
}

} // namespace
} // namespace nivora
