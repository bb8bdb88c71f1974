/*
 * Checks the functions that read, check, repair and write a document body held as JSON, and the
 * rules for which image sources and link addresses are allowed. Most tests are tables of rows run
 * through one function, with the input printed on failure to identify the row. Bodies are compared
 * as serialized text, so the order of members counts as well as their values. Nothing here needs a
 * window, a file or an order between tests.
 */
#include "ui/body/body_anchors.h"
#include "ui/body/body_document.h"
#include "tests/support/ui/body_json.h"
#include "ui/body/body_lists.h"
#include "ui/text/allowed_addresses.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;

// Takes the elements of the content array separated by commas, without brackets. Malformed text
// throws and so fails the test.
json::value doc(std::string_view content)
{
    return json::parse(test::doc(content));
}

// Leaves out the wrapper to keep expected texts short. A body without "content" makes at() throw.
std::string contentText(const json::value& body)
{
    return json::serialize(body.at("content"));
}

// The empty paragraph has no "content" member at all, not an empty array, and the result must pass
// the program's own load check.
TEST(BodyDocument, EmptyBodyIsOneParagraphWithoutContent)
{
    EXPECT_EQ(serializeBody(emptyBody()), R"({"type":"doc","content":[{"type":"paragraph"}]})");
    EXPECT_TRUE(checkBodyLoadable(emptyBody()).ok());
}

// Writing normalises: equal bodies that were stored differently end up as the same text.
TEST(BodyDocument, SerialisingFixesMemberOrderAttrsAndMarks)
{
    struct Row {
        const char* stored;
        const char* written;
    };
    // Empty content and marks vanish, missing attributes get defaults such as level 1, and an
    // unknown attribute of a list is dropped. Marks take a fixed order, link before bold and
    // strike before underline, whatever the stored order; a repeated mark is written once, and
    // code pushes out the others. Unknown element types pass through unchanged, and tabs, spaces
    // and line breaks in code text are kept.
    const Row rows[] = {
        {R"({"content":[],"type":"paragraph"})", R"({"type":"paragraph"})"},
        {R"({"type":"heading","content":[{"text":"T","type":"text"}]})",
         R"({"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"T"}]})"},
        {R"({"type":"orderedList","attrs":{"start":3,"extra":true},"content":[{"type":"listItem","content":[{"type":"paragraph"}]}]})",
         R"({"type":"orderedList","attrs":{"start":3,"type":null},"content":[{"type":"listItem","attrs":{"taskStatus":null},"content":[{"type":"paragraph"}]}]})"},
        {R"({"text":"x","marks":[{"type":"bold"},{"type":"link","attrs":{"href":"https://a.example/"}}],"type":"text"})",
         R"({"type":"text","marks":[{"type":"link","attrs":{"href":"https://a.example/","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}},{"type":"bold"}],"text":"x"})"},
        {R"({"type":"text","text":"c","marks":[{"type":"italic"},{"type":"code"},{"type":"bold"}]})",
         R"({"type":"text","marks":[{"type":"code"}],"text":"c"})"},
        {R"({"type":"text","text":"u","marks":[{"type":"underline"},{"type":"underline"},{"type":"strike"}]})",
         R"({"type":"text","marks":[{"type":"strike"},{"type":"underline"}],"text":"u"})"},
        {R"({"type":"hardBreak","marks":[]})", R"({"type":"hardBreak"})"},
        {R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"\tx  \n y"}]})",
         R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"\tx  \n y"}]})"},
        {R"({"type":"mystery","z":1})", R"({"type":"mystery","z":1})"},
    };
    for (const Row& row : rows) EXPECT_EQ(serializeBody(json::parse(row.stored)), row.written) << row.stored;
}

