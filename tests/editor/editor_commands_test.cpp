/*
 * Runs editor commands on small documents and checks the body and the selection that result.
 * Documents are written in Markdown or, where that cannot express them, as JSON; ‸ marks the
 * caret, « and » a selection, and ¶ an empty paragraph. Most tests hand a table to check, which
 * loads every case into its own editor. The rest drive an EditorFixture directly, to run several
 * steps in a row or to look at positions, active marks and the report count. Each run through the
 * fixture also compares the command with its dry run.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "ui/editor/commands/editor_commands.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing_support::EditorFixture;
using testing_support::expectedBody;

// Both texts are borrowed pointers, so a string built with code must outlive the call to check.
struct Case {
    const char* before;
    Command command;
    // The body after the command (a caret or selection marker in it is checked too), or null
    // when the command does not apply.
    const char* after;
};

// A command that does not apply must return false, leave the body as it was and report nothing.
// One that applies is compared with the expected body and, where markers are given, the expected
// selection. Every case has a fresh editor, so the order of cases does not matter.
void check(const std::vector<Case>& cases)
{
    int index = 0;
    for (const Case& c : cases) {
        // Failures below are raised on shared lines, so the trace names the case by its index from
        // 0 and its starting text.
        SCOPED_TRACE("case " + std::to_string(index++) + ": " + c.before);
        EditorFixture f(c.before);
        // Taken from the editor after loading, since c.before still contains markers and may be
        // Markdown.
        const std::string original = f.body();
        const bool applied = f.run(c.command);
        if (!c.after) {
            EXPECT_FALSE(applied);
            EXPECT_EQ(f.body(), original);
            EXPECT_EQ(f.reports, 0);
            continue;
        }
        EXPECT_TRUE(applied);
        EXPECT_EQ(f.body(), expectedBody(c.after));
        const std::string_view after(c.after);
        // The body does not show where the caret is. The expected text is therefore loaded into a
        // second editor, whose markers set its selection, and the two selections are compared.
        // Looking for « is enough, as » only closes it.
        if (after.find("‸") != std::string_view::npos || after.find("«") != std::string_view::npos) {
            const EditorFixture expected(c.after);
            EXPECT_EQ(f.engine->selection(), expected.engine->selection());
        }
    }
}

// JSON helpers for what Markdown cannot say.
std::string code(const std::string& text, const char* after = R"({"type":"paragraph"})")
{
    // The text goes into the JSON source without escaping. A line feed must therefore arrive as a
    // backslash and an n, as in R"(a\nb)", because a real one is not allowed inside a JSON string.
    std::string body
        = R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":")"
        + text + R"("}]})";
    // Holds one or more elements separated by commas. Null or an empty string leaves the code
    // block as the only element.
    if (after && *after) body += std::string(",") + after;
    return body + "]}";
}

// The helper's check itself: a dry run that disagrees with the run, or changes anything, fails.
TEST(EditorCommands, EveryRunIsCheckedAgainstItsDryRun)
{
    // A null Dispatch means a dry run, which may only answer whether the command applies. The
    // fixture throws when that answer differs from the real run, or when the dry run touches the
    // text or the selection.
    const struct {
        const char* name;
        Command command;
        bool faulty;
    } cases[] = {
        {"agrees", [](EditorState&, Dispatch*) { return false; }, false},
        {"answers yes, does nothing", [](EditorState&, Dispatch* dispatch) { return !dispatch; }, true},
        {"edits in the dry run",
         [](EditorState& state, Dispatch*) {
             // Returns true in both runs, so the answers agree and only the change made during the
             // dry run gives it away.
             state.cursor().insertText(QStringLiteral("x"));
             return true;
         },
         true},
        {"moves the selection in the dry run",
         [](EditorState& state, Dispatch* dispatch) {
             // Both runs answer false and the text stays the same; only the caret, moved from 2 to
             // 0, betrays it.
             if (!dispatch) state.placeCaret(0);
             return false;
         },
         true},
    };
    for (const auto& c : cases) {
        EditorFixture f("ab‸");
        if (c.faulty)
            EXPECT_THROW(f.run(c.command), std::runtime_error) << c.name;
        else
            EXPECT_NO_THROW(f.run(c.command)) << c.name;
    }
}

TEST(EditorCommands, Enter)
{
    // Two line feeds already stand before the caret, so the next Enter is the third.
    const std::string codeExit = code(R"(ab\n\n‸)");
    const std::string codeLine = code(R"(a‸b)");
    const std::string quoteEmpty
        = R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"‸"}]},{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]})";
    // A selection is deleted before the split, which is why "«ab»cd" leaves an empty paragraph
    // above "cd". Enter inside a heading makes a second heading, but at its end a paragraph. On an
    // empty item it moves one level out: from a nested list to the outer one, from the outer list
    // to a paragraph. The editor keeps an empty paragraph after a final heading or list; when a
    // new last paragraph appears before it, the expected text names it as ¶.
    check({
        {"ab‸cd", enter(), "ab\n\n‸cd"},
        {"«ab»cd", enter(), "¶\n\n‸cd"},
        {"# Ti‸tle", enter(), "# Ti\n\n# ‸tle"},
        {"# Title‸", enter(), "# Title\n\n‸\n\n¶"},
        {"- a‸b", enter(), "- a\n- ‸b"},
        {"- a\n- ‸", enter(), "- a\n\n‸\n\n¶"},
        {"- a\n  - ‸", enter(), "- a\n- ‸"},
    });
    // Inside a code block Enter is a line feed; the third one at the end leaves the block.
    EditorFixture line(codeLine);
    ASSERT_TRUE(line.run(enter()));
    EXPECT_EQ(line.body(), expectedBody(code(R"(a\nb)")));
    EditorFixture exit(codeExit);
    ASSERT_TRUE(exit.run(enter()));
    // The two line feeds typed on the way out are removed from the code. One of the paragraphs is
    // the new one, the other was already there.
    EXPECT_EQ(exit.body(), expectedBody(code("ab", R"({"type":"paragraph"},{"type":"paragraph"})")));
    // "ab" takes positions 0 and 1 and the end of the block takes 2, so the new paragraph begins
    // at 3.
    EXPECT_EQ(exit.engine->selection().position, 3);
    // An empty paragraph in a quotation leaves it, splitting the quotation.
    EditorFixture quote(quoteEmpty);
    ASSERT_TRUE(quote.run(enter()));
    EXPECT_EQ(quote.body(), expectedBody("> a\n\n‸\n\n> b"));
}

} // namespace
} // namespace nivora

namespace nivora {
namespace {

std::string json(const char* text)
{
    return text;
}

// In ordinary text the first command inserts a hard break and a mark continues across it. In a
// code block the same command leaves the block from wherever the caret is, without splitting the
// code.
TEST(EditorCommands, HardBreakTabAndArrows)
{
    const std::string codeMiddle = code("a‸b");
    const std::string codeEnd = code("ab‸", "");
    const std::string codeStart = code("‸ab");
    // Tab replaces a selection, so "a«bc»d" becomes a, a tab and d. In a list item it is a
    // character too and does not nest the item. Arrow Down applies only at the end of a code
    // block, so both the plain paragraph and the caret at the start of the code refuse it.
    check({
        {"a‸b", hardBreakOrExitCode(), "a\\\n‸b"},
        {"**a‸b**", hardBreakOrExitCode(), "**a\\\n‸b**"},
        {"- a‸b", insertTab(),
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a\t‸b"}]}]}]}]})"},
        {"a«bc»d", insertTab(),
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a\t‸d"}]}]})"},
        {"a‸b", arrowDown(), nullptr},
        {codeStart.c_str(), arrowDown(), nullptr},
    });
    EditorFixture exit(codeMiddle);
    ASSERT_TRUE(exit.run(hardBreakOrExitCode()));
    EXPECT_EQ(exit.body(), expectedBody(code("ab", R"({"type":"paragraph"},{"type":"paragraph"})")));
    EXPECT_EQ(exit.engine->selection().position, 3);

    // Tab inside code is a tab character.
    EditorFixture tab(codeMiddle);
    ASSERT_TRUE(tab.run(insertTab()));
    EXPECT_EQ(tab.body(), expectedBody(code(R"(a\tb)")));

    // Arrow Down at the end of a final code block makes a paragraph after it; in a list item too.
    EditorFixture down(json(
        R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},{"type":"codeBlock","content":[{"type":"text","text":"x‸"}]}]}]},{"type":"paragraph"}]})"));
    ASSERT_TRUE(down.run(arrowDown()));
    // The new paragraph belongs inside the list item, although the document already has a
    // paragraph after the list.
    const char* downAfter
        = R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},{"type":"codeBlock","content":[{"type":"text","text":"x"}]},{"type":"paragraph","content":[{"type":"text","text":"‸"}]}]}]},{"type":"paragraph"}]})";
    EXPECT_EQ(down.body(), expectedBody(downAfter));
    EXPECT_EQ(down.engine->selection(), EditorFixture(downAfter).engine->selection());
    EditorFixture downInto(codeEnd + "");
    EXPECT_TRUE(downInto.run(arrowDown()));

    // Arrow Up at the start of a first code block puts an empty paragraph before it.
    EditorFixture up(codeStart);
    ASSERT_TRUE(up.run(arrowUp()));
    EXPECT_EQ(
        up.body(),
        expectedBody(
            R"({"type":"doc","content":[{"type":"paragraph"},{"type":"codeBlock","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})"));
    // The caret moves into the new paragraph, which is now the first block.
    EXPECT_EQ(up.engine->selection().position, 0);
}

// Lifting moves an item out by one level. Items that followed it in the nested list become its
// children, and lifting from the middle of an outermost list splits that list in two.
TEST(EditorCommands, ShiftTabAndBackspace)
{
    const std::string emptyCode = code("‸");
    const std::string firstCode = code("‸ab");
    const std::string laterCode = std::string(
        R"({"type":"doc","content":[{"type":"paragraph"},{"type":"codeBlock","content":[{"type":"text","text":"‸ab"}]}]})");
    // Backspace acts only at the start of a block. It joins paragraphs and keeps their marks,
    // removes a rule standing before, and takes the first block of a list or quotation out of it.
    // A later item does not merge its text but becomes a second paragraph of the item before. A
    // code block turns into a paragraph when it is the first block, yet refuses when a paragraph
    // precedes it. Inside text or with a selection the command does not apply.
    check({
        {"- a\n  - b‸", liftListItem(), "- a\n- b‸"},
        {"- a\n  - b‸\n  - c", liftListItem(), "- a\n- b‸\n  - c"},
        {"- a‸", liftListItem(), "a‸\n\n¶"},
        {"- a\n- b‸\n- c", liftListItem(), "- a\n\nb‸\n\n- c"},
        {"a‸", liftListItem(), nullptr},
        {emptyCode.c_str(), backspace(), "‸\n\n¶"},
        {firstCode.c_str(), backspace(), "‸ab\n\n¶"},
        {laterCode.c_str(), backspace(), nullptr},
        {"a\n\n‸b", backspace(), "a‸b"},
        {"**a**\n\n‸b", backspace(), "**a**‸b"},
        {"- a\n- ‸b", backspace(), "- a\n\n  ‸b"},
        {"- ‸a\n- b", backspace(), "‸a\n\n- b"},
        {"> ‸a", backspace(), "‸a\n\n¶"},
        {"a\n\n---\n\n‸b", backspace(), "a\n\n‸b"},
        {"a‸b", backspace(), nullptr},
        {"‸a", backspace(), nullptr},
        {"«a»b", backspace(), nullptr},
    });
}

TEST(EditorCommands, Marks)
{
    // A range that is only partly bold becomes bold throughout; the mark is removed only when all
    // of it has it. Code excludes other marks: setting it strips the italics, and italics are
    // refused on text that is already code.
    check({
        {"«ab»c", toggleMark("bold"), "«**ab**»c"},
        {"«**ab**»c", toggleMark("bold"), "«ab»c"},
        {"«a**b**»", toggleMark("bold"), "«**ab**»"},
        {"«*a*b»", toggleMark("code"), "«`ab`»"},
        {"«`ab`»", toggleMark("italic"), nullptr},
        {"«ab»", toggleMark("strike"), "«~~ab~~»"},
    });
    // Toggled on a caret, the mark goes to the text typed next.
    EditorFixture caret("a‸");
    ASSERT_TRUE(caret.run(toggleMark("bold")));
    // The body has not changed yet, so nothing is reported, although the mark already shows as
    // active.
    EXPECT_EQ(caret.reports, 0);
    EXPECT_TRUE(markActive(caret.engine->state(), "bold"));
    caret.engine->typeText("b");
    EXPECT_EQ(caret.body(), expectedBody("a**b**"));
    // Code blocks take no marks.
    const std::string codeRange = code("«ab»");
    EditorFixture inCode(codeRange);
    EXPECT_FALSE(inCode.engine->applies(toggleMark("bold")));
}

TEST(EditorCommands, MarksExtendWhenTypingExceptLinksAndAnchors)
{
    const char* body = R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"b"},{"type":"text","text":" "},
        {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://x.example/"}}],"text":"w"},{"type":"text","text":" "},
        {"type":"text","marks":[{"type":"outlineAnchor","attrs":{"id":"a"}}],"text":"n"}]}]})";
    EditorFixture f(json(body));
    // The text is "b w n", so these are the places right after n, w and b. Going from back to
    // front keeps an inserted X from shifting the positions still to come.
    for (int position : {5, 3, 1}) {
        f.engine->setSelection(position, position);
        f.engine->typeText("X");
    }
    EXPECT_EQ(f.body(), expectedBody(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"bX"},{"type":"text","text":" "},
        {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://x.example/"}}],"text":"w"},{"type":"text","text":"X "},
        {"type":"text","marks":[{"type":"outlineAnchor","attrs":{"id":"a"}}],"text":"n"},{"type":"text","text":"X"}]}]})"));
}

TEST(EditorCommands, BlockTypes)
{
    const std::string codeText = code("a‸");
    // Toggling the level a heading already has gives a paragraph, while another level only changes
    // the number. A paragraph refuses setParagraph because there is nothing to do.
    check({
        {"‸ab", toggleHeading(1), "# ‸ab"},
        {"# ‸ab", toggleHeading(1), "‸ab\n\n¶"},
        {"# ‸ab", toggleHeading(2), "## ‸ab"},
        {"‸ab", toggleHeading(6), "###### ‸ab"},
        {"## ‸ab", setParagraph(), "‸ab\n\n¶"},
        {"‸ab", setParagraph(), nullptr},
        {"«a\n\nb»", toggleHeading(2), "## «a\n\n## b»"},
        {codeText.c_str(), toggleCodeBlock(), "a‸\n\n¶"},
        // A list item starts with a paragraph.
        {"- «a»", toggleHeading(1), nullptr},
        {"- a\n\n  «b»", toggleHeading(1), "- a\n\n  # «b»"},
    });
    // Text with marks and a hard break becomes plain code text with a line feed.
    EditorFixture f("**a**\\\nb‸");
    ASSERT_TRUE(f.run(toggleCodeBlock()));
    EXPECT_EQ(f.body(), expectedBody(code(R"(a\nb)")));
    EXPECT_TRUE(codeBlockActive(f.engine->state()));
}

TEST(EditorCommands, ListsAndQuotations)
{
    // Switching to the other list type converts the whole list, even with the caret in one item. A
    // heading cannot be put into a list, as an item must start with a paragraph. Ending a
    // quotation from its middle paragraph splits it in two, and text inside a list item cannot be
    // quoted.
    check({
        {"‸a", toggleBulletList(), "- ‸a"},
        {"- ‸a", toggleBulletList(), "‸a\n\n¶"},
        {"- ‸a\n- b", toggleOrderedList(), "1. ‸a\n2. b"},
        {"1. ‸a", toggleBulletList(), "- ‸a"},
        {"«a\n\nb»", toggleBulletList(), "- «a\n- b»"},
        {"«a\n\nb»", toggleOrderedList(), "1. «a\n2. b»"},
        {"# ‸a", toggleBulletList(), nullptr},
        {"‸a", toggleBlockquote(), "> ‸a"},
        {"> ‸a", toggleBlockquote(), "‸a\n\n¶"},
        {"> a\n>\n> ‸b\n>\n> c", toggleBlockquote(), "> a\n\n‸b\n\n> c"},
        {"«a\n\n- b»", toggleBlockquote(), "> «a\n>\n> - b»"},
        {"- a\n- ‸b", toggleBlockquote(), nullptr},
        {"- a\n- «b»\n\n  c", toggleBlockquote(), nullptr},
    });
    EditorFixture f("- a\n  - ‸b");
    EXPECT_TRUE(bulletListActive(f.engine->state()));
    EXPECT_FALSE(orderedListActive(f.engine->state()));
    EXPECT_FALSE(blockquoteActive(f.engine->state()));
}

// The second result is given as JSON because Markdown would read an item numbered 5 as part of the
// list above, whatever its number. Bullets and quotations have no number to match, so they always
// join a neighbour of their kind here.
TEST(EditorCommands, TypedListShortcutsJoinTheListBefore)
{
    // "3. " after a two-item list starting at 1 continues it; "5. " starts a new list.
    check({
        {"1. a\n2. b\n\n‸c", wrapInOrderedList(3), "1. a\n2. b\n3. ‸c"},
        {"1. a\n2. b\n\n‸c", wrapInOrderedList(5), R"({"type":"doc","content":[{"type":"orderedList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]},
            {"type":"orderedList","attrs":{"start":5},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"‸c"}]}]}]}]})"},
        {"- a\n\n‸c", wrapInBulletList(), "- a\n- ‸c"},
        {"> a\n\n‸c", wrapInBlockquote(), "> a\n>\n> ‸c"},
    });
}

// A piece of text carries at most one of the two link marks and the later one wins, but only
// within its own range. An anchor is independent of both and can share text with a link.
TEST(EditorCommands, NodeLinksAndWebLinksReplaceEachOther)
{
    EditorFixture f("ab");
    ASSERT_TRUE(f.run(setExternalLink(0, 2, "https://x.example/")));
    // Covers only "a", so "b" has to keep its web link.
    ASSERT_TRUE(f.run(setOutlineLink(0, 1, "n2", "sec")));
    EXPECT_EQ(f.body(), expectedBody(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"outlineLink","attrs":{"targetNodeId":"n2","targetAnchorId":"sec","targetText":""}}],"text":"a"},
        {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://x.example/"}}],"text":"b"}]}]})"));
    ASSERT_TRUE(f.run(setExternalLink(0, 2, "https://y.example/")));
    ASSERT_TRUE(f.run(setOutlineAnchor(1, 2, "end")));
    EXPECT_EQ(f.body(), expectedBody(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://y.example/"}}],"text":"a"},
        {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://y.example/"}},{"type":"outlineAnchor","attrs":{"id":"end"}}],"text":"b"}]}]})"));
    ASSERT_TRUE(f.run(removeMark(0, 2, "externalLink")));
    // The web link set over the whole range has already replaced the node link, so there is none
    // left to remove.
    EXPECT_FALSE(f.run(removeMark(0, 2, "outlineLink")));
    // An empty range has no text to carry a link.
    EXPECT_FALSE(f.run(setExternalLink(1, 1, "https://y.example/")));
}

// The second fixture argument opens the note locked. In an unlocked note enter, insertTab and
// liftListItem all change an item like this one, so their refusal here comes from the lock.
TEST(EditorCommands, NothingChangesInALockedNote)
{
    EditorFixture f("- a‸b", true);
    const std::string before = f.body();
    for (const Command& command :
         {enter(), hardBreakOrExitCode(), insertTab(), backspace(), toggleMark("bold"), toggleHeading(1),
          toggleBulletList(), toggleBlockquote(), liftListItem(), setExternalLink(0, 1, "https://x.example/")})
        EXPECT_FALSE(f.run(command));
    f.engine->typeText("x");
    // There is nothing to undo, which shows that the typed x never entered the history.
    EXPECT_FALSE(f.engine->undo());
    EXPECT_EQ(f.body(), before);
    EXPECT_EQ(f.reports, 0);
}

} // namespace
} // namespace nivora
