/*
 * Checks the underlining of misspelled words in a QTextEdit and the suggestions in its context
 * menu. A Rig shows a document in a small window and puts SpellingMarks on it, with a checker that
 * knows a fixed list of words. A test calls refreshNow for marks at once, or scrolls or types and
 * waits for marksChanged, then reads the marks as extra selections. The menu tests take a point
 * inside a word, add suggestions for the mark there and watch the replace callback, which stands
 * in for the edit.
 */
#include "ui/editor/widgets/spelling/spelling_marks.h"
#include "ui/editor/widgets/spelling/spelling_menu.h"

#include "ui/editor/spelling/spell_checker.h"

#include "tests/support/ui/editor_fixture.h"
#include "tests/support/ui/widget_application.h"

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <set>

// GoogleTest looks for PrintTo in the namespace of QString, which is Qt's own if Qt was built with
// one. It makes failures show the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace nivora {
namespace {

// Knows a few words; every other word is wrong. Counts the questions it is asked.
class WordListChecker : public SpellChecker {
public:
    // The question is counted under the exact spelling but looked up in lower case, so "This" and
    // "See" are known.
    bool isCorrect(QStringView word) const override
    {
        ++asked[word.toString()];
        return known.contains(word.toString().toLower());
    }
    // A word without an entry gives an empty list, as "tpyo" does in the menu test.
    QStringList suggestions(QStringView word) const override { return suggested.value(word.toString()); }

    // Each prose word in the test bodies that should stay unmarked has to be in this list, in
    // lower case.
    QSet<QString> known{"this", "is",   "a",    "note",      "with", "text", "see",
                        "and",  "here", "done", "paragraph", "fine", "the",  "end"};
    // Six suggestions, one more than the menu offers, so that the limit of five is tested.
    QHash<QString, QStringList> suggested{{"wrold", {"world", "would", "wold", "word", "wild", "worlds"}}};
    // Mutable because isCorrect is const and still has to count.
    mutable QHash<QString, int> asked;
};

// The application comes before the document, whose layout needs fonts.
struct WithApplication {
    // As a base class this is constructed before the members of Rig, and so before the fixture's
    // document.
    WithApplication() { testing::widgetApplication(); }
};

struct Rig : WithApplication {
    // The small default size makes long bodies overflow, so that there is a part off screen to
    // leave unchecked.
    explicit Rig(std::string_view body, QSize size = {420, 300}) : fixture(body)
    {
        view.setDocument(&fixture.engine->document());
        fixture.engine->setShown(true);
        view.resize(size);
        view.show();
        // The visible part is known only once the window is on screen. An ASSERT cannot be used in
        // a constructor, because it returns a value-less result from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        marks = new SpellingMarks(view, &checker);
    }

    QStringList marked() const
    {
        QStringList words;
        for (const QTextEdit::ExtraSelection& selection : marks->selections())
            words.push_back(selection.cursor.selectedText());
        return words;
    }
    // Marked words by the number of the block they are in.
    std::set<int> markedBlocks() const
    {
        std::set<int> blocks;
        for (const QTextEdit::ExtraSelection& selection : marks->selections())
            blocks.insert(selection.cursor.block().blockNumber());
        return blocks;
    }
    // The cursor rectangle lies on the left edge of the character at the position, in viewport
    // coordinates. Two pixels to the right the point is on the character itself and not on the
    // boundary with the one before.
    QPoint pointInside(int position) const
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        const QRect rect = view.cursorRect(cursor);
        return rect.center() + QPoint(2, 0);
    }

    // Members are destroyed in reverse order, so the view goes before the checker and the document
    // it shows.
    testing_support::EditorFixture fixture;
    WordListChecker checker;
    QTextEdit view;
    SpellingMarks* marks = nullptr;
};

// The blank line after each copy makes it a paragraph, and so a block, of its own.
std::string manyParagraphs(int count, const char* line)
{
    std::string body;
    for (int i = 0; i < count; ++i) body += std::string(line) + "\n\n";
    return body;
}

