/*
 * Checks how detectLanguage turns a system locale tag into one of the supported codes, and which
 * strings isLanguageCode accepts. Detection is lenient, ignoring case and whatever follows a
 * matching prefix, while the code check demands an exact match.
 */
#include "ui/i18n/languages.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

TEST(DetectLanguage, MapsTagsByTheFirstMatchingPrefix)
{
    // For Chinese the region outweighs the script: zh-Hans-MO gives zh-TW because of its MO, and
    // zh-Hans-CN, without such a marker, gives zh-CN. Tags are not trimmed, so " en" matches no
    // prefix and falls to ja.
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {
        {"zh-Hant-HK", "zh-TW"},
        {"zh-TW", "zh-TW"},
        {"zh-Hans-MO", "zh-TW"},
        {"ZH-hk", "zh-TW"},
        {"zh-SG", "zh-CN"},
        {"zh", "zh-CN"},
        {"zh-Hans-CN", "zh-CN"},
        {"EN-gb", "en"},
        {"en", "en"},
        {"en_US.UTF-8", "en"},
        {"tl-PH", "fil"},
        {"fil", "fil"},
        {"bur", "my"},
        {"my-MM", "my"},
        {"de-AT", "de"},
        {"es-419", "es"},
        {"ko-KR", "ko"},
        {"fr-CA", "fr"},
        {"it", "it"},
        {"el-GR", "el"},
        {"pt-BR", "pt"},
        {"ru", "ru"},
        {"tr-TR", "tr"},
        {"id-ID", "id"},
        {"vi", "vi"},
        {"ne-NP", "ne"},
        // Prefixes compare characters only: nothing has to follow them.
        {"english", "en"},
        {"desk", "de"},
        {"tlh", "fil"},
        // Unknown languages fall to Japanese, not English.
        {"nl-NL", "ja"},
        {"pl", "ja"},
        {"ar", "ja"},
        {"", "ja"},
        {"ja-JP", "ja"},
        {"C", "ja"},
        {" en", "ja"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectLanguage(QString::fromUtf8(c.tag)), QString::fromLatin1(c.code)) << c.tag;
    }
}

TEST(DetectLanguage, ChineseTraditionalMarkersCountAnywhereInTheTag)
{
    // The letters count anywhere in the tag, not only as a subtag.
    EXPECT_EQ(detectLanguage(QStringLiteral("zh-x-stwx")), QStringLiteral("zh-TW"));
    // Here the "mo" inside "zhmoo" is enough, with no hyphen before it.
    EXPECT_EQ(detectLanguage(QStringLiteral("zhmoo")), QStringLiteral("zh-TW"));
}

TEST(LanguageCodes, AreExactAndInSelectorOrder)
{
    EXPECT_TRUE(isLanguageCode(QStringLiteral("zh-CN")));
    EXPECT_TRUE(isLanguageCode(QStringLiteral("fil")));
    // Near misses in case, region or spacing are refused, even where detectLanguage would map
    // them.
    for (const char* notACode : {"auto", "de-DE", "EN", "zh-cn", "zh", "", " ja"}) {
        EXPECT_FALSE(isLanguageCode(QString::fromLatin1(notACode))) << notACode;
    }
    // Fixed positions are checked, so inserting or reordering languages breaks these lines.
    EXPECT_STREQ(kLanguages.front().code, "ja");
    EXPECT_STREQ(kLanguages[1].name, "English");
    EXPECT_STREQ(kLanguages.back().code, "my");
    EXPECT_STREQ(kLanguages[15].name, "Filipino (Tagalog)");
}

} // namespace
} // namespace nivora
