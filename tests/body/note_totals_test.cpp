/*
 * Fixes how a note's character and line totals are counted, first over whole JSON bodies and then
 * over plain strings. Body cases go through noteTotals, which must agree with the text the body
 * would flatten to, while the last test calls the two string helpers directly. Both levels follow
 * the same rules: a character is a code point, line breaks are not characters, and even empty
 * content has one line.
 */
#include "ui/body/note_totals.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <QString>

namespace nivora {
namespace {

struct TotalsCase {
    const char* name;
    const char* body;
    int characters;
    int lines;
};

TEST(NoteTotals, CountsCharactersOfTextsAndLinesOfTheFlattenedBody)
{
    // Separators that flattening adds raise the line count but are not characters. The table
    // flattens to a, tab, bc, line feed, d, tab, which gives 4 characters on 2 lines. The nested
    // list gives one, two, q1, q2 and end, so 3+3+2+2+3 = 13 characters on 5 lines. A break may
    // also span two nodes: a text ending in CR followed by a hard break is a single CR LF, so only
    // 2 lines. A block image adds an empty line but no character.
    const TotalsCase cases[] = {
        {"empty body", R"({"type":"doc","content":[{"type":"paragraph"}]})", 0, 1},
        {"doc without content", R"({"type":"doc"})", 0, 1},
        {"plain, bold, plain is one line",
         R"({"type":"doc","content":[{"type":"paragraph","content":[
                {"type":"text","text":"ab"},
                {"type":"text","text":"cd","marks":[{"type":"bold"}]},
                {"type":"text","text":"ef"}]}]})",
         6, 1},
        {"plain, bold, plain with a hard break is two lines",
         R"({"type":"doc","content":[{"type":"paragraph","content":[
                {"type":"text","text":"ab"},
                {"type":"text","text":"cd","marks":[{"type":"bold"}]},
                {"type":"hardBreak"},
                {"type":"text","text":"ef"}]}]})",
         6, 2},
        {"blocks join with line feeds, a rule gives an empty line",
         R"({"type":"doc","content":[
                {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"T"}]},
                {"type":"horizontalRule"},
                {"type":"paragraph","content":[{"type":"text","text":"p"}]}]})",
         2, 3},
        {"cells of a row join with tabs, rows with line feeds, a cell's blocks with nothing",
         R"({"type":"doc","content":[{"type":"table","content":[
                {"type":"tableRow","content":[
                    {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
                    {"type":"tableCell","content":[
                        {"type":"paragraph","content":[{"type":"text","text":"b"}]},
                        {"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]},
                {"type":"tableRow","content":[
                    {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"d"}]}]},
                    {"type":"tableCell","content":[{"type":"paragraph"}]}]}]}]})",
         4, 2},
        {"nested lists and quotations",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
                {"type":"listItem","content":[
                    {"type":"paragraph","content":[{"type":"text","text":"one"}]},
                    {"type":"orderedList","attrs":{"start":3},"content":[
                        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]}]},
                        {"type":"listItem","content":[
                            {"type":"blockquote","content":[
                                {"type":"paragraph","content":[{"type":"text","text":"q1"}]},
                                {"type":"paragraph","content":[{"type":"text","text":"q2"}]}]}]}]}]},
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"end"}]}]}]}]})",
         13, 5},
        {"line ends inside code are counted as breaks, not characters",
         R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"a\r\nb\rc\n\nd"}]}]})", 4,
         5},
        {"CR ending a text and the hard break after it are one CR LF",
         R"({"type":"doc","content":[{"type":"paragraph","content":[
                {"type":"text","text":"a\r"},{"type":"hardBreak"},{"type":"text","text":"b"}]}]})",
         2, 2},
        {"images count nothing",
         R"({"type":"doc","content":[{"type":"paragraph","content":[
                {"type":"text","text":"x"},{"type":"markdownImage","attrs":{"src":"a.png"}}]},
                {"type":"clipboardImage","attrs":{"src":""}}]})",
         1, 2},
        {"surrogate pairs and combining marks",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"\ud83d\ude00e\u0301\u65e5"}]}]})",
         4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NoteTotals totals = noteTotals(boost::json::parse(c.body));
        EXPECT_EQ(totals.characters, c.characters);
        EXPECT_EQ(totals.lines, c.lines);
    }
}

TEST(NoteTotals, DeeplyNestedBodyIsCountedWithoutRecursion)
{
    boost::json::value body = boost::json::parse(R"({"type":"paragraph","content":[{"type":"text","text":"x"}]})");
    // Each round wraps the previous body in one more quotation. At 100000 levels a counter that
    // calls itself per level would be likely to exhaust the stack. As each quotation has a single
    // child, no separators arise and the totals stay at 1 and 1.
    for (int depth = 0; depth < 100000; ++depth) {
        boost::json::object quote;
        quote["type"] = "blockquote";
        // Moving hands the whole subtree over; copying it would walk all the levels built so far,
        // in every round.
        quote["content"] = boost::json::array{std::move(body)};
        body = std::move(quote);
    }
    const NoteTotals totals = noteTotals(body);
    EXPECT_EQ(totals.characters, 1);
    EXPECT_EQ(totals.lines, 1);
    // Boost.JSON destroys nested values recursively; unwind by hand so the test itself survives.
    while (body.is_object() && body.as_object().contains("content")) {
        // Moving the child out leaves a null in its place, so the assignment below destroys just
        // one shallow shell. The loop ends at the text node, which has no content.
        boost::json::value inner = std::move(body.as_object()["content"].as_array()[0]);
        body = std::move(inner);
    }
}

TEST(NoteTotals, CountingHelpersForTexts)
{
    struct Case {
        QString text;
        int characters;
        int lines;
    };
    // CR LF is one break, but LF CR is two, so "\n\r" has 3 lines; in "\r\r\n" the first CR stands
    // alone and the rest pair up, again 3 lines. A surrogate pair is one character, and a lone
    // surrogate counts as one as well. Tab and U+2028 count as characters and do not break lines,
    // so the last row has 5 characters on 1 line.
    const Case cases[] = {
        {QString(), 0, 1},
        {QStringLiteral("abc"), 3, 1},
        {QStringLiteral("a\r\nb"), 2, 2},
        {QStringLiteral("a\rb\nc"), 3, 3},
        {QStringLiteral("\n\r"), 0, 3},
        {QStringLiteral("\r\r\n"), 0, 3},
        {QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), 2, 1},
        {QString(QChar(0xD83D)) + u'x', 2, 1},
        {QStringLiteral("a\tb\u2028c"), 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(countCharacters(c.text), c.characters);
        EXPECT_EQ(countLines(c.text), c.lines);
    }
}

} // namespace
} // namespace nivora