TEST(SpellingMarks, MarksOnlyMisspelledProseWords)
{
    // "wrold" stands in prose, in an address and in a code block, but may be marked only once. The
    // wrong word in inline code and the tokens of the last paragraph before "mispeled" are not
    // marked either.
    Rig rig("Thiss is a note with wrold text.\n\n"
            "日本語のテキストです\n\n"
            "See `speling` and https://exampel.com/wrold here.\n\n"
            "```\nwrold in codde\n```\n\n"
            "NASA abc123 parseUrl mispeled done");
    rig.marks->refreshNow();
    EXPECT_EQ(rig.marked(), QStringList({"Thiss", "wrold", "mispeled"}));
    for (const QTextEdit::ExtraSelection& selection : rig.marks->selections())
        EXPECT_EQ(selection.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
}

// Marks are extra selections of the view and not formats in the document. Otherwise showing them
// would raise the revision, set the modified flag and report a change of the note that nobody
// made.
TEST(SpellingMarks, ShowingMarksLeavesTheDocumentAlone)
{
    Rig rig(manyParagraphs(60, "paragraph wrold"));
    QTextDocument& document = *rig.view.document();
    QSignalSpy changes(&document, &QTextDocument::contentsChange);
    const int revision = document.revision();
    const bool modified = document.isModified();
    rig.marks->refreshNow();
    ASSERT_FALSE(rig.marks->selections().isEmpty());
    rig.view.verticalScrollBar()->setValue(rig.view.verticalScrollBar()->maximum() / 2);
    QSignalSpy marked(rig.marks, &SpellingMarks::marksChanged);
    // wait counts only signals that arrive while it runs, so the check after scrolling has to come
    // later from the event loop and not within setValue.
    ASSERT_TRUE(marked.wait(2000));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(document.revision(), revision);
    EXPECT_EQ(document.isModified(), modified);
    EXPECT_EQ(rig.fixture.reports, 0);
}

TEST(SpellingMarks, ChecksTheVisiblePageAndFollowsScrolling)
{
    Rig rig(manyParagraphs(200, "paragraph wrold"));
    rig.marks->refreshNow();
    const std::set<int> first = rig.markedBlocks();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(*first.begin(), 0);
    EXPECT_LT(first.size(), 60u) << "only the page and a little around it";
    // The word is in many of the checked blocks, yet the checker is asked once, because its answer
    // is kept.
    EXPECT_EQ(rig.checker.asked.value("wrold"), 1) << "each word is asked once";

    QSignalSpy marked(rig.marks, &SpellingMarks::marksChanged);
    rig.view.verticalScrollBar()->setValue(rig.view.verticalScrollBar()->maximum());
    ASSERT_TRUE(marked.wait(2000));
    const std::set<int> last = rig.markedBlocks();
    ASSERT_FALSE(last.empty());
    // The document may end in blocks without the word, so this walks back to the last one that has
    // it.
    QTextBlock lastWithWord = rig.view.document()->lastBlock();
    while (!lastWithWord.text().contains("wrold")) lastWithWord = lastWithWord.previous();
    EXPECT_EQ(*last.rbegin(), lastWithWord.blockNumber());
    // The marks of the first page are gone after scrolling: the new set replaces the old one and
    // does not add to it.
    EXPECT_GT(*last.begin(), *first.rbegin());
    for (const QString& word : rig.marked()) EXPECT_EQ(word, "wrold");
}

// The body is one block of 3000 words with 1000 misspelled, so checking whole visible blocks would
// mark them all. The range has to be cut within the block, and at word boundaries, or a piece such
// as "wro" would be marked.
TEST(SpellingMarks, ChecksOnlyThePartOfALongParagraphOnScreen)
{
    std::string line;
    for (int i = 0; i < 3000; ++i) line += i % 3 == 2 ? "wrold " : "fine ";
    Rig rig(line);
    rig.marks->refreshNow();
    const QStringList words = rig.marked();
    ASSERT_FALSE(words.isEmpty());
    EXPECT_LT(words.size(), 600) << "the far end of the paragraph is not checked";
    for (const QString& word : words) EXPECT_EQ(word, "wrold") << "no word is checked in halves";
    // The third word is the first wrong one, so the first mark starts after "fine fine ", at 10.
    EXPECT_EQ(rig.marks->selections().front().cursor.selectionStart(), QString("fine fine ").size());
}

TEST(SpellingMarks, RechecksAfterTypingRestsAndAsksOnlyAboutNewWords)
{
    Rig rig("This is a note.\n\nwrold here");
    rig.marks->refreshNow();
    ASSERT_EQ(rig.marked(), QStringList({"wrold"}));
    const QHash<QString, int> askedBefore = rig.checker.asked;

    QSignalSpy marked(rig.marks, &SpellingMarks::marksChanged);
    QTextCursor cursor(rig.view.document());
    // The last position of the first block, just before its separator; the new word is added to
    // the end of that paragraph.
    cursor.setPosition(rig.view.document()->begin().length() - 1);
    cursor.insertText(" tpyo");
    EXPECT_EQ(rig.marked(), QStringList({"wrold"})) << "nothing is checked while typing goes on";
    ASSERT_TRUE(marked.wait(2000));
    EXPECT_EQ(rig.marked(), QStringList({"tpyo", "wrold"}));
    QHash<QString, int> askedAfter = rig.checker.asked;
    // take also removes the entry, so the remaining counts can be compared as a whole with those
    // from before.
    EXPECT_EQ(askedAfter.take("tpyo"), 1);
    EXPECT_EQ(askedAfter, askedBefore) << "known words are not asked again";
}

TEST(SpellingMarks, TurningOffOrDroppingTheCheckerClearsTheMarks)
{
    Rig rig("wrold here");
    rig.marks->refreshNow();
    ASSERT_EQ(rig.marks->selections().size(), 1);
    QSignalSpy marked(rig.marks, &SpellingMarks::marksChanged);
    rig.marks->setEnabled(false);
    EXPECT_TRUE(rig.marks->selections().isEmpty());
    rig.marks->refreshNow();
    EXPECT_TRUE(rig.marks->selections().isEmpty());
    rig.marks->setEnabled(true);
    rig.marks->refreshNow();
    EXPECT_EQ(rig.marks->selections().size(), 1);
    rig.marks->setChecker(nullptr);
    EXPECT_TRUE(rig.marks->selections().isEmpty());
    // The marks changed three times: cleared when turned off, back after turning on, and cleared
    // with the checker. The refresh while turned off had nothing to change.
    EXPECT_EQ(marked.count(), 3);
}

TEST(SpellingMarks, AnotherDocumentInTheViewGetsItsOwnMarks)
{
    Rig rig("This is wrold text");
    rig.marks->refreshNow();
    ASSERT_EQ(rig.marked(), QStringList({"wrold"}));
    testing_support::EditorFixture other("This is tpyoo text"); // the same range as before
    // Both misspelled words cover 8 to 13, so comparing positions alone would miss that the
    // document is another one and keep the old marks.
    rig.view.setDocument(&other.engine->document());
    other.engine->setShown(true);
    rig.marks->refreshNow();
    EXPECT_EQ(rig.marked(), QStringList({"tpyoo"}));
    EXPECT_EQ(rig.marks->selections().front().cursor.document(), &other.engine->document());
}

TEST(SpellingMenu, OffersSuggestionsForTheMarkedWordUnderThePointer)
{
    Rig rig("This is wrold text");
    rig.marks->refreshNow();
    const int wordStart = QString("This is ").size();
    std::unique_ptr<QMenu> menu(rig.view.createStandardContextMenu());
    // Kept to show that the standard actions stay in place and in order after the new ones.
    const QList<QAction*> standard = menu->actions();
    std::vector<std::tuple<int, int, QString>> replaced;
    const auto replace = [&](int from, int to, const QString& word) { replaced.emplace_back(from, to, word); };

    ASSERT_TRUE(addSpellingSuggestions(*menu, *rig.marks, rig.pointInside(wordStart + 2), replace));
    const QList<QAction*> actions = menu->actions();
    // Five suggestions and a separator come first; the sixth suggestion, "worlds", is left out.
    ASSERT_EQ(actions.size(), standard.size() + 6);
    QStringList offered;
    for (int i = 0; i < 5; ++i) offered.push_back(actions[i]->text());
    EXPECT_EQ(offered, QStringList({"world", "would", "wold", "word", "wild"}));
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions.mid(6), standard);

    actions[1]->trigger();
    ASSERT_EQ(replaced.size(), 1u);
    // The menu does not edit the document itself. It hands over the range 8 to 13 and the chosen
    // word, and the caller replaces the text.
    EXPECT_EQ(replaced[0], std::make_tuple(wordStart, wordStart + 5, QString("would")));
}