TEST(BodyDocument, BodyJsonTextParsesDeeplyNestedListsAndRefusesNonJson)
{
    // Each pass adds four levels: the list, its content array, the item and the item's content
    // array. Forty passes give 160, far beyond the default limit of 32 in Boost.JSON, so a plain
    // json::parse would refuse this text and parseBodyJson has to allow more depth.
    std::string nested = R"({"type":"paragraph","content":[{"type":"text","text":"deep"}]})";
    for (int i = 0; i < 40; ++i)
        nested = R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},)" + nested
            + "]}]}";
    const auto parsed = parseBodyJson(R"({"type":"doc","content":[)" + nested + "]}");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_TRUE(checkBodyLoadable(*parsed).ok());
    // Text that breaks off must come back as a failed Result.
    EXPECT_FALSE(parseBodyJson("{\"type\":").ok());
}

// Fixes which bodies may be loaded and the exact message for those that may not.
TEST(BodyDocument, LoadableBodies)
{
    struct Row {
        const char* body;
        const char* error; // empty when loadable
    };
    // Positions in messages count from 1. The check is stricter than writing: a repeated mark or a
    // mark next to code is an error here, although serializeBody would tidy both away. Empty
    // containers are accepted, but a text element without text is not.
    const Row rows[] = {
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"hardBreak"}]}]})",
         ""},
        // Containers the image gallery emptied stay loadable.
        {R"({"type":"doc"})", ""},
        {R"({"type":"doc","content":[{"type":"blockquote"},{"type":"bulletList","content":[{"type":"listItem"}]}]})",
         ""},
        {R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell"}]}]}]})",
         ""},
        {R"({"type":"paragraph"})", R"(The body is not a "doc" element.)"},
        {R"({"type":"doc","content":[{"type":"video"}]})", R"(Unknown element type "video".)"},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":""}]}]})",
         "A text element has no text."},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text"}]}]})",
         "A text element has no text."},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"glow"}]}]}]})",
         R"(Unknown mark type "glow".)"},
        {R"({"type":"doc","content":[{"type":"text","text":"a"}]})",
         R"(A "text" element cannot stand at position 1 of a "doc" element.)"},
        {R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"paragraph"}]}]})",
         R"(A "paragraph" element cannot stand at position 1 of a "bulletList" element.)"},
        {R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"heading"}]}]}]})",
         R"(A "heading" element cannot stand at position 1 of a "listItem" element.)"},
        {R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"hardBreak"}]}]})",
         R"(A "hardBreak" element cannot stand at position 1 of a "codeBlock" element.)"},
        {R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"a","marks":[{"type":"bold"}]}]}]})",
         R"(A "text" element carries marks where none are allowed.)"},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"code"},{"type":"bold"}]}]}]})",
         R"(A text marked "code" carries other marks.)"},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"bold"},{"type":"bold"}]}]}]})",
         R"(A text carries the mark "bold" twice.)"},
        {R"({"type":"doc","content":[{"type":"horizontalRule","content":[{"type":"paragraph"}]}]})",
         R"(A "horizontalRule" element cannot have content.)"},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"doc"}]}]})",
         R"(A "doc" element cannot stand at position 1 of a "paragraph" element.)"},
    };
    for (const Row& row : rows) {
        const Result<void> result = checkBodyLoadable(json::parse(row.body));
        // Folds success and failure into one string, so a single comparison covers both. error()
        // is read only when there is one.
        EXPECT_EQ(result.ok() ? std::string() : result.error(), row.error) << row.body;
    }
}

// The last element decides, and any paragraph will do: one with text is left alone, while a rule
// or a list at the end gets an empty paragraph after it.
TEST(BodyDocument, TrailingParagraphIsAppendedOnlyWhenMissing)
{
    struct Row {
        const char* content;
        const char* expected;
    };
    const Row rows[] = {
        {R"({"type":"paragraph","content":[{"type":"text","text":"a"}]})",
         R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]}])"},
        {R"({"type":"horizontalRule"})", R"([{"type":"horizontalRule"},{"type":"paragraph"}])"},
        {R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]})",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},{"type":"paragraph"}])"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(contentText(withTrailingParagraph(doc(row.content))), row.expected) << row.content;
    // With no content member at all, the array itself has to be created.
    EXPECT_EQ(contentText(withTrailingParagraph(json::parse(R"({"type":"doc"})"))), R"([{"type":"paragraph"}])");
}

