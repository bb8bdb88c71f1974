/*
 * Checks the way from a block of text to a verdict on its words. Code is blanked out of the block,
 * the words worth checking are chosen, a dictionary is found on disk for the language, and a
 * checker is opened on it, directly or in the background. The dictionary tests write small .aff
 * and .dic files into temporary folders, so most results do not depend on the machine. The tests
 * that need Hunspell or an installed English dictionary skip themselves without it, save for the
 * loading test, which needs a working checker.
 */
#include "ui/editor/spelling/dictionary_files.h"
#include "ui/editor/spelling/hunspell_spell_checker.h"
#include "ui/editor/spelling/spell_checker_loading.h"
#include "ui/editor/spelling/spelling_words.h"

#include "tests/support/host/temp_folder.h"
#include "tests/support/ui/gui_environment.h"
#include "tests/support/ui/editor_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <gtest/gtest.h>

namespace nivora {
namespace {

// Reads the literal as UTF-8, which the cases with accents, Japanese or Cyrillic rely on.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The words chosen for checking, joined with "|".
std::string chosen(const QString& text)
{
    QStringList words;
    for (const WordSpan& span : wordsToCheck(text)) words.push_back(text.mid(span.start, span.length));
    return words.join(u'|').toStdString();
}

// Choosing does not judge spelling: "wrold" is chosen just like "Hello". What is left out is what
// a dictionary would wrongly mark, such as names in capitals, identifiers, addresses and paths.
TEST(SpellingWords, ChoosesOnlyLatinProseWords)
{
    struct Case {
        const char* name;
        const char* text;
        const char* words;
    };
    // A run is taken or dropped as a whole: Latin letters joined to Japanese are not checked, but
    // the same letters after a space are. An apostrophe counts only between letters, so the quotes
    // around 'quoted' fall away while "don't" stays whole. The combining accent in the last form
    // of "café" belongs to its word. U+2028 is how Qt stores a line break inside a block, so it
    // must part words.
    const Case cases[] = {
        {"plain sentence", "Hello wrold, this is fine.", "Hello|wrold|this|is|fine"},
        {"one-letter words", "I saw a x", "saw"},
        {"apostrophes inside only", "don't it\u2019s 'quoted' words'", "don't|it\u2019s|quoted|words"},
        {"all capitals", "NASA and HTTP OK", "and"},
        {"digits and underscores", "abc123 x2 foo_bar 3rd plain", "plain"},
        {"camel case", "parseUrl iPhone normal", "normal"},
        {"accented Latin", "na\u00efve caf\u00e9 cafe\u0301", "na\u00efve|caf\u00e9|cafe\u0301"},
        {"hyphens split", "well-known", "well|known"},
        {"Japanese", "日本語のテキストです", ""},
        {"Japanese joined to Latin", "日本語mispeled", ""},
        {"Japanese beside Latin", "日本語 mispeled", "mispeled"},
        {"Cyrillic and Greek", "Привет мир λόγος word", "word"},
        {"web addresses", "see https://exampel.com/pathh and www.exampel.org or exampel.com today", "see|and|or|today"},
        {"e-mail address", "mail me@exampel.com now", "mail|now"},
        {"paths", "open /usr/shaer/hunspel or C:\\Progam\\Fils now", "open|or|now"},
        {"line separators split", "first\u2028second", "first|second"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(chosen(u(c.text)), c.words) << c.name;
}

TEST(SpellingWords, CheckableTextBlanksCodeAndKeepsOffsets)
{
    // The inline code has the positions 6 to 10 of the first block. They become five spaces, which
    // with the space on either side gives the seven expected below.
    testing_support::EditorFixture fixture("Plain `codde` text\n\n```\nmisspeled code\n```\n\nafter");
    const QTextDocument& document = fixture.engine->document();
    QStringList texts;
    QList<int> lengths;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        texts.push_back(checkableText(block));
        // The length of a QTextBlock includes its separator, which is not part of the text.
        lengths.push_back(block.length() - 1);
    }
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "Plain       text");
    // Code is replaced by as many spaces rather than removed, so that a word's offset in the
    // checkable text is also its offset in the block.
    EXPECT_EQ(texts[1], QString(lengths[1], u' '));
    EXPECT_GE(lengths[1], 14);
    EXPECT_EQ(texts[2], "after");
    // A range of a block keeps the block's offsets within the range.
    EXPECT_EQ(checkableText(document.begin(), 3, 8), "in   ");
    // An end of -1 means the end of the block.
    EXPECT_EQ(checkableText(document.begin(), 11, -1), " text");
}

// Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the calling
// test goes on. The file is closed, and so written out, when the QFile goes out of scope.
void writeFile(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The language's own dictionary comes first, with its main region before others; then English,
// with en_US before en_GB. Chinese, Japanese and Russian go straight to English even when their
// own dictionary is installed, as only Latin words are chosen for checking.
TEST(SpellingDictionary, PrefersTheLanguageThenEnglish)
{
    struct Case {
        const char* name;
        const char* language;
        QStringList installed;
        const char* expected; // "" for none
    };
    const Case cases[] = {
        {"main region first", "de", {"de_AT", "de_DE", "en_US"}, "de_DE"},
        {"any region", "de", {"de_CH", "en_US"}, "de_CH"},
        {"Chinese checks English", "zh-CN", {"zh_CN", "en_US"}, "en_US"},
        {"Brazilian Portuguese", "pt", {"pt_BR", "en_US"}, "pt_BR"},
        {"language without region", "fr", {"fr", "en_US"}, "fr"},
        {"Japanese checks English", "ja", {"de_DE", "en_US"}, "en_US"},
        {"non-Latin language checks English", "ru", {"ru_RU", "en_GB", "en_US"}, "en_US"},
        {"other English", "ko", {"en_GB"}, "en_GB"},
        {"English fallback for Latin language", "it", {"en_US"}, "en_US"},
        {"nothing installed", "en", {}, ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the files of one case cannot be found by the next.
        test::TempFolder folder;
        for (const QString& name : c.installed) {
            writeFile(folder.file(name.toStdString() + ".aff"), "SET UTF-8\n");
            writeFile(folder.file(name.toStdString() + ".dic"), "1\nword\n");
        }
        const auto found = findDictionary(c.language, {QString::fromStdString(folder.path().string())});
        EXPECT_EQ(found ? found->name.toStdString() : "", c.expected) << c.name;
    }
}

// The first folder is passed over while it holds only the word file, and wins once the affix file
// is there too. The second call must therefore look at the disk again.
TEST(SpellingDictionary, NeedsBothFilesAndTakesTheFirstFolder)
{
    test::TempFolder first;
    test::TempFolder second;
    writeFile(first.file("en_US.dic"), "1\nword\n"); // no affix file
    writeFile(second.file("en_US.aff"), "SET UTF-8\n");
    writeFile(second.file("en_US.dic"), "1\nword\n");
    const QStringList folders{QString::fromStdString(first.path().string()),
                              QString::fromStdString(second.path().string())};
    auto found = findDictionary("en", folders);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->affixFile.toStdString(), second.file("en_US.aff"));

    writeFile(first.file("en_US.aff"), "SET UTF-8\n");
    found = findDictionary("en", folders);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->wordFile.toStdString(), first.file("en_US.dic"));
}

// Tries to open a tiny valid dictionary; null then means the build has no Hunspell. The list holds
// one word because an empty one is refused in any build.
bool hunspellBuilt()
{
    test::TempFolder folder;
    writeFile(folder.file("x.aff"), "SET UTF-8\n");
    writeFile(folder.file("x.dic"), "1\nword\n");
    return HunspellSpellChecker::open(
               {"x", QString::fromStdString(folder.file("x.aff")), QString::fromStdString(folder.file("x.dic"))})
        != nullptr;
}

TEST(HunspellSpellChecker, KnowsEnglish)
{
    if (!hunspellBuilt()) GTEST_SKIP() << "this build has no Hunspell";
    // This test reads the installed dictionary, and another English one might judge the words
    // differently, so it insists on en_US.
    const auto files = findDictionary("en", dictionaryFolders());
    if (!files || files->name != "en_US") GTEST_SKIP() << "no en_US dictionary installed";
    const auto checker = HunspellSpellChecker::open(*files);
    ASSERT_TRUE(checker);
    EXPECT_FALSE(checker->isCorrect(u"recieve"));
    EXPECT_TRUE(checker->isCorrect(u"Nivora"));
    EXPECT_TRUE(checker->isCorrect(u"receive"));
    EXPECT_TRUE(checker->isCorrect(u"don't"));
    // The typographic apostrophe must be accepted like the plain one, since wordsToCheck leaves
    // either in the word.
    EXPECT_TRUE(checker->isCorrect(u"don\u2019t"));
    EXPECT_TRUE(checker->suggestions(u"recieve").contains("receive"));
}

TEST(HunspellSpellChecker, SpeaksTheDictionarysEncoding)
{
    if (!hunspellBuilt()) GTEST_SKIP() << "this build has no Hunspell";
    test::TempFolder folder;
    // The byte E9 is é in ISO 8859-1. It is also in the TRY line, the letters Hunspell puts in
    // when it looks for suggestions, which lets "cafe" lead to "café".
    writeFile(folder.file("fr_FR.aff"), "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkw\xe9\n");
    writeFile(folder.file("fr_FR.dic"), "2\ncaf\xe9\nmaison\n");
    const auto checker = HunspellSpellChecker::open(
        {"fr_FR", QString::fromStdString(folder.file("fr_FR.aff")), QString::fromStdString(folder.file("fr_FR.dic"))});
    ASSERT_TRUE(checker);
    EXPECT_TRUE(checker->isCorrect(u"caf\u00e9"));
    EXPECT_TRUE(checker->isCorrect(u"maison"));
    EXPECT_FALSE(checker->isCorrect(u"maisson"));
    EXPECT_TRUE(checker->suggestions(u"cafe").contains(u"caf\u00e9"));
    // A word the dictionary's encoding cannot hold is never marked.
    EXPECT_TRUE(checker->isCorrect(u"\u0142\u00f3d\u017a"));
}

TEST(HunspellSpellChecker, RefusesAnEmptyOrMissingDictionary)
{
    test::TempFolder folder;
    writeFile(folder.file("en_US.aff"), "SET UTF-8\n");
    writeFile(folder.file("en_US.dic"), "");
    const QString affix = QString::fromStdString(folder.file("en_US.aff"));
    // The affix file is good in both calls, so it is the empty and then the missing word file that
    // makes open return null.
    EXPECT_EQ(HunspellSpellChecker::open({"en_US", affix, QString::fromStdString(folder.file("en_US.dic"))}), nullptr);
    EXPECT_EQ(HunspellSpellChecker::open({"en_US", affix, QString::fromStdString(folder.file("none.dic"))}), nullptr);
}

TEST(SpellCheckerLoading, HandsTheCheckerOverOnTheContextsThread)
{
    QObject context;
    std::unique_ptr<SpellChecker> delivered;
    QThread* deliveredOn = nullptr;
    // The callback writes to locals by reference, so it has to run before this test ends; the wait
    // below runs the event loop until it has.
    loadSpellChecker("en", &context, [&](std::unique_ptr<SpellChecker> checker) {
        delivered = std::move(checker);
        deliveredOn = QThread::currentThread();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered != nullptr; }, 5000));
    // The context was created here, so the callback may touch objects of this thread without
    // locking.
    EXPECT_EQ(deliveredOn, context.thread());
    // Whichever dictionary is installed, the commonest word is right.
    EXPECT_TRUE(delivered->isCorrect(u"the"));
}

TEST(SpellCheckerLoading, HandsNothingToAContextThatIsGone)
{
    // Declared outside the block, so that a late call would still write to a living variable and
    // be noticed.
    bool delivered = false;
    {
        QObject context;
        // The context dies right after this call, before the event loop has run again.
        loadSpellChecker("en", &context, [&](std::unique_ptr<SpellChecker>) { delivered = true; });
    }
    // Runs the event loop long enough for a wrong delivery to show.
    QTest::qWait(500);
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace nivora
