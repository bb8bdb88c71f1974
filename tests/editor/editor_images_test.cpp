/*
 * Checks the commands that change, insert and remove image blocks, and the functions that read an
 * image's attributes back from the document. Notes are built as JSON by small helpers, loaded
 * through EditorFixture, and compared as text after a command has run. Position-based commands get
 * their position from imagePosition, so it has to be looked up after the note is loaded. Tests
 * settle the note first, because changes made while the loading flag is set are not reported and
 * the report counts would be wrong.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "ui/editor/editor_images.h"

#include <boost/json/serialize.hpp>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing_support::EditorFixture;
namespace json = boost::json;

// Shared by the images built here, and compared in full when the source is read back from the
// document.
const char* const pngSrc
    = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// An image block with every attribute, changed by `changes`.
json::value image(const json::object& changes = {})
{
    // The order of these keys matters, since expected bodies are compared as serialized text.
    // Assigning to a key that is already present keeps its place, so changes to these attributes
    // do not disturb the order; a new key would go to the end.
    json::object attrs{{"src", pngSrc},        {"mimeType", "image/png"}, {"size", 70},          {"width", nullptr},
                       {"originalWidth", 400}, {"originalHeight", 100},   {"imageId", "id-1"},   {"name", "dot.png"},
                       {"linkHref", ""},       {"targetNodeId", ""},      {"targetAnchorId", ""}};
    for (const auto& [key, value] : changes) attrs[key] = value;
    return json::object{{"type", "clipboardImage"}, {"attrs", attrs}};
}

// Empty text leaves out the "content" key altogether, the form in which an empty paragraph is
// serialized. The text may hold the fixture's marks for caret and selection, which is how the
// tests below place them.
json::value paragraph(std::string_view text)
{
    json::object out{{"type", "paragraph"}};
    if (!text.empty()) out["content"] = json::array{json::object{{"type", "text"}, {"text", text}}};
    return out;
}

// The resulting text serves both as input for the fixture and as the expected body, so it has to
// match the engine's own output character for character, key order included.
std::string doc(json::array content)
{
    return json::serialize(json::object{{"type", "doc"}, {"content", std::move(content)}});
}

// The loading flag clears on the next turn of the event loop; changes before it are not reported.
void settle()
{
    QCoreApplication::processEvents();
}

// Returns the position of the image block with the given index, counted from 0, or -1 if there are
// not that many.
int imagePosition(EditorFixture& f, int which = 0)
{
    // The index is counted down only on image blocks, because the kind is tested first. With
    // `which` at 1 the first image lowers it to 0 and the second one matches.
    for (QTextBlock block = f.engine->document().begin(); block.isValid(); block = block.next())
        if (kindOf(block) == BlockKind::ClipboardImage && which-- == 0) return block.position();
    return -1;
}

// Each row is applied to the middle block of three, and the whole body is compared, so a command
// that also changed a neighbour or another attribute would fail.
TEST(EditorImages, EachCommandChangesItsAttributesOnly)
{
    struct Case {
        const char* name;
        json::object before;
        std::function<Command(int)> command;
        // Listed as differences from the default image and not from `before`. A value that has to
        // survive the command is therefore repeated, as the width of 90 is when a web link is
        // cleared, and a link missing here must have been emptied.
        json::object after;
    };
    const Case cases[] = {
        {"width", {}, [](int at) { return setImageWidth(at, 300); }, {{"width", 300}}},
        {"smallest width", {{"width", 300}}, [](int at) { return setImageWidth(at, 48); }, {{"width", 48}}},
        {"web link replaces a node link",
         {{"targetNodeId", "n1"}, {"targetAnchorId", "a1"}},
         [](int at) { return setImageWebLink(at, "  HTTPS://Example.COM  "); },
         {{"linkHref", "https://example.com/"}}},
        {"node link replaces a web link",
         {{"linkHref", "https://example.com/"}},
         [](int at) { return setImageNodeLink(at, "n2", "a2"); },
         {{"targetNodeId", "n2"}, {"targetAnchorId", "a2"}}},
        {"clear a web link",
         {{"linkHref", "https://example.com/"}, {"width", 90}},
         [](int at) { return clearImageLink(at); },
         {{"width", 90}}},
        {"clear a node link",
         {{"targetNodeId", "n1"}, {"targetAnchorId", "a1"}},
         [](int at) { return clearImageLink(at); },
         {}},
    };
    for (const Case& c : cases) {
        EditorFixture f(doc({paragraph("a‸"), image(c.before), paragraph("b")}));
        settle();
        const int at = imagePosition(f);
        // Asks whether the command could run without running it. The single report counted at the
        // end shows that the question itself changed nothing.
        EXPECT_TRUE(f.engine->applies(c.command(at))) << c.name;
        EXPECT_TRUE(f.run(c.command(at))) << c.name;
        EXPECT_EQ(f.body(), doc({paragraph("a"), image(c.after), paragraph("b")})) << c.name;
        EXPECT_EQ(f.reports, 1) << c.name;
    }
}

TEST(EditorImages, CommandsThatDoNotApply)
{
    const std::string body = doc({paragraph("a‸"), image({{"linkHref", ""}}), paragraph("b")});
    struct Case {
        const char* name;
        std::function<Command(int)> command;
    };
    // Covers values out of range, addresses that are not web links, positions without an image,
    // and empty or mixed lists. A width of 47 is just below the smallest accepted one. The image
    // takes one character and its block end, so `at + 2` is the start of the paragraph "b".
    const Case cases[] = {
        {"width 47", [](int at) { return setImageWidth(at, 47); }},
        {"negative width", [](int at) { return setImageWidth(at, -300); }},
        {"not a web address", [](int at) { return setImageWebLink(at, "example"); }},
        {"other scheme", [](int at) { return setImageWebLink(at, "javascript:alert(1)"); }},
        {"ftp", [](int at) { return setImageWebLink(at, "ftp://example.com/"); }},
        {"empty address", [](int at) { return setImageWebLink(at, "  "); }},
        {"node link without a node", [](int at) { return setImageNodeLink(at, "", "a1"); }},
        {"clear without a link", [](int at) { return clearImageLink(at); }},
        {"paragraph position", [](int) { return setImageWidth(0, 100); }},
        {"after the image", [](int at) { return removeImageBlock(at + 2); }},
        {"before the document", [](int) { return removeImageBlock(-1); }},
        {"past the end", [](int) { return setImageWidth(100000, 100); }},
        {"no images", [](int) { return insertImageBlocks({}); }},
        {"not an image", [](int) { return insertImageBlocks({paragraph("x")}); }},
        {"one not an image",
         [](int) {
             // One element that is not an image refuses the whole list; the valid image ahead of
             // it is not inserted either.
             return insertImageBlocks({image(), paragraph("x")});
         }},
    };
    for (const Case& c : cases) {
        EditorFixture f(body);
        settle();
        const std::string before = f.body();
        const int at = imagePosition(f);
        // Both the question and the attempt have to say no. The body and the report count are then
        // checked as well, since a command could return false after having already changed
        // something.
        EXPECT_FALSE(f.engine->applies(c.command(at))) << c.name;
        EXPECT_FALSE(f.run(c.command(at))) << c.name;
        EXPECT_EQ(f.body(), before) << c.name;
        EXPECT_EQ(f.reports, 0) << c.name;
    }
}

TEST(EditorImages, NothingAppliesInALockedNote)
{
    // The image carries a web link so that clearImageLink would have something to clear; its
    // refusal must then come from the lock.
    EditorFixture f(doc({paragraph("a‸"), image({{"linkHref", "https://example.com/"}}), paragraph("b")}), true);
    settle();
    const std::string before = f.body();
    const int at = imagePosition(f);
    const Command commands[] = {setImageWidth(at, 100),         setImageWebLink(at, "https://a.example/"),
                                setImageNodeLink(at, "n", "a"), clearImageLink(at),
                                removeImageBlock(at),           insertImageBlocks({image()})};
    for (const Command& command : commands) {
        EditorState state = f.engine->state();
        // Calls the command directly on a state as well as through the fixture, so the refusal is
        // shown to lie in the command itself and not just in the engine around it.
        EXPECT_FALSE(command(state, nullptr));
        EXPECT_FALSE(f.run(command));
    }
    EXPECT_EQ(f.body(), before);
    EXPECT_EQ(f.reports, 0);
}

TEST(EditorImages, WidthSetsTheDrawnSizeInProportion)
{
    EditorFixture f(doc({paragraph("a‸"), image(), paragraph("b")}));
    settle();
    const int at = imagePosition(f);
    ASSERT_TRUE(f.run(setImageWidth(at, 200)));
    QTextImageFormat format;
    const QTextBlock block = f.engine->document().findBlock(at);
    // The drawn size is kept in the character format of the image, apart from the block's
    // attributes, so it has to be read from the block's fragments.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) format = it.fragment().charFormat().toImageFormat();
    ASSERT_TRUE(format.isValid());
    EXPECT_EQ(format.width(), 200);
    EXPECT_EQ(format.height(), 50); // 400 × 100 shown at 200 wide
}

TEST(EditorImages, ResizeStepsGroupIntoOneUndo)
{
    EditorFixture f(doc({paragraph("a‸"), image(), paragraph("b")}));
    settle();
    const std::string before = f.body();
    const int at = imagePosition(f);
    for (int width : {300, 250, 200}) {
        ASSERT_TRUE(f.run(setImageWidth(at, width)));
        // Steps 16 ms apart lie well inside the 500 ms within which changes are grouped. Each step
        // is still reported, giving three reports, but one undo goes back to the width from before
        // the first of them.
        f.now += 16;
    }
    EXPECT_EQ(f.reports, 3);
    EXPECT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), before);
}

TEST(EditorImages, RemoveTakesTheWholeBlockAndUndoBringsItBack)
{
    EditorFixture f(doc({paragraph("a"), image({{"width", 120}}), paragraph("b‸c")}));
    settle();
    const std::string before = f.body();
    const int at = imagePosition(f);
    ASSERT_TRUE(f.run(removeImageBlock(at)));
    EXPECT_EQ(f.body(), doc({paragraph("a"), paragraph("bc")}));
    // The caret stays between "b" and "c" although the text before it got shorter, so the removal
    // has to move the selection along with the content.
    EXPECT_EQ(f.bodyWithSelection(), doc({paragraph("a"), paragraph("b‸c")}));
    EXPECT_EQ(f.reports, 1);
    ASSERT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), before);
}

TEST(EditorImages, RemoveTheFirstAndTheOnlyBlocks)
{
    {
        EditorFixture f(doc({image(), paragraph("b")}));
        settle();
        ASSERT_TRUE(f.run(removeImageBlock(imagePosition(f))));
        EXPECT_EQ(f.body(), doc({paragraph("b")}));
    }
    {
        EditorFixture f(doc({image()}));
        settle();
        ASSERT_TRUE(f.run(removeImageBlock(imagePosition(f))));
        // A document cannot be without a block, so removing the sole image leaves one empty
        // paragraph.
        EXPECT_EQ(f.body(), doc({paragraph("")}));
    }
    {
        // An image inside a list item goes; the item keeps its paragraph.
        EditorFixture f(R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem",)"
                        R"("content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]},)"
                        + json::serialize(image()) + R"(]}]},{"type":"paragraph"}]})");
        settle();
        ASSERT_TRUE(f.run(removeImageBlock(imagePosition(f))));
        EXPECT_EQ(f.body(), testing_support::expectedBody("- x"));
    }
}

TEST(EditorImages, InsertAtTheSelectionInOneChange)
{
    struct Case {
        const char* name;
        json::array body;
        json::array expected;
    };
    const json::value one = image();
    // A different id and an empty name set this image apart from the first, so a swapped order
    // would show in the comparison.
    const json::value two = image({{"imageId", "id-2"}, {"name", ""}});
    // The paragraph is split at the caret, and a half left without text is dropped if another
    // block follows: after "ab‸" the images stand directly before "z". In an empty paragraph the
    // images go ahead of it and the paragraph stays for the caret. Selected text is removed first,
    // so "a«bc»d" ends as "a", the images and "d".
    const Case cases[] = {
        {"middle of a paragraph", {paragraph("ab‸cd")}, {paragraph("ab"), one, two, paragraph("cd")}},
        {"end of a paragraph", {paragraph("ab‸"), paragraph("z")}, {paragraph("ab"), one, two, paragraph("z")}},
        {"empty paragraph", {paragraph("‸")}, {one, two, paragraph("")}},
        {"replacing a selection", {paragraph("a«bc»d")}, {paragraph("a"), one, two, paragraph("d")}},
        {"after an image",
         {paragraph("a"), image({{"imageId", "id-0"}}), paragraph("‸")},
         {paragraph("a"), image({{"imageId", "id-0"}}), one, two, paragraph("")}},
    };
    for (const Case& c : cases) {
        EditorFixture f(doc(c.body));
        settle();
        const std::string before = f.body();
        ASSERT_TRUE(f.run(insertImageBlocks({one, two}))) << c.name;
        EXPECT_EQ(f.body(), doc(c.expected)) << c.name;
        EXPECT_EQ(f.reports, 1) << c.name;
        // Removing a selection, splitting the paragraph and inserting two images make up one step,
        // so a single undo restores the body.
        ASSERT_TRUE(f.engine->undo()) << c.name;
        EXPECT_EQ(f.body(), before) << c.name;
    }
}

TEST(EditorImages, InsertInATableCellStaysInTheCell)
{
    // The caret is inside the first cell. Splitting its paragraph must stay within the cell: the
    // expected table still has one row of two cells, with "a", the image and "b" as three blocks
    // of the first.
    EditorFixture f("| a‸b | c |\n|---|---|");
    settle();
    ASSERT_TRUE(f.run(insertImageBlocks({image()})));
    auto cell = [](json::array content) {
        return json::object{
            {"type", "tableCell"}, {"attrs", {{"alignment", nullptr}}}, {"content", std::move(content)}};
    };
    const json::object table{
        {"type", "table"},
        {"content",
         json::array{json::object{
             {"type", "tableRow"},
             {"content", json::array{cell({paragraph("a"), image(), paragraph("b")}), cell({paragraph("c")})}}}}}};
    // The empty paragraph at the end is the one that the editor keeps after a closing table.
    EXPECT_EQ(f.body(), doc({table, paragraph("")}));
}

TEST(EditorImages, InsertInACodeBlockPutsTheImagesBesideItsText)
{
    // Writes a code block with its language, so that the expected bodies also check that both
    // halves of a split block keep "js". As with paragraphs, empty text leaves out the content.
    auto code = [](std::string_view text) {
        json::object out{{"type", "codeBlock"}, {"attrs", {{"language", "js"}}}};
        if (!text.empty()) out["content"] = json::array{json::object{{"type", "text"}, {"text", text}}};
        return json::value(out);
    };
    struct Case {
        const char* name;
        json::array body;
        json::array expected;
    };
    // A code block holds text alone, so an image cannot go inside it and the block is split around
    // it. At the start or end no empty code block is left over, but a block that was empty before
    // stays, with the image after it. When the selection runs into a paragraph, its remaining "gh"
    // joins the code block before the split and so ends up as code. The final empty paragraph is
    // added by the editor.
    const Case cases[] = {
        {"middle", {code("ab‸cd")}, {code("ab"), image(), code("cd"), paragraph("")}},
        {"start", {code("‸abcd")}, {image(), code("abcd"), paragraph("")}},
        {"end", {code("abcd‸")}, {code("abcd"), image(), paragraph("")}},
        {"empty", {code("‸")}, {code(""), image(), paragraph("")}},
        {"selection", {code("a«bc»d")}, {code("a"), image(), code("d"), paragraph("")}},
        {"selection into a paragraph",
         {code("ab«cd"), paragraph("ef»gh")},
         {code("ab"), image(), code("gh"), paragraph("")}},
    };
    for (const Case& c : cases) {
        EditorFixture f(doc(c.body));
        settle();
        ASSERT_TRUE(f.run(insertImageBlocks({image()}))) << c.name;
        EXPECT_EQ(f.body(), doc(c.expected)) << c.name;
        EXPECT_EQ(f.reports, 1) << c.name;
    }
}

TEST(EditorImages, AttributesOfTheBlockForTheWidget)
{
    EditorFixture f(doc({paragraph("a"), image({{"width", 120}, {"targetNodeId", "n1"}}), paragraph("b")}));
    settle();
    const int at = imagePosition(f);
    const auto attrs = imageBlockAttrs(f.engine->document(), at);
    ASSERT_TRUE(attrs);
    // Compared as text, so the attributes must also come back in the order in which they were
    // stored.
    EXPECT_EQ(json::serialize(*attrs), json::serialize(image({{"width", 120}, {"targetNodeId", "n1"}}).at("attrs")));
    // Checked before the next line dereferences the result, which would be undefined for an empty
    // one.
    ASSERT_TRUE(imageBlockSource(f.engine->document(), at));
    EXPECT_EQ(*imageBlockSource(f.engine->document(), at), pngSrc);

    // The same without the picture's data.
    json::object withoutSource = *attrs;
    // Erasing a key from a Boost.JSON object may reorder the remaining ones. The comparison below
    // therefore uses object equality, which ignores order, and not serialized text.
    withoutSource.erase("src");
    const auto light = imageBlockAttrsWithoutSource(f.engine->document(), at);
    ASSERT_TRUE(light);
    EXPECT_EQ(*light, withoutSource);

    // Position 0 belongs to the paragraph "a" and -5 lies outside the document. Both give an empty
    // result, so callers may pass a position without first checking what is there.
    EXPECT_FALSE(imageBlockAttrs(f.engine->document(), 0));
    EXPECT_FALSE(imageBlockAttrs(f.engine->document(), -5));
    EXPECT_FALSE(imageBlockAttrsWithoutSource(f.engine->document(), 0));
    EXPECT_FALSE(imageBlockSource(f.engine->document(), 0));
}

} // namespace
} // namespace nivora