TEST(SpellingMenu, AddsNothingOffAMarkedWordOrWithoutSuggestions)
{
    Rig rig("This is wrold text tpyo");
    rig.marks->refreshNow();
    ASSERT_EQ(rig.marked(), QStringList({"wrold", "tpyo"}));
    bool called = false;
    const auto replace = [&](int, int, const QString&) { called = true; };
    struct Case {
        const char* name;
        int position;
    };
    // Position 1 is inside "This", which has no mark; position 20 is inside "tpyo", which is
    // marked but has no suggestions. In both cases not even a separator may be added.
    for (const Case& c : {Case{"correct word", 1}, Case{"marked word without suggestions", 20}}) {
        std::unique_ptr<QMenu> menu(rig.view.createStandardContextMenu());
        const QList<QAction*> standard = menu->actions();
        EXPECT_FALSE(addSpellingSuggestions(*menu, *rig.marks, rig.pointInside(c.position), replace)) << c.name;
        EXPECT_EQ(menu->actions(), standard) << c.name;
    }
    EXPECT_FALSE(called);
}

// The menu can stay open while the text changes. Here the x turns "wrold" into "wrxold", so the
// range remembered by the action no longer holds the word, and replacing it would damage the new
// text.
TEST(SpellingMenu, ASuggestionForAWordChangedMeanwhileDoesNothing)
{
    Rig rig("This is wrold text");
    rig.marks->refreshNow();
    std::unique_ptr<QMenu> menu(rig.view.createStandardContextMenu());
    bool called = false;
    ASSERT_TRUE(addSpellingSuggestions(*menu, *rig.marks, rig.pointInside(10),
                                       [&](int, int, const QString&) { called = true; }));
    QTextCursor cursor(rig.view.document());
    cursor.setPosition(10);
    cursor.insertText("x");
    menu->actions().first()->trigger();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace nivora
