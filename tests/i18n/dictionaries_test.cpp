/*
 * Checks the built-in dictionaries as data: which source texts each language covers, a number of
 * exact translations, and how translate falls back where an entry is missing. Keys are the
 * Japanese source texts. Most tests reduce a language to its key set with keysOf and use set
 * operations, so adding or removing an entry usually means updating the counts and differences
 * here.
 */
#include "ui/i18n/dictionaries.h"
#include "ui/i18n/languages.h"
#include "ui/i18n/translate.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

QSet<QString> keysOf(const QString& language)
{
    // Both iterators below have to come from the same hash, hence the named reference. A language
    // that has no dictionary gives an empty set.
    const QHash<QString, QString>& entries = builtInDictionaries().entries[language];
    return QSet<QString>(entries.keyBegin(), entries.keyEnd());
}

QSet<QString> texts(std::initializer_list<const char*> list)
{
    QSet<QString> result;
    for (const char* text : list) result.insert(QString::fromUtf8(text));
    return result;
}

// These ten are the whole Japanese dictionary and are present in every other language as well.
const QSet<QString> kSettingsTexts = texts(
    {"設定", "タブ幅", "自動保存", "なし", "10分", "30分", "1時間", "透過PNGの減色", "256色（標準）", "減色しない"});

const char* const kTwelve[] = {"fr", "de", "it", "el", "pt", "ru", "tr", "id", "vi", "fil", "ne", "my"};

TEST(BuiltInDictionaries, LoadWithoutError)
{
    // Reading and parsing are run separately first, so a failure reports its own error text before
    // the shared dictionaries are touched.
    Result<DictionaryFiles> files = readBuiltInDictionaryFiles();
    ASSERT_TRUE(files) << files.error();
    Result<Dictionaries> parsed = parseDictionaries(*files);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(builtInDictionaries().entries.size(), 18);
}

TEST(BuiltInDictionaries, HaveTheCoverageOfEachLanguage)
{
    // Each count includes the ten settings texts.
    const struct {
        const char* code;
        int entries;
    } cases[] = {
        {"ja", 10}, {"en", 210}, {"zh-CN", 132}, {"zh-TW", 132}, {"ko", 130}, {"es", 130},
        {"fr", 65}, {"de", 65},  {"it", 65},     {"el", 65},     {"pt", 65},  {"ru", 65},
        {"tr", 65}, {"id", 65},  {"vi", 65},     {"fil", 65},    {"ne", 65},  {"my", 65},
    };
    for (const auto& c : cases) {
        const QSet<QString> keys = keysOf(QLatin1String(c.code));
        EXPECT_EQ(keys.size(), c.entries) << c.code;
        // With a set as argument, contains asks whether all of its texts are present.
        EXPECT_TRUE(keys.contains(kSettingsTexts)) << c.code;
    }
    EXPECT_EQ(keysOf("ja"), kSettingsTexts);
    for (const QString& text : kSettingsTexts) EXPECT_EQ(builtInDictionaries().entries["ja"][text], text);
}

TEST(BuiltInDictionaries, FollowTheCoverageGroups)
{
    // French stands for the group of twelve; the loop holds the others to exactly the same keys.
    const QSet<QString> twelve = keysOf("fr");
    for (const char* code : kTwelve) EXPECT_EQ(keysOf(QLatin1String(code)), twelve) << code;
    EXPECT_EQ(keysOf("zh-TW"), keysOf("zh-CN"));
    EXPECT_EQ(keysOf("es"), keysOf("ko"));

    const QSet<QString> korean = keysOf("ko");
    EXPECT_TRUE(keysOf("zh-CN").contains(korean));
    // The two extra image texts account for the step from 130 Korean entries to 132 Chinese ones.
    EXPECT_EQ(keysOf("zh-CN") - korean, texts({"画像を保存(PNG)", "画像を保存(JPEG)"}));
    EXPECT_EQ(twelve - korean, texts({"ノート:", "無題"}));
    // The counts add up: the twelve have 53 shared texts, 10 settings texts and 2 of their own, 65
    // in all. Korean has the same 53 and 10 plus 67 more, giving 130.
    EXPECT_EQ((twelve & korean).size() - kSettingsTexts.size(), 53);
    EXPECT_EQ((korean - twelve).size(), 67);
    EXPECT_TRUE((twelve & korean).contains(texts({"新規", "ここに書き始めるか、会話ログを貼り付けてください…"})));

    const QSet<QString> english = keysOf("en");
    for (const LanguageEntry& language : kLanguages) {
        // English has to cover every key used by any language, so a text added to another
        // dictionary needs an English entry too.
        EXPECT_TRUE(english.contains(keysOf(QLatin1String(language.code)))) << language.code;
    }
}

