/*
 * Checks the search functions that need no document: finding matches in a list of pieces, moving
 * the active index and writing the counter. A piece is a text with the position where it starts,
 * and a match is reported at that start plus its offset in the original text. The index functions
 * take the index and the count as plain numbers and hold no state.
 */
#include "ui/editor/note_search.h"

#include <gtest/gtest.h>

#include <ostream>

namespace nivora {

// GoogleTest finds this by the namespace of its argument, so it must stay outside the unnamed
// namespace; otherwise failures would not show matches in this form.
void PrintTo(const NoteSearchMatch& match, std::ostream* out)
{
    *out << "{" << match.position << ", " << match.length << "}";
}

namespace {

using Matches = std::vector<NoteSearchMatch>;

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(NoteSearch, FindsOccurrencesPiecewiseWithoutOverlaps)
{
    struct Case {
        const char* name;
        std::vector<SearchPiece> pieces;
        const char* query;
        Matches expected;
    };
    // The first case starts its piece at 5, so the offsets 0 and 6 become 5 and 11. In "İİ abc" at
    // 10 the capitals take 10 and 11 and the space 12, so "abc" is at 13, although the lowered
    // text is two units longer. An emoji is two units, hence its matches of length 2.
    const Case cases[] = {
        {"a two-letter query twice", {{u("ab cd ab"), 5}}, "ab", {{5, 2}, {11, 2}}},
        {"no overlaps", {{u("aaaa"), 0}}, "aa", {{0, 2}, {2, 2}}},
        {"an odd run leaves the rest", {{u("aaaaa"), 0}}, "aa", {{0, 2}, {2, 2}}},
        {"bold letter then plain letter: the pair is not found", {{u("a"), 1}, {u("b"), 2}}, "ab", {}},
        {"bold letter alone is found", {{u("a"), 1}, {u("b"), 2}}, "a", {{1, 1}}},
        {"pieces in document order", {{u("xAx"), 1}, {u("a"), 7}}, "a", {{2, 1}, {7, 1}}},
        {"case is ignored both ways", {{u("Hello HELLO hello"), 0}}, "hElLo", {{0, 5}, {6, 5}, {12, 5}}},
        {"full-width letters", {{u("\xEF\xBC\xA1\xEF\xBC\xA2"), 0}}, "\xEF\xBD\x81\xEF\xBD\x82", {{0, 2}}},
        {"Japanese text", {{u("日本語の日本"), 3}}, "日本", {{3, 2}, {7, 2}}},
        {"empty query", {{u("abc"), 0}}, "", {}},
        {"empty piece", {{QString(), 0}}, "a", {}},
        // "İ" lowers to two units; offsets after it must still be those of the original text.
        {"offsets after an expanding capital", {{u("İİ abc"), 10}}, "abc", {{13, 3}}},
        {"match of an expanding capital has its original length", {{u("xİstanbul"), 0}}, "İSTANBUL", {{1, 8}}},
        {"a match inside an expansion covers the whole character", {{u("İİ"), 0}}, "i", {{0, 1}, {1, 1}}},
        {"surrogate pair after an expanding capital", {{u("İ\xF0\x9F\x98\x80x"), 0}}, "x", {{3, 1}}},
        {"emoji query", {{u("a\xF0\x9F\x98\x80 \xF0\x9F\x98\x80"), 0}}, "\xF0\x9F\x98\x80", {{1, 2}, {4, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findNoteMatches(c.pieces, u(c.query)), c.expected);
    }
}

TEST(NoteSearch, ActiveIndexMovesCyclically)
{
    // Three matches: Shift+Enter from the first makes the third active.
    EXPECT_EQ(previousMatchIndex(0, 3), 2);
    EXPECT_EQ(searchCounterText(u("a"), previousMatchIndex(0, 3), 3), u("3/3"));
    EXPECT_EQ(nextMatchIndex(2, 3), 0);
    EXPECT_EQ(nextMatchIndex(0, 3), 1);
    // An index left over from more matches is read modulo the count.
    EXPECT_EQ(activeMatchNumber(4, 3), 1);
    EXPECT_EQ(searchCounterText(u("a"), 4, 3), u("2/3"));
    EXPECT_EQ(nextMatchIndex(4, 3), 2);
    // A negative index wraps too: -1 of 3 is 2, where the plain C++ remainder would be -1.
    EXPECT_EQ(activeMatchNumber(-1, 3), 2);
    // Without matches the index stays.
    EXPECT_EQ(nextMatchIndex(0, 0), 0);
    EXPECT_EQ(previousMatchIndex(0, 0), 0);
    // A count of zero must be handled before the modulo, which would divide by zero.
    EXPECT_EQ(activeMatchNumber(5, 0), 0);
}

TEST(NoteSearch, CounterAndNavigation)
{
    EXPECT_EQ(searchCounterText(QString(), 0, 0), QString());
    EXPECT_EQ(searchCounterText(u("zz"), 0, 0), u("0件"));
    EXPECT_EQ(searchCounterText(u("a"), 0, 1), u("1/1"));
    // The index counts from 0 and the counter from 1, so index 11 of 12 reads 12/12.
    EXPECT_EQ(searchCounterText(u("a"), 11, 12), u("12/12"));
    EXPECT_FALSE(showsMatchNavigation(0));
    EXPECT_FALSE(showsMatchNavigation(1));
    EXPECT_TRUE(showsMatchNavigation(2));
}

} // namespace
} // namespace nivora