// Two lists are joined when exactly one empty paragraph stands between them and both have the same
// type. The paragraph disappears and the items keep their order.
TEST(BodyDocument, MergeSplitListsJoinsOnlySameTypeListsAroundAnEmptyParagraph)
{
    const std::string a
        = R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]})";
    const std::string b
        = R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]})";
    const std::string c
        = R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]})";
    const std::string itemA
        = R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})";
    const std::string itemB
        = R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]})";
    const std::string itemC
        = R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]})";
    // The two ordered lists differ in start and type, which shows that the joined list keeps the
    // attributes of the first.
    const std::string ol3 = R"({"type":"orderedList","attrs":{"start":3,"type":null},"content":[)" + itemA + "]}";
    const std::string ol7 = R"({"type":"orderedList","attrs":{"start":7,"type":"a"},"content":[)" + itemB + "]}";
    const std::string empty = R"({"type":"paragraph"})";
    // An empty content array must count as empty just like a missing one.
    const std::string emptyContent = R"({"type":"paragraph","content":[]})";
    // Looks blank on screen but has content, so it must keep the lists apart.
    const std::string onlyBreak = R"({"type":"paragraph","content":[{"type":"hardBreak"}]})";
    // The same pattern inside a quote stays as it is: only the top level of the body is joined.
    const std::string nestedTwoLists = R"({"type":"blockquote","content":[)" + a + "," + empty + "," + b + "]}";

    struct Row {
        std::string content;
        std::string expected;
    };
    // The row with three lists checks that a joined list can take in the next one too. Lists that
    // touch directly, or have two empty paragraphs between them, stay apart, as do a bullet list
    // and an ordered one. Empty paragraphs at the edges survive, because no list stands on their
    // other side.
    const Row rows[] = {
        {a + "," + empty + "," + b, R"([{"type":"bulletList","content":[)" + itemA + "," + itemB + "]}]"},
        {a + "," + emptyContent + "," + b, R"([{"type":"bulletList","content":[)" + itemA + "," + itemB + "]}]"},
        {a + "," + empty + "," + b + "," + empty + "," + c,
         R"([{"type":"bulletList","content":[)" + itemA + "," + itemB + "," + itemC + "]}]"},
        {ol3 + "," + empty + "," + ol7,
         R"([{"type":"orderedList","attrs":{"start":3,"type":null},"content":[)" + itemA + "," + itemB + "]}]"},
        {a + "," + empty + "," + ol7, "[" + a + "," + empty + "," + ol7 + "]"},
        {a + "," + onlyBreak + "," + b, "[" + a + "," + onlyBreak + "," + b + "]"},
        {a + "," + b, "[" + a + "," + b + "]"},
        {a + "," + empty + "," + empty + "," + b, "[" + a + "," + empty + "," + empty + "," + b + "]"},
        {nestedTwoLists, "[" + nestedTwoLists + "]"},
        {empty + "," + a + "," + empty + "," + b + "," + empty,
         "[" + empty + R"(,{"type":"bulletList","content":[)" + itemA + "," + itemB + "]}," + empty + "]"},
    };
    for (const Row& row : rows) EXPECT_EQ(contentText(mergeSplitLists(doc(row.content))), row.expected) << row.content;
}

