/*
 * Checks that the ASCII case helpers fold A to Z and nothing else, first in lowering, then in
 * whole, prefix and suffix comparison.
 */
#include "host/ascii_case.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

// Only A-Z change: other bytes (UTF-8 letters included) stay whatever the locale says.
TEST(AsciiCase, OnlyAsciiLettersAreLowered)
{
    // The characters @ and [ are the direct neighbours of A and Z in ASCII, so a range one too
    // wide would change them.
    EXPECT_EQ(asciiLowered("Data:IMAGE/Png@[Z]"), "data:image/png@[z]");
    EXPECT_EQ(asciiLowered("ÄÖ İ"), "ÄÖ İ");
    EXPECT_EQ(asciiLower(U'Q'), U'q');
    EXPECT_EQ(asciiLower(U'Ｑ'), U'Ｑ');
}

TEST(AsciiCase, ComparisonsIgnoreAsciiCaseOnly)
{
    EXPECT_TRUE(equalsIgnoringAsciiCase("NVX", "nvx"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("nvx", "nvx "));
    EXPECT_FALSE(equalsIgnoringAsciiCase("Ä", "ä"));
    EXPECT_TRUE(startsWithIgnoringAsciiCase("HTTPS://x", "https://"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("http", "https://"));
    EXPECT_TRUE(endsWithIgnoringAsciiCase("Plan.NVX", ".nvx"));
    EXPECT_FALSE(endsWithIgnoringAsciiCase("nvx", ".nvx"));
}

} // namespace
} // namespace nivora
