/*
 * Checks search in live editor documents, from the query to the matches, the active match and the
 * counter text. Each test builds a document from a body with EditorFixture, gives the engine's
 * document to an EditorSearch and reads the matches back as position and length. The search keeps
 * its query, matches and index between calls, so the order of the steps within a test matters.
 * Where a test edits the document, it first hooks recompute to the engine's change callback so
 * that the matches follow.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "ui/editor/editor_search.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing_support::EditorFixture;
using Matches = std::vector<NoteSearchMatch>;

// The body is Markdown or the JSON form of a document. Expected positions count from the start of
// the whole document, not of the block.
struct MatchCase {
    const char* name;
    const char* body;
    const char* query;
    Matches expected;
};

// A match must lie within one piece of text, and a format change, a hard break, a block end or an
// inline image ends a piece. So "ab" is not found where a bold a meets a plain b, although the
// letters stand side by side.
TEST(EditorSearch, FindsMatchesInsidePiecesOnly)
{
    // A hard break, a block end and an inline image each take one position. In the list, "ab"
    // fills 0 and 1, the block end is 2 and "xab" starts at 3, so its "ab" is at 4.
    const MatchCase cases[] = {
        {"two occurrences", "ab ab", "ab", {{0, 2}, {3, 2}}},
        {"no overlaps", "aaaa", "aa", {{0, 2}, {2, 2}}},
        {"upper case text", "Über ÜBER", "über", {{0, 4}, {5, 4}}},
        {"bold into plain is not found", "**a**b", "ab", {}},
        {"the bold letter alone is", "**a**b", "a", {{0, 1}}},
        {"not across a hard break", "ab\\\ncd", "bc", {}},
        {"after a hard break", "ab\\\ncd", "cd", {{3, 2}}},
        {"not across blocks", "ab\n\ncd", "bc", {}},
        {"in the second block", "ab\n\ncd", "cd", {{3, 2}}},
        {"a line feed inside text stays in the piece",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"ab\ncd"}]}]})",
         "cd",
         {{3, 2}}},
        {"not across an inline image",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"ab"},)"
         R"({"type":"markdownImage","attrs":{"src":"a.png","alt":"","title":null}},{"type":"text","text":"ab"}]}]})",
         "ab",
         {{0, 2}, {3, 2}}},
        {"code block text", "```\nx foo\n```", "foo", {{2, 3}}},
        {"list items", "- ab\n- xab", "ab", {{0, 2}, {4, 2}}},
        {"empty query", "ab", "", {}},
    };
    for (const MatchCase& c : cases) {
        EditorFixture f(c.body);
        EditorSearch search(f.engine->document());
        // Lengths count UTF-16 units, not bytes: "über" is five bytes in UTF-8 but gives matches
        // of length 4.
        search.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(search.matches(), c.expected) << c.name;
    }
}

// The positions must be the document's own: selecting a match selects the query's text.
TEST(EditorSearch, MatchPositionsSelectTheMatchedText)
{
    // The table, the bold text, the list and the line break inside an item all come before or
    // between the matches, so a position counted differently from QTextCursor would select the
    // wrong text.
    EditorFixture f("| x | **bold** word |\n| --- | --- |\n\n- one\n  two WORD");
    EditorSearch search(f.engine->document());
    search.setQuery(QStringLiteral("word"));
    ASSERT_EQ(search.count(), 2);
    for (const NoteSearchMatch& match : search.matches()) {
        QTextCursor cursor(&f.engine->document());
        cursor.setPosition(match.position);
        cursor.setPosition(match.position + match.length, QTextCursor::KeepAnchor);
        // The second match is written WORD, hence the lower case before comparing.
        EXPECT_EQ(cursor.selectedText().toLower(), QStringLiteral("word"));
    }
}

TEST(EditorSearch, NavigationCyclesAndTheCounterFollows)
{
    EditorFixture f("ab ab ab");
    EditorSearch search(f.engine->document());
    // Case is ignored, so this finds the lower-case text at 0, 3 and 6.
    search.setQuery(QStringLiteral("AB"));
    ASSERT_EQ(search.count(), 3);
    EXPECT_EQ(search.counterText(), QStringLiteral("1/3"));
    EXPECT_TRUE(search.showsNavigation());

    // Shift+Enter from the first match goes to the third.
    EXPECT_TRUE(search.previous());
    EXPECT_EQ(search.activeMatchNumber(), 2);
    EXPECT_EQ(search.counterText(), QStringLiteral("3/3"));
    EXPECT_EQ(search.activeMatch(), (NoteSearchMatch{6, 2}));

    // From the third match the index wraps forward to the first.
    EXPECT_TRUE(search.next());
    EXPECT_EQ(search.counterText(), QStringLiteral("1/3"));
    search.next();
    EXPECT_EQ(search.counterText(), QStringLiteral("2/3"));

    // A new query starts again at the first match.
    search.setQuery(QStringLiteral("b"));
    EXPECT_EQ(search.index(), 0);
    EXPECT_EQ(search.counterText(), QStringLiteral("1/3"));
}

// No query gives an empty counter, while a query without matches gives a zero count, so the two
// states can be told apart. Navigation is shown only from two matches on.
TEST(EditorSearch, CounterWithoutMatchesAndWithoutQuery)
{
    EditorFixture f("ab");
    EditorSearch search(f.engine->document());
    EXPECT_EQ(search.counterText(), QString());

    search.setQuery(QStringLiteral("zz"));
    EXPECT_EQ(search.counterText(), QStringLiteral("0件"));
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.previous());
    EXPECT_EQ(search.index(), 0);
    // With no match there is no active one; the optional result must be empty rather than point at
    // index 0.
    EXPECT_FALSE(search.activeMatch());
    EXPECT_FALSE(search.showsNavigation());

    search.setQuery(QStringLiteral("a"));
    EXPECT_EQ(search.counterText(), QStringLiteral("1/1"));
    EXPECT_FALSE(search.showsNavigation());

    search.clear();
    EXPECT_EQ(search.query(), QString());
    EXPECT_TRUE(search.matches().empty());
    EXPECT_EQ(search.counterText(), QString());
}

TEST(EditorSearch, RecomputedAfterEveryDocumentChange)
{
    EditorFixture f("ab x ab ab‸");
    // The load's flag clears on the next turn of the event loop; until then nothing is recorded.
    QCoreApplication::processEvents();
    EditorSearch search(f.engine->document());
    // Without this hook the matches would keep the positions of the old text after typing or undo.
    f.engine->onDocumentChange = [&] { search.recompute(); };
    search.setQuery(QStringLiteral("ab"));
    // Going back from the first match makes the third active, so index 2 is the one carried
    // through the edits below.
    search.previous();
    ASSERT_EQ(search.counterText(), QStringLiteral("3/3"));

    f.engine->typeText(QStringLiteral(" ab"));
    EXPECT_EQ(search.count(), 4);
    // The old text ends at 10, the typed space takes that position and the new "ab" starts at 11.
    EXPECT_EQ(search.matches().back(), (NoteSearchMatch{11, 2}));

    ASSERT_TRUE(f.engine->undo()) << f.body();
    EXPECT_EQ(search.count(), 3);
    EXPECT_EQ(search.activeMatch(), (NoteSearchMatch{8, 2}));

    // Fewer matches: the kept index wraps onto one that exists.
    f.engine->setSelection(8, 10);
    f.engine->typeText(QStringLiteral("z"));
    // The z replaces the third "ab", which leaves the matches at 0 and 5. The kept index 2 modulo
    // 2 is 0, so the first match is active.
    EXPECT_EQ(search.matches(), (Matches{{0, 2}, {5, 2}}));
    EXPECT_EQ(search.counterText(), QStringLiteral("1/2"));
    EXPECT_EQ(search.activeMatch(), (NoteSearchMatch{0, 2}));
}

TEST(EditorSearch, WorksInALockedNoteAndTakesTheHandOver)
{
    EditorFixture f("Alpha beta ALPHA", true);
    EditorSearch search(f.engine->document());
    search.receiveEditorSearch(QStringLiteral("alpha"));
    EXPECT_EQ(search.query(), QStringLiteral("alpha"));
    EXPECT_EQ(search.matches(), (Matches{{0, 5}, {11, 5}}));
    // Moves off index 0, so that the reset by the next hand-over can be seen.
    search.next();
    search.receiveEditorSearch(QStringLiteral("beta"));
    EXPECT_EQ(search.index(), 0);
    EXPECT_EQ(search.counterText(), QStringLiteral("1/1"));
}

TEST(EditorSearch, PiecesCutAtHardBreaksAndFormatChanges)
{
    EditorFixture f("a**b**c\\\nd *e*");
    std::vector<QString> texts;
    for (const SearchPiece& piece : documentSearchPieces(f.engine->document())) texts.push_back(piece.text);
    // The piece "d " keeps its trailing space: pieces are not trimmed, or the offsets after them
    // would shift.
    EXPECT_EQ(texts, (std::vector<QString>{"a", "b", "c", "d ", "e"}));
}

} // namespace
} // namespace nivora
