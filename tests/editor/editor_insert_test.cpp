#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "ui/body/body_schema.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/convert/markdown.h"
#include "ui/convert/text_conversions.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing_support::EditorFixture;
using testing_support::expectedBody;

// Inserting converted Markdown at the selection, as a paste does.
bool insertMarkdown(EditorFixture& f, std::string_view markdown)
{
    const Body owner = makeBody(markdownToBody(markdown));
    const EditorSelection before = f.engine->selection();
    const bool changed = insertContent(f.engine->state(), contentOf(*owner), owner);
    if (changed) f.engine->nativeEditDone(before);
    return changed;
}

TEST(EditorInsert, BodyElementsAtTheSelection)
{
    struct Case {
        const char* before;
        const char* inserted; // Markdown
        const char* after;
    };
    const Case cases[] = {
        // One paragraph goes in at the caret, keeping the block.
        {"# ab‸cd", "**x**", "# ab**x**‸cd"},
        // Paragraphs at the edges join the text around the caret.
        {"ab‸cd", "x\n\ny", "abx\n\ny‸cd"},
        {"ab‸cd", "x\n\n- l\n\ny", "abx\n\n- l\n\ny‸cd"},
        // Blocks into an empty paragraph take its place; the selection is replaced.
        {"‸", "- a\n- b", "- a\n- b‸"},
        {"a«bc»d", "x\n\ny", "ax\n\ny‸d"},
        // Inside a list item the blocks stay in the item.
        {"- a\n- ‸", "p\n\n> q", "- a\n- p\n\n  > q‸"},
        // At the end of a block the blocks follow it.
        {"ab‸", "> q", "ab\n\n> q‸"},
        {"‸ab", "> q", "> q‸\n\nab"},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.before);
        EXPECT_TRUE(insertMarkdown(f, c.inserted)) << c.before;
        EXPECT_EQ(f.body(), expectedBody(c.after)) << c.before << " + " << c.inserted;
        EXPECT_EQ(f.engine->selection(), EditorFixture(c.after).engine->selection()) << c.before;
        EXPECT_EQ(f.reports, 1) << c.before;
    }
}

TEST(EditorInsert, TablesAndCodeBlocks)
{
    EditorFixture table("ab‸");
    ASSERT_TRUE(insertMarkdown(table, "| h |\n| --- |\n| c |"));
    EXPECT_EQ(table.body(), expectedBody("ab\n\n| h |\n| --- |\n| c |"));

    // In a code block everything goes in as its text.
    EditorFixture code(R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"a‸b"}]}]})");
    ASSERT_TRUE(insertMarkdown(code, "# h\n\n- x\n- **y**"));
    EXPECT_EQ(code.body(),
              expectedBody(
                  R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"ah\nx\nyb"}]}]})"));
}

TEST(EditorInsert, PlainTextPasteMakesOneParagraphPerLine)
{
    EditorFixture f("a‸b");
    const EditorSelection before = f.engine->selection();
    ASSERT_TRUE(pastePlainText(f.engine->state(), QStringLiteral("one\r\n\r\n\ntwo\rthree")));
    f.engine->nativeEditDone(before);
    EXPECT_EQ(f.body(), expectedBody("aone\n\ntwo\n\nthree‸b"));
}

TEST(EditorInsert, HtmlKeepsItsWhiteSpaceAndHardBreaks)
{
    EditorFixture f("‸");
    const EditorSelection before = f.engine->selection();
    ASSERT_TRUE(insertHtml(f.engine->state(), textToHtml("a  b\nc")));
    f.engine->nativeEditDone(before);
    EXPECT_EQ(
        f.body(),
        expectedBody(
            R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a  b"},{"type":"hardBreak"},{"type":"text","text":"c"}]}]})"));
    EXPECT_FALSE(insertHtml(f.engine->state(), ""));
}

} // namespace
} // namespace nivora