TEST(BuiltInDictionaries, KnowTheEnglishOnlyAndUntranslatedTexts)
{
    const Dictionaries& d = builtInDictionaries();
    // For these texts a language without its own entry shows the Japanese source instead of the
    // English. An own entry still wins, as French has for 無題.
    EXPECT_EQ(d.englishOnly,
              texts({"無題", "ここに書き始めるか、会話ログを貼り付けてください…", "ノード", "0件",
                     "ユーザーパスワードを設定して別名保存",
                     "このファイルはパスワードで保護されています。パスワードを入力してください。",
                     "このファイル専用のパスワードを設定します（最大32文字）。\n"
                     "忘れた場合は復元できません。新しい.nvxファイルとして保存されます。",
                     "印刷画面を開けませんでした。Chromeのポップアップを許可して、もう一度お試しください。"}));

    const QSet<QString> untranslated = texts(
        {"ロックされていない全画像を削除しますか？", "すべての画像を削除",
         "ファイルが開けませんでした。リンク切れやアクセス権などが原因の可能性があります。"
         "このファイルの履歴を残しますか？",
         "固定したファイル", "固定", "固定を解除", "固定する"});
    const QSet<QString> sources(d.sourceTexts.cbegin(), d.sourceTexts.cend());
    // The known source texts are exactly the English keys plus the untranslated ones, so a new
    // source text must join one of the two groups.
    EXPECT_EQ(sources, keysOf("en") | untranslated);
    for (const QString& text : untranslated) {
        for (const LanguageEntry& language : kLanguages) {
            EXPECT_EQ(translate(d, QLatin1String(language.code), text), text) << language.code;
        }
    }
}

TEST(BuiltInDictionaries, UseTheGivenEnglishTexts)
{
    // Compared character for character, including the leading spaces of texts that begin with one.
    const struct {
        const char* key;
        const char* english;
    } cases[] = {
        {"に自動保存済み", " auto-saved"},
        {"に未保存の変更があります。保存しますか？", " has unsaved changes. Would you like to save?"},
        {"とその子ノードを削除しますか?", " and its child nodes?"},
        {"上書き保存", "Save"},
        {"戻る", "Cancel"},
        {"ファイルを開く…", "Open file…"},
        {"はじめに・使い方", "Welcome & guide"},
        {"透過PNGの減色", "Transparent PNG colors"},
        {"256色（標準）", "256 colors (default)"},
        {"Nivora Outlineのプロジェクトファイルを読み込めませんでした。",
         "Could not open the Nivora Outline project file."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(builtInDictionaries().entries["en"][QString::fromUtf8(c.key)], QString::fromUtf8(c.english)) << c.key;
    }
}

TEST(BuiltInDictionaries, TranslationsAreTheLanguagesOwn)
{
    // Words the language shares with English; nothing else may be English copied over.
    const QSet<QString> sharedWithEnglish = texts({"fr:10分", "fr:30分"});
    const Dictionaries& d = builtInDictionaries();
    const QHash<QString, QString>& english = d.entries["en"];
    for (const LanguageEntry& language : kLanguages) {
        const QString code = QLatin1String(language.code);
        // Japanese holds the source texts themselves and English is the side compared against.
        if (code == QLatin1String("ja") || code == QLatin1String("en")) continue;
        for (auto it = d.entries[code].cbegin(); it != d.entries[code].cend(); ++it) {
            if (sharedWithEnglish.contains(code + ':' + it.key())) continue;
            EXPECT_NE(it.value(), english[it.key()]) << language.code << " " << it.key().toStdString();
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << language.code << " " << it.key().toStdString();
        }
    }
}

TEST(BuiltInTranslation, FallsBackByTheRule)
{
    const Dictionaries& d = builtInDictionaries();
    // The order is own entry, then English, then the source text. French lacks ファイルを開く… and shows
    // "Open file…", but for ノード, which is English-only, it skips the English "Nodes" and keeps the
    // source.
    const struct {
        const char* language;
        const char* source;
        const char* shown;
    } cases[] = {
        {"fr", "新規", "Nouveau"},
        {"fr", "ファイルを開く…", "Open file…"},
        {"fr", "ノード", "ノード"},
        {"fr", "無題", "Sans titre"},
        {"ko", "無題", "無題"},
        {"ko", "ここに書き始めるか、会話ログを貼り付けてください…",
         "여기에 쓰기 시작하거나 대화 기록을 붙여 넣으세요…"},
        {"es", "画像を保存(PNG)", "Save image (PNG)"},
        {"zh-CN", "画像一覧", "Image gallery"},
        {"de", "0件", "0件"},
        {"en", "ノード", "Nodes"},
        {"en", "無題", "Untitled"},
        {"ja", "設定", "設定"},
        {"de", "設定", "Einstellungen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(d, QString::fromLatin1(c.language), QString::fromUtf8(c.source)),
                  QString::fromUtf8(c.shown))
            << c.language << " " << c.source;
    }
    for (const QString& text : d.sourceTexts) EXPECT_EQ(translate(d, QStringLiteral("ja"), text), text);
}

} // namespace
} // namespace nivora
