/*
 * Types text into an editor fixture character by character and compares the resulting body with an
 * expected one. Most tests are tables of RuleCase run by expectCases; where no rule should fire,
 * the reference is the same typing with no rules set. Fixture bodies are written as Markdown or as
 * JSON, with ‸ for the caret. The last two tests leave the tables: one calls the address rule
 * directly inside an engine run, the other types a whole prefix in one call and checks reports and
 * undo.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "tests/support/ui/body_json.h"
#include "ui/editor/commands/editor_input_rules.h"

#include <gtest/gtest.h>

#include <span>

namespace nivora {
namespace {

using test::text;
using testing_support::EditorFixture;
using testing_support::expectedBody;

// The load's flag clears on the next turn of the event loop; until then changes are neither
// reported nor recorded.
void settle()
{
    QCoreApplication::processEvents();
}

// Types the text one character at a time, as a keyboard does.
void typeEach(EditorFixture& f, const QString& text)
{
    // Splitting by code point keeps a character outside the basic plane in one call instead of two
    // surrogate halves. Each call lets the rule see the body left by the one before, so "---" is
    // met as "-", "--" and "---".
    for (char32_t code : text.toUcs4()) f.engine->typeText(QString::fromUcs4(&code, 1));
}

std::string typedWithRules(const char* body, const char* typed)
{
    EditorFixture f(body);
    settle();
    // The rule is set only after the load has settled, so it meets nothing but the typed
    // characters.
    f.engine->setTypedRule(applyTypedRules);
    typeEach(f, QString::fromUtf8(typed));
    return f.body();
}

// "Does not apply": the same as typing the text with no rules at all.
std::string typedLiterally(const char* body, const char* typed)
{
    EditorFixture f(body);
    settle();
    typeEach(f, QString::fromUtf8(typed));
    return f.body();
}

// The first three members are bare pointers, so a body or typed text built at run time must be a
// named string that outlives the table. The expected text is owned, so it may come from a
// temporary.
struct RuleCase {
    const char* name;
    const char* body;
    const char* typed;
    std::string expected; // a fixture text; empty: the rule does not apply
};

void expectCases(std::span<const RuleCase> cases)
{
    for (const RuleCase& c : cases) {
        // An empty expected text runs the typing a second time without rules. "####### " before
        // "Title" must therefore give the same body as plain typing, which also catches a rule
        // firing on a shorter prefix along the way.
        const std::string expected = c.expected.empty() ? typedLiterally(c.body, c.typed) : expectedBody(c.expected);
        EXPECT_EQ(typedWithRules(c.body, c.typed), expected) << c.name;
    }
}

// Takes finished inline elements as JSON; the caller puts the commas between them.
std::string paragraph(const std::string& inlines)
{
    return R"({"type":"doc","content":[{"type":"paragraph","content":[)" + inlines + "]}]}";
}

std::string mark(const char* type)
{
    return std::string(R"({"type":")") + type + R"("})";
}

// The address goes into the JSON unescaped, so it must hold no quotes or backslashes. The other
// attributes are the fixed set expected on a link made from typing.
std::string link(const std::string& href)
{
    return R"({"type":"link","attrs":{"href":")" + href
        + R"(","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}})";
}

TEST(EditorInputRules, BlockPrefixes)
{
    // Written as JSON because the brackets must be plain text in the item, with no task status on
    // it. The "- " makes the list first; "[ ] task" is then typed inside the new item.
    const std::string taskText
        = R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem",)"
          R"("content":[{"type":"paragraph","content":[{"type":"text","text":"[ ] task"}]}]}]}]})";
    // A rule fires on the character that completes its prefix, and the rest of the typing follows
    // the caret: "## x" before "Title" becomes a level 2 heading at the space, then x lands in
    // front, giving "xTitle". Three hyphens make a rule at once, while underscores and asterisks
    // wait for the space. A 20-digit list number exceeds even an unsigned 64-bit integer, so that
    // text stays as typed.
    const RuleCase cases[] = {
        {"heading 1", "‸Title", "# ", "# Title"},
        {"heading 6", "‸Title", "###### ", "###### Title"},
        {"caret stays before the text", "‸Title", "## x", "## xTitle"},
        {"seven number signs", "‸Title", "####### ", ""},
        {"heading only at the block start", "a‸", "# ", ""},
        {"heading level changed", "## ‸Title", "# ", "# Title"},
        {"same heading level kept", "## ‸Title", "## ", "## Title"},
        {"no heading as a list item's first block", "- ‸a", "# ", ""},
        {"heading as a later block of a list item", "- a\n\n  ‸b", "# ", "- a\n\n  # b"},
        {"no code block as a list item's first block", "- ‸a", "``` ", ""},
        {"quotation", "‸a", "> ", "> a"},
        {"bullet with a hyphen", "‸a", "- ", "- a"},
        {"bullet with a plus", "‸a", "+ ", "- a"},
        {"bullet with an asterisk", "‸a", "* ", "- a"},
        {"task brackets stay text", "‸", "- [ ] task", taskText},
        {"ordered list", "‸a", "1. ", "1. a"},
        {"ordered list from its number", "‸a", "7. ", "7. a"},
        {"number too large for a start", "‸a", "99999999999999999999. ", ""},
        {"code fence with a language", "‸", "```js ", "```js\n```"},
        {"tilde fence around the text", "‸a", "~~~ ",
         R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"a"}]}]})"},
        {"language of lower-case letters only", "‸", "```JS ", ""},
        {"rule of hyphens", "‸", "---", "---"},
        {"rule of an em dash and a hyphen", "‸", "—-", "---"},
        {"rule of underscores", "‸", "___ ", "---"},
        {"rule of asterisks", "‸", "*** ", "---"},
        {"rule only as the whole block", "‸a", "---", ""},
        {"underscores need the space", "‸", "___", ""},
        {"no rule as a list item's first block", "- ‸", "---", ""},
        {"nothing in a code block: heading", "```\n‸\n```", "# ", ""},
        {"nothing in a code block: bullet", "```\n‸\n```", "- ", ""},
    };
    expectCases(cases);
}

// Disabled while wrapping a block that follows a list crashes in the list commands (the unit
// widening reads the common container path past its end); enable with that fix.
TEST(EditorInputRules, OrderedListAfterAnOrderedList)
{
    // Two neighbouring ordered lists, written as JSON so that the second keeps its own start of 5.
    const std::string twoLists
        = R"({"type":"doc","content":[)"
          R"({"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]},)"
          R"({"type":"orderedList","attrs":{"start":5},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]}]})";
    // The typed number decides: after items 1 and 2, "3. " is the next number and the paragraph
    // becomes the third item. After a single item the next would be 2, so "5. " opens a list of
    // its own.
    const RuleCase cases[] = {
        {"continues the ordered list before", "1. x\n2. y\n\n‸a", "3. ", "1. x\n2. y\n3. a"},
        {"a jump in numbers starts a new list", "1. x\n\n‸a", "5. ", twoLists},
        {"a bullet list is not continued", "- x\n\n‸a", "2. ", "- x\n\n2. a"},
    };
    expectCases(cases);
}

TEST(EditorInputRules, MarkWrappers)
{
    // The opening characters and the marked inner text are already in the body, so one typed
    // character completes the wrapper and the rule meets differing marks between its ends.
    const std::string strikeOverBold = paragraph(text("~~") + "," + text("b", mark("bold")) + "," + text("~‸"));
    const std::string codeOverBold = paragraph(text("`") + "," + text("b", mark("bold")) + "," + text("‸"));
    const std::string boldOverCode = paragraph(text("**") + "," + text("c", mark("code")) + "," + text("*‸"));
    // The C++ literal holds a backslash and an n, which JSON reading turns into a line feed inside
    // one text element. That is not a hard break, and the two differ below: a wrapper may start
    // after the line feed but not right after the break.
    const std::string afterLineFeed = paragraph(text("a\\n‸"));
    // Used in two ways: as 600 characters before a short wrapper, which must still be found, and
    // as the inner text of a wrapper, which is then too long to apply.
    const std::string longText(600, 'y');
    const std::string afterLongText = longText + " ‸";
    const std::string longWrapped = "**" + longText + "**";
    // Longer wrappers pass through shorter ones: at "**bold*" the italic rule must hold back, or
    // the last asterisk could not make it bold.
    const RuleCase cases[] = {
        {"bold with asterisks", "‸", "**bold**", "**bold**"},
        {"bold with underscores after a space", "a ‸", "__b c__", "a **b c**"},
        {"italic with an asterisk", "‸", "*it*", "*it*"},
        {"italic with an underscore", "x ‸", "_it_", "x *it*"},
        {"strike", "‸", "~~s~~", "~~s~~"},
        {"code", "‸", "`c`", "`c`"},
        {"text typed next is not wrapped", "‸", "**b**x", "**b**x"},
        {"inside a sentence", "one ‸ three", "*two*", "one *two* three"},
        {"not right after a word", "a‸", "**b**", ""},
        {"not inside a word", "snake‸", "_case_", ""},
        {"blank inner text", "‸", "** **", ""},
        {"the inner text keeps its marks", strikeOverBold.c_str(), "~", "~~**b**~~"},
        {"code drops the other marks", codeOverBold.c_str(), "`", "`b`"},
        {"no other mark over code", boldOverCode.c_str(), "*", ""},
        {"nothing in a code block", "```\n‸\n```", "**b**", ""},
        {"after a line feed in the text", afterLineFeed.c_str(), "*i*",
         paragraph(text("a\\n") + "," + text("i", mark("italic")))},
        {"not right after a hard break", "a\\\n‸", "*i*", ""},
        {"at the end of a long paragraph", afterLongText.c_str(), "~~s~~", longText + " ~~s~~"},
        {"a wrapped text too long to be one", "‸", longWrapped.c_str(), ""},
    };
    expectCases(cases);
}

TEST(EditorInputRules, WebAddressOnSpace)
{
    // The space that triggers the rule stays outside the link, as does a closing bracket. In the
    // case between existing words it joins the space already before b, hence the two spaces in the
    // last text.
    const RuleCase cases[] = {
        {"host name", "‸", "see example.com ",
         paragraph(text("see ") + "," + text("example.com", link("http://example.com")) + "," + text(" "))},
        {"with a scheme", "‸", "https://a.org/x ",
         paragraph(text("https://a.org/x", link("https://a.org/x")) + "," + text(" "))},
        {"in brackets", "‸", "(https://a.org/x) ",
         paragraph(text("(") + "," + text("https://a.org/x", link("https://a.org/x")) + "," + text(") "))},
        {"e-mail address", "‸", "me@example.com ",
         paragraph(text("me@example.com", link("mailto:me@example.com")) + "," + text(" "))},
        {"ideographic space", "‸", "example.com\u3000",
         paragraph(text("example.com", link("http://example.com")) + "," + text("\u3000"))},
        {"between existing words", "a ‸ b", "example.com ",
         paragraph(text("a ") + "," + text("example.com", link("http://example.com")) + "," + text("  b"))},
        {"unknown top-level domain", "‸", "foo.notatld ", ""},
        {"an IPv4 address is no host name", "‸", "10.0.0.1 ", ""},
        {"code mark", "‸", "`example.com` ", paragraph(text("example.com", mark("code")) + "," + text(" "))},
        {"code block", "```\n‸\n```", "example.com ", ""},
    };
    expectCases(cases);
}

TEST(EditorInputRules, AddressBeforeALineBreak)
{
    // The expected text is read only when links is true; otherwise the body must stay as it was.
    struct Case {
        const char* body;
        bool links;
        std::string expected;
    };
    const Case cases[] = {
        {"go to example.org‸ now", true,
         paragraph(text("go to ") + "," + text("example.org", link("http://example.org")) + "," + text(" now"))},
        {"example.org ‸", false, ""},
        {"plain‸", false, ""},
        {"[example.org](http://other.net)‸", false, ""},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.body);
        settle();
        const std::string before = f.body();
        bool linked = false;
        // Not a command: the rule itself is tested, so no dry run.
        f.engine->run([&](EditorState& state, Dispatch* dispatch) {
            // The rule runs only when a dispatch is given, and its result is carried out through
            // the captured variable. It looks back from the caret, so "example.org ‸" gives no
            // link: a space stands between.
            if (dispatch) linked = linkTypedAddressBefore(state, state.selection.position);
            return linked;
        });
        EXPECT_EQ(linked, c.links) << c.body;
        // Comparing with the earlier body shows that a false result also means nothing was
        // changed, including the existing link to another address.
        EXPECT_EQ(f.body(), c.links ? expectedBody(c.expected) : before) << c.body;
    }
}

TEST(EditorInputRules, ARuleIsOneChangeWithTheTyping)
{
    EditorFixture f("‸a");
    settle();
    f.engine->setTypedRule(applyTypedRules);
    // One call for all three characters, unlike typeEach, so the text and the heading it triggers
    // must arrive as a single report.
    f.engine->typeText(QStringLiteral("## "));
    EXPECT_EQ(f.reports, 1);
    EXPECT_EQ(f.body(), expectedBody("## a"));
    // One undo must take back both the heading and the typed characters; undoing the heading alone
    // would leave "## a" as text.
    ASSERT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), expectedBody("a"));
}

} // namespace
} // namespace nivora
