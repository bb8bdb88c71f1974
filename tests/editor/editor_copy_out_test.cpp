/*
 * Checks what a selection yields when it is copied out, and when a note counts as empty.
 * selectedElements cuts the selected part out of the document as JSON body elements, and
 * copyOutSelection gives the same selection as HTML and plain text. The cases mark the selection
 * with « and » in the loaded body. The last tests ask noteCountsAsEmpty about loaded notes and
 * about documents built by hand, which lack the paragraph the editor adds at the end.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "ui/editor/commands/editor_copy_out.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/note_document.h"

#include <boost/json/serialize.hpp>

#include <QTextCursor>

#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing_support::EditorFixture;
using testing_support::editorForm;
using testing_support::expectedBody;
namespace json = boost::json;

const std::string pngSrc
    = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// A body of a paragraph, an image block and a paragraph; the selection runs from "x«y" to "z»w".
std::string imageBody()
{
    // The attributes stand in the order in which they are expected back, as serialized text is
    // compared later. The width of 120 differs from the original width of 1, so mixing up the two
    // would show.
    return R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x«y"}]},)"
           R"({"type":"clipboardImage","attrs":{"src":")"
        + pngSrc
        + R"(","mimeType":"image/png","size":70,)"
          R"("width":120,"originalWidth":1,"originalHeight":1,"imageId":"id-1","name":"dot.png",)"
          R"("linkHref":"","targetNodeId":"","targetAnchorId":""}},)"
          R"({"type":"paragraph","content":[{"type":"text","text":"z»w"}]}]})";
}

// Puts the elements through the same editor form as the expected text. That form can add a
// trailing paragraph, so the number of elements is checked separately.
std::string asDoc(const std::vector<json::value>& elements)
{
    json::object doc;
    doc["type"] = "doc";
    doc["content"] = json::array(elements.begin(), elements.end());
    return json::serialize(editorForm(doc));
}

TEST(EditorCopyOut, SelectionTakesItsBlocksWithTheirTypesAndContainers)
{
    struct Case {
        const char* body;
        const char* expected; // the copied elements, read as a body
        std::size_t elements; // top level, without a trailing paragraph of the copy's own
    };
    // The first and last blocks are cut at the selection, while everything between them is taken
    // whole. Inside one cell only the text is copied, without its table. Once the selection
    // crosses a cell border the cells come whole, so "a«b | c»d" gives ab and cd. The list's start
    // number is not advanced: the item shown as 4 comes out as 3.
    const Case cases[] = {
        {"a«b**cd**e»f", "b**cd**e", 1},
        {"# a«bc»d", "# bc", 1},
        {"- a«b\n- c»d", "- b\n- c", 1},
        // An item keeps its list's attributes, as stored.
        {"3. a\n4. «b»", "3. b", 1},
        {"> a«b\n\nc»d", "> b\n\nc", 2},
        {"a«b\n\n# c»d", "b\n\n# c", 2},
        {"| a | b |\n|---|---|\n| c«d» | e |", "d", 1},
        // Across cells: the selected cells whole.
        {"| a«b | c»d |\n|---|---|\n| e | f |", "| ab | cd |\n|---|---|", 1},
        // Leaving a table takes the whole table; no empty paragraph around it.
        {"x«y\n\n| a | b |\n|---|---|\n| c | d»|", "y\n\n| a | b |\n|---|---|\n| c | d |", 2},
        {"| «a | b |\n|---|---|\n| c | d |\n\nz»w", "| a | b |\n|---|---|\n| c | d |\n\nz", 2},
        // Ending at the start of a block takes that block empty, as the selection reaches it.
        {"«ab\n\n»cd",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})",
         2},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.body);
        const auto elements = selectedElements(f.engine->state());
        EXPECT_EQ(asDoc(elements), expectedBody(c.expected)) << c.body;
        EXPECT_EQ(elements.size(), c.elements) << c.body;
    }
}

TEST(EditorCopyOut, CodeBlockKeepsItsLanguageAndLineFeeds)
{
    EditorFixture f("```js\nco«de\nmo»re\n```");
    const auto elements = selectedElements(f.engine->state());
    // An ASSERT, because the next line reads the first element and must not run on an empty
    // result.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(json::serialize(elements[0]),
              R"({"type":"codeBlock","attrs":{"language":"js"},"content":[{"type":"text","text":"de\nmo"}]})");
    EXPECT_EQ(copyOutSelection(f.engine->state()).plainText, "de\nmo");
}

// A bare caret gives an empty string for HTML too, not an empty paragraph.
TEST(EditorCopyOut, EmptySelectionCopiesNothing)
{
    EditorFixture f("ab‸c");
    EXPECT_TRUE(selectedElements(f.engine->state()).empty());
    const CopiedContent copied = copyOutSelection(f.engine->state());
    EXPECT_EQ(copied.html, "");
    EXPECT_EQ(copied.plainText, "");
}

TEST(EditorCopyOut, HtmlByTheWriteRulesAndPlainTextWithLineFeeds)
{
    struct Case {
        const char* body;
        const char* html;
        const char* plain;
    };
    // Plain text carries no list markers or table borders. In the last case c is followed by three
    // line feeds: one ends its block, one stands for the rule and one separates the rule from d.
    const Case cases[] = {
        {"a«b**cd**e»f", "<p>b<strong>cd</strong>e</p>", "bcde"},
        {"- a«b\n- c»d", "<ul><li><p>b</p></li><li><p>c</p></li></ul>", "b\nc"},
        {"| a | b |\n|---|---|\n| c«d» | e |", "<p>d</p>", "d"},
        // A hard break is one line feed; so is a rule, besides the line feed between blocks.
        {"a«b\\\nc\n\n---\n\nd»e", "<p>b<br>c</p><hr><p>d</p>", "b\nc\n\n\nd"},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.body);
        const CopiedContent copied = copyOutSelection(f.engine->state());
        EXPECT_EQ(copied.html, c.html) << c.body;
        EXPECT_EQ(copied.plainText, c.plain) << c.body;
    }
}

TEST(EditorCopyOut, ImageBlockKeepsItsPictureAndAttributes)
{
    EditorFixture f(imageBody());
    const auto elements = selectedElements(f.engine->state());
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(json::serialize(elements[1]),
              R"({"type":"clipboardImage","attrs":{"src":")" + pngSrc
                  + R"(","mimeType":"image/png","size":70,)"
                    R"("width":120,"originalWidth":1,"originalHeight":1,"imageId":"id-1","name":"dot.png",)"
                    R"("linkHref":"","targetNodeId":"","targetAnchorId":""}})");

    const CopiedContent copied = copyOutSelection(f.engine->state());
    // The closing quote is part of the search, so the complete picture data must be there and not
    // just its beginning. The same data is expected again in data-image-src below.
    EXPECT_NE(copied.html.find(R"(<img src=")" + pngSrc + '"'), std::string::npos) << copied.html;
    EXPECT_NE(copied.html.find(R"(data-image-src=")" + pngSrc + '"'), std::string::npos);
    EXPECT_NE(copied.html.find(R"(data-image-name="dot.png")"), std::string::npos);
    // The image counts as one line feed of its own between the two that separate blocks, just like
    // a rule.
    EXPECT_EQ(copied.plainText, "y\n\n\nz");
}

TEST(EditorCopyOut, ImageBlockAloneIsCopied)
{
    EditorFixture f(imageBody());
    const QTextBlock image = f.engine->document().findBlock(0).next();
    // The positions below make sense only if the second block really is the image.
    ASSERT_EQ(kindOf(image), BlockKind::ClipboardImage);
    // An image block is a single character in the document, so a range of length one selects it
    // whole.
    f.engine->setSelection(image.position(), image.position() + 1);
    const auto elements = selectedElements(f.engine->state());
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].at("attrs").at("src").as_string(), pngSrc);
    // No other block is selected, so only the image's own line feed remains.
    EXPECT_EQ(copyOutSelection(f.engine->state()).plainText, "\n");
}

TEST(NoteCountsAsEmpty, OnlyOneTextBlockWithoutContent)
{
    struct Case {
        const char* body;
        bool empty;
    };
    // A note is empty when it is one paragraph, heading or code block without content. The
    // paragraph the editor adds after a heading or code block is ignored as long as it is empty,
    // but two empty paragraphs already count as content. So do a rule, a quotation and a table,
    // even with no text in them.
    const Case cases[] = {
        {"", true},
        {R"({"type":"doc","content":[{"type":"paragraph"}]})", true},
        {"a", false},
        {" \\\n", false}, // a hard break is content
        {"# a", false},
        {"---", false},
        {"> a", false},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})", false},
        // An empty heading or code block with the editor's trailing paragraph after it.
        {R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2}}]})", true},
        {R"({"type":"doc","content":[{"type":"codeBlock"}]})", true},
        {R"({"type":"doc","content":[{"type":"heading"},{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})",
         false},
        {R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph"}]}]})", false},
        {"| a |\n|---|\n| b |", false},
        {R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell"}]}]}]})",
         false},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.body);
        EXPECT_EQ(noteCountsAsEmpty(f.engine->document()), c.empty) << c.body;
    }
    EditorFixture image(imageBody());
    EXPECT_FALSE(noteCountsAsEmpty(image.engine->document()));
}

// A lone heading or code block without the trailing paragraph, as a document built directly.
TEST(NoteCountsAsEmpty, LoneEmptyHeadingOrCodeBlock)
{
    // No fixture is used here, since loading through the editor would add the trailing paragraph.
    for (BlockKind kind : {BlockKind::Heading, BlockKind::CodeBlock, BlockKind::Paragraph}) {
        NoteDocument document;
        QTextBlockFormat format;
        format.setProperty(prop::BlockKind, int(kind));
        // A new document already has one empty block and a new cursor stands at its start, so
        // setting the format there turns that block into the wanted kind.
        QTextCursor(&document).setBlockFormat(format);
        EXPECT_TRUE(noteCountsAsEmpty(document)) << int(kind);
        // One character is enough to change the answer, whichever kind the block has.
        QTextCursor(&document).insertText(QStringLiteral("x"));
        EXPECT_FALSE(noteCountsAsEmpty(document)) << int(kind);
    }
}

} // namespace
} // namespace nivora
