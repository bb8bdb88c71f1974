/*
 * Loads bodies into a NoteDocument, serializes the document again and compares the result with the
 * form the editor is expected to give that body. Hand-written JSON, built-in documents, corpus
 * files and seeded random bodies all go through expectRoundTrip, which also checks that the output
 * could be loaded again. One test compares with JSON written out in full instead of a computed
 * expectation. The last two cover bodies that must be refused and picture data shared between body
 * and document.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_fixture.h"
#include "tests/support/ui/random_body.h"

#include "ui/starter/built_in_documents.h"
#include "ui/i18n/languages.h"
#include "ui/body/body_document.h"
#include "ui/body/body_html_read.h"
#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/editor_loader.h"
#include "ui/editor/editor_serializer.h"
#include "ui/convert/markdown.h"
#include "ui/editor/note_document.h"
#include "ui/convert/pasted_html.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QDir>
#include <QFile>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;

// What the editor shows for a stored body: split lists merged, trailing paragraph, canonical
// form, adjacent texts with the same marks as one.
json::value expectedAfterLoad(const json::value& body)
{
    return testing_support::editorForm(body);
}

// A failed load is reported with its error but does not stop the function: the document is still
// serialized, so the caller's comparison runs as well. The error is read only on failure, as a
// successful result holds none.
json::value roundTrip(const json::value& body)
{
    NoteDocument document;
    auto loaded = loadBody(document, makeBody(body));
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    return serializeDocument(document);
}

void expectRoundTrip(const json::value& body, const std::string& label)
{
    // The input itself cannot serve as the expectation, since loading may merge lists, fill in
    // attributes and add a trailing paragraph.
    const json::value expected = expectedAfterLoad(body);
    const json::value actual = roundTrip(body);
    // Comparing the serialized texts makes the order of object keys count, which comparing the
    // JSON values would not, and a failure prints both bodies in readable form.
    EXPECT_EQ(json::serialize(actual), json::serialize(expected)) << label;
    // Catches output that matches the expectation but that the schema would refuse at the next
    // load.
    EXPECT_TRUE(checkBodyLoadable(actual)) << label;
}

// Malformed JSON makes the parser throw, so a slip in a hand-written case fails the test instead
// of passing as an empty body.
json::value parsed(std::string_view text)
{
    return json::parse(text);
}

TEST(EditorRoundTrip, HandMadeBodiesOfEveryElementKind)
{
    const char* cases[] = {
        R"({"type":"doc","content":[{"type":"paragraph"}]})",
        R"({"type":"doc"})",
        R"({"type":"doc","content":[{"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"Title"}]}]})",
        // marks in order, code alone, link attributes, anchors, hard break with marks
        R"({"type":"doc","content":[{"type":"paragraph","content":[
            {"type":"text","marks":[{"type":"link","attrs":{"href":"https://a.example/","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":"t"}},{"type":"bold"}],"text":"ab"},
            {"type":"text","marks":[{"type":"code"}],"text":"c d"},
            {"type":"hardBreak","marks":[{"type":"italic"}]},
            {"type":"text","marks":[{"type":"externalLink","attrs":{"href":"https://b.example/"}},{"type":"strike"},{"type":"underline"}],"text":"e"},
            {"type":"text","marks":[{"type":"outlineLink","attrs":{"targetNodeId":"n1","targetAnchorId":"x","targetText":""}}],"text":"f"},
            {"type":"text","marks":[{"type":"outlineAnchor","attrs":{"id":"intro"}}],"text":"g"},
            {"type":"text","text":"tab\there\nline\r\ncr\u2028ls\u2029ps\ufffcobj"},
            {"type":"markdownImage","attrs":{"src":"img/a.png","alt":"A","title":null}},
            {"type":"text","text":"😀 end"}]}]})",
        // code block keeps every character
        R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":"cpp"},"content":[{"type":"text","text":"int  a;\n\n\tb();\n"}]},{"type":"codeBlock","attrs":{"language":null}}]})",
        // nested quotes and lists, items with several blocks, task items, start and type
        R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"deep"}]}]},{"type":"paragraph"}]},
            {"type":"orderedList","attrs":{"start":3,"type":"a"},"content":[
              {"type":"listItem","attrs":{"taskStatus":"checked"},"content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]},
                 {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]},
                 {"type":"paragraph","content":[{"type":"text","text":"after nested"}]}]},
              {"type":"listItem","attrs":{"taskStatus":"unchecked"},"content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]},{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"x"}]}]}]},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]},
            {"type":"horizontalRule"},{"type":"paragraph"}]})",
        // tables: uneven rows, cells with several blocks, a table first, nested table, table last
        R"({"type":"doc","content":[{"type":"table","content":[
              {"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":"center"},"content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"b"}]}]},{"type":"tableCell","attrs":{"alignment":null},"content":[{"type":"paragraph"}]}]},
              {"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":"right"},"content":[{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"in"}]}]}]}]}]}]}]},
            {"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[{"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"li"}]}]}]}]}]}]},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"},{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[{"type":"paragraph"}]}]}]}]}]}]})",
        // containers stored without content
        R"({"type":"doc","content":[{"type":"blockquote"},{"type":"bulletList"},{"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","attrs":{"taskStatus":null}}]},
            {"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null}}]}]},{"type":"paragraph"}]})",
        // split lists merge; mismatched types and a non-empty paragraph do not
        R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}]}]},{"type":"paragraph"},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"2"}]}]}]},{"type":"paragraph"},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"text","text":"3"}]}]}]},{"type":"paragraph"},
            {"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph","content":[{"type":"hardBreak"}]}]}]},{"type":"paragraph","content":[{"type":"hardBreak"}]},
            {"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]}]})",
        // image block with every attribute, inside a list item, and missing attrs
        R"({"type":"doc","content":[{"type":"clipboardImage","attrs":{"src":"data:image/png;base64,iVBORw0KGgo=","mimeType":"image/png","size":8,"width":120,"originalWidth":640,"originalHeight":480,"imageId":"id-1","name":"shot.png","linkHref":"https://x.example/","targetNodeId":"","targetAnchorId":""}},
            {"type":"bulletList","content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"},{"type":"clipboardImage"}]}]}]})",
    };
    int index = 0;
    // The label is the position in the list, counted from 0, so a case inserted in the middle
    // shifts the labels after it.
    for (const char* text : cases) expectRoundTrip(parsed(text), "case " + std::to_string(index++));
}

TEST(EditorRoundTrip, TheEditedFormIsCanonicalAndEndsWithAParagraph)
{
    // Missing attrs come back complete; a body ending with a table gains the trailing paragraph.
    const json::value body = parsed(
        R"({"type":"doc","content":[{"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},
        {"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph"}]}]}]}]})");
    const std::string actual = json::serialize(roundTrip(body));
    // Spelled out in full so that this result does not depend on expectedAfterLoad. The list gains
    // start 1 and a null type, the item a null task status and the cell a null alignment, while
    // the empty paragraphs stay without a content key.
    EXPECT_EQ(
        actual,
        R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]},)"
        R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"alignment":null},"content":[{"type":"paragraph"}]}]}]},{"type":"paragraph"}]})");
}

TEST(EditorRoundTrip, BuiltInDocumentsOfEveryLanguage)
{
    for (const auto& language : kLanguages) {
        // The language code in the label tells which translation failed, as the loop goes on after
        // a mismatch.
        expectRoundTrip(usageDocument(language.code), std::string("usage ") + language.code);
        expectRoundTrip(userGuideDocument(language.code), std::string("guide ") + language.code);
    }
}

TEST(EditorRoundTrip, ConversionFixtures)
{
    for (const char* folder : {"markdown", "body_html", "pasted_html"}) {
        // The corpus directory is a string literal from the build, joined with the slash at
        // compile time; only the folder name is added at run time.
        QDir dir(QStringLiteral(NIVORA_FUZZ_CORPUS_DIR "/") + QLatin1String(folder));
        const QStringList files = dir.entryList(QDir::Files);
        // A wrong path also yields an empty list; without this check the loop would have nothing
        // to do and the test would pass.
        ASSERT_FALSE(files.isEmpty()) << folder;
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::string text = file.readAll().toStdString();
            json::value body;
            // The view compares characters; comparing the bare pointer with the literal would
            // compare addresses. Both HTML folders take the other branch and share one parser.
            if (std::string_view(folder) == "markdown") {
                body = markdownToBody(text);
            } else {
                body = parseBodyHtml(text);
            }
            // A conversion may yield a body the editor does not accept. Such a file is passed
            // over, since roundTrip would report the refused load as a failure.
            if (!checkBodyLoadable(body)) continue;
            expectRoundTrip(body, std::string(folder) + "/" + name.toStdString());
        }
    }
}

TEST(EditorRoundTrip, GeneratedBodies)
{
    // The seed in the label names the generated body that failed, so it can be run alone.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed)
        expectRoundTrip(randomValidBody(seed), "seed " + std::to_string(seed));
    // The second run also lets containers come without content. It reuses seeds 1 to 300 with
    // other options, so its label carries an extra text to keep the two runs apart.
    RandomBodyOptions withEmpty;
    withEmpty.allowEmptyContainers = true;
    for (std::uint32_t seed = 1; seed <= 300; ++seed)
        expectRoundTrip(randomValidBody(seed, withEmpty), "empty containers, seed " + std::to_string(seed));
}

TEST(EditorRoundTrip, RefusesBodiesItCannotHold)
{
    // In order: an unknown block type, a text element with no characters, an unknown mark, a table
    // without rows and a root that is not a doc. A quotation or list without content is different:
    // the hand-made cases above expect those to load.
    const char* cases[] = {
        R"({"type":"doc","content":[{"type":"video"}]})",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":""}]}]})",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"glow"}],"text":"a"}]}]})",
        R"({"type":"doc","content":[{"type":"table"}]})",
        R"({"type":"paragraph"})",
    };
    for (const char* text : cases) {
        // A new document for each case keeps one refused load from affecting the next.
        NoteDocument document;
        EXPECT_FALSE(loadBody(document, makeBody(parsed(text)))) << text;
    }
}

TEST(EditorRoundTrip, PicturesAreSharedWithTheBody)
{
    // Two picture blocks with equal data, held as two separate strings in the body.
    const Body body = makeBody(parsed(
        R"({"type":"doc","content":[{"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AAAA"}},{"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AAAA"}}]})"));
    NoteDocument document;
    ASSERT_TRUE(loadBody(document, body));
    // Must stay a reference: the last check compares addresses, and a copy would have its own. It
    // points into the body, which therefore has to live to the end of the test.
    const auto& first = body->at("content").at(0).at("attrs").at("src").as_string();
    QStringList names;
    // Pictures sit in the text as fragments whose character format carries a key, so every
    // fragment of every block is looked at. The two lie in different blocks and so cannot run
    // together into one fragment.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(prop::ImageKey))
                names << it.fragment().charFormat().stringProperty(prop::ImageKey);
    // Stops the test before the list is indexed if a picture was not found or was counted twice.
    ASSERT_EQ(names.size(), 2);
    // Equal data must lead to one key, though it comes from two blocks.
    EXPECT_EQ(names[0], names[1]);
    // The same address, not just equal text: the document refers to the string inside the body
    // instead of holding a second copy of the image data. Of the two equal strings, it is the
    // first that is kept.
    EXPECT_EQ(document.picture(names[0]).get(), &first);
}

} // namespace
} // namespace nivora