// An anchor can be split over several texts, even in different blocks; its label is all their text
// in document order.
TEST(BodyDocument, AnchorLabelsConcatenateInFirstMetOrder)
{
    const json::value body = doc(R"(
        {"type":"paragraph","content":[
            {"type":"text","text":"Intro","marks":[{"type":"outlineAnchor","attrs":{"id":"a1"}}]},
            {"type":"text","text":" plain "},
            {"type":"text","text":"Other","marks":[{"type":"bold"},{"type":"outlineAnchor","attrs":{"id":"b2"}}]}]},
        {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[
            {"type":"text","text":"duction","marks":[{"type":"outlineAnchor","attrs":{"id":"a1"}}]},
            {"type":"text","text":"nothing","marks":[{"type":"outlineAnchor","attrs":{"id":""}}]},
            {"type":"text","text":"no attrs","marks":[{"type":"outlineAnchor"}]},
            {"type":"hardBreak","marks":[{"type":"outlineAnchor","attrs":{"id":"c3"}}]}]}]}]}
    )");
    // "Intro" and "duction" share the id a1 and give "Introduction", which comes first because a1
    // is met first. Marks with an empty id or no attributes yield no anchor. A hard break can
    // carry an anchor but adds no text, so c3 has an empty label.
    const std::vector<BodyAnchor> expected{{"a1", "Introduction"}, {"b2", "Other"}, {"c3", ""}};
    EXPECT_EQ(collectAnchors(body), expected);
    EXPECT_TRUE(collectAnchors(emptyBody()).empty());
}

// Images may come from http or https in any letter case, from relative paths, or from base64 data
// of accepted picture types.
TEST(BodySources, ImageSourceRule)
{
    struct Row {
        const char* source;
        bool allowed;
    };
    // The data rows need the base64 marker, a payload that is not empty and padding only at the
    // end, so "AA=A" fails; SVG is refused. "c:/images/a.png" reads as an address with the scheme
    // "c", but "1c:/a.png" does not, since a scheme must start with a letter, and so counts as a
    // relative path. An address that starts with two slashes is refused although it names no
    // scheme.
    const Row rows[] = {
        {"https://example.com/a.png", true},
        {"HTTP://example.com/a.png", true},
        {"", true},
        {"images/a.png", true},
        {"../a b.png", false},
        {"a\\b.png", false},
        {"a.png\x7f", false},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"DATA:IMAGE/WEBP;BASE64,UklGRg==", true},
        {"data:image/svg+xml;base64,PHN2Zz4=", false},
        {"data:image/png;base64,", false},
        {"data:image/png;base64,AA=A", false},
        {"data:image/png,AAAA", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/a.png", false},
        {"//example.com/a.png", false},
        {"c:/images/a.png", false},
        {"1c:/a.png", true},
        {"画像/猫.png", true},
    };
    for (const Row& row : rows) EXPECT_EQ(isAllowedImageSource(row.source), row.allowed) << row.source;
}

// Relative addresses and listed schemes pass; any other scheme is refused, not just the ones known
// to run scripts. Unlike for images, an empty address is not allowed.
TEST(BodySources, LinkAddressRule)
{
    struct Row {
        const char* address;
        bool allowed;
    };
    // Spaces and control characters, including U+00A0 and U+3000, are ignored when the scheme is
    // read, so "java", a tab and "script:" still count as javascript. A colon only ends a scheme
    // if what stands before it could be one: in "page.html?x=1:2" the question mark comes first,
    // so the address is relative. "a-b.c+d" has no colon and is relative too, while "web+app:x"
    // and "abc1:x" are well-formed schemes that are not on the list.
    const Row rows[] = {
        {"https://example.com", true},
        {"HTTPS://example.com", true},
        {"mailto:a@example.com", true},
        {"tel:+100", true},
        {"xmpp:a@example.com", true},
        {"ftps://example.com", true},
        {"/relative/path", true},
        {"#section", true},
        {"page.html", true},
        {"page.html?x=1:2", true},
        {"a-b.c+d", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {" \x01javascript:alert(1)", false},
        {"\xc2\xa0javascript:alert(1)", false},
        {"java\xe3\x80\x80script:alert(1)", false},
        // Bytes that are not UTF-8 read as U+FFFD, as a browser reads them: an overlong space
        // hides no scheme and is no space to drop.
        {"java\xc0\xa0script:alert(1)", true},
        {"data:text/html,x", false},
        {"vbscript:x", false},
        {"web+app:x", false},
        {"abc1:x", false},
        {"", false},
        {" \t", false},
    };
    for (const Row& row : rows) EXPECT_EQ(isAllowedLinkAddress(row.address), row.allowed) << row.address;
}

} // namespace
} // namespace nivora
