/*
 * Checks how a text is looked up for a language and which dictionary data the parser refuses. A
 * helper completes a few given dictionaries to a full set, the parser turns that set into lookup
 * data or an error, and the lookup tests read the parsed result. Each refusal case carries a fault
 * of its own, so its message can be compared.
 */
#include "ui/i18n/dictionaries.h"
#include "ui/i18n/languages.h"
#include "ui/i18n/translate.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

// Every language present; the given ones with their own texts, the rest empty.
DictionaryFiles files(std::vector<std::pair<QString, QByteArray>> given, QByteArray sources,
                      QByteArray englishOnly = "[]")
{
    DictionaryFiles result{std::move(sources), std::move(englishOnly), std::move(given)};
    // Adds just the languages not given, because a set that lacks one is refused. Given entries
    // stay as they are, so an unknown or repeated code still reaches the parser.
    for (const LanguageEntry& language : kLanguages) {
        const QString code = QLatin1String(language.code);
        bool present = false;
        for (const auto& entry : result.languages) present = present || entry.first == code;
        if (!present) result.languages.emplace_back(code, "{}");
    }
    return result;
}

// The sample has no entry for 固定 in any language, English included. It still parses, and that text
// is shown as its source.
const QByteArray kSources = R"(["新規", "ノード", "無題", "固定", "保存済み"])";

Dictionaries sample()
{
    Result<Dictionaries> parsed = parseDictionaries(files(
        {
            {"en", R"({"新規": "New", "ノード": "Nodes", "無題": "Untitled", "保存済み": "Saved"})"},
            {"fr", R"({"新規": "Nouveau", "無題": "Sans titre"})"},
            {"ja", R"({"保存済み": "保存済み"})"},
        },
        kSources, R"(["ノード", "無題"])"));
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : Dictionaries{};
}

// For fr, 保存済み has no own entry and is not English-only, so English supplies Saved. ノード has the
// English text Nodes but is listed as English-only, so fr shows the source.
TEST(Translate, FollowsOwnEntryThenEnglishFallbackThenSource)
{
    const Dictionaries dictionaries = sample();
    const struct {
        const char* language;
        const char* source;
        const char* shown;
    } cases[] = {
        {"fr", "新規", "Nouveau"},      {"fr", "無題", "Sans titre"}, // own entry wins even for an English-only text
        {"fr", "保存済み", "Saved"}, // English fallback
        {"fr", "ノード", "ノード"}, // English-only: never a fallback
        {"ko", "無題", "無題"},         {"fr", "固定", "固定"}, // no entry anywhere
        {"en", "ノード", "Nodes"}, // English-only serves English itself
        {"en", "固定", "固定"},         {"ja", "新規", "新規"}, // Japanese never falls back to English
        {"ja", "保存済み", "保存済み"}, {"fr", "未知の文", "未知の文"},
        {"fr", "新規 ", "新規 "}, // exact keys: no trimming
        {"fr", "ＮＥＷ", "ＮＥＷ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(dictionaries, QString::fromLatin1(c.language), QString::fromUtf8(c.source)),
                  QString::fromUtf8(c.shown))
            << c.language << " " << c.source;
    }
}

// Repeated keys have to be noticed while parsing, since a finished map holds one value per key and
// would hide the repeat.
TEST(ParseDictionaries, RefusesBrokenData)
{
    const struct {
        const char* name;
        DictionaryFiles input;
        const char* error;
    } cases[] = {
        {"duplicate key", files({{"de", R"({"新規": "Neu", "新規": "Neu!"})"}}, kSources),
         "dictionary de: duplicate key \"新規\""},
        {"unknown key", files({{"de", R"({"新規": "Neu", "新規!": "Neu!"})"}}, kSources),
         "dictionary de: unknown key \"新規!\""},
        {"empty text", files({{"de", R"({"新規": ""})"}}, kSources), "dictionary de: empty text for \"新規\""},
        {"not text", files({{"de", R"({"新規": 1})"}}, kSources), "dictionary de: expected text"},
        {"nested", files({{"de", R"({"新規": {"a": "b"}})"}}, kSources), "dictionary de: nested object"},
        {"array", files({{"de", R"(["新規"])"}}, kSources), "dictionary de: expected an object"},
        {"extra data", files({{"de", R"({"新規": "Neu"} {"新規": "Neu!"})"}}, kSources),
         "dictionary de: extra data after the document"},
        {"unknown language", files({{"nl", "{}"}}, kSources), "dictionary nl: unknown language"},
        {"twice", files({{"de", "{}"}, {"de", "{}"}}, kSources), "dictionary de: given twice"},
        {"duplicate source", files({}, R"(["新規", "新規"])"), "source texts: duplicate text \"新規\""},
        {"english-only without entry", files({}, kSources, R"(["固定"])"),
         "English-only texts: no English entry for \"固定\""},
    };
    for (const auto& c : cases) {
        Result<Dictionaries> parsed = parseDictionaries(c.input);
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.error(), c.error) << c.name;
    }

    DictionaryFiles missing = files({}, kSources);
    // With nothing given, the list follows the order of kLanguages, so this drops its fourth
    // language. The test does not name that code and therefore looks for the word after it.
    missing.languages.erase(missing.languages.begin() + 3);
    Result<Dictionaries> parsed = parseDictionaries(missing);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find(": missing"), std::string::npos);

    Result<Dictionaries> truncated = parseDictionaries(files({{"de", R"({"新規": "Neu")"}}, kSources));
    ASSERT_FALSE(truncated);
    // Searching backwards from position 0 makes this a prefix test: the message must name the
    // dictionary, while the wording for cut-off JSON is left open.
    EXPECT_EQ(truncated.error().rfind("dictionary de: ", 0), 0u);
}

} // namespace
} // namespace nivora
