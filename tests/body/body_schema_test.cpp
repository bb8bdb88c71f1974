/*
 * Checks the tables that describe a note body's elements and marks: attribute defaults, attribute
 * order, which child may stand where, and the ranking of marks. Nodes are written as JSON literals
 * and handed to the schema functions. Attribute results are mostly compared in serialised form, so
 * key order and the difference between null and an empty string both count.
 */
#include "ui/body/body_schema.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

boost::json::value json(std::string_view text)
{
    return boost::json::parse(text);
}

TEST(BodySchema, AttributesReadTheirDefaultsWhenMissingNullOrMalformed)
{
    struct Row {
        const char* node;
        const char* attr;
        const char* expected; // serialised attrValue
    };
    // A missing attrs object, a null one and a value of the wrong type fall back alike: level "3"
    // is a string, so it reads as 1, while 5.0 is a whole number and reads as 5. An explicit null
    // depends on the attribute: a link's null target stays null although a missing one becomes
    // _blank, and a null targetAnchorId becomes an empty string.
    const Row rows[] = {
        {R"({"type":"heading"})", "level", "1"},
        {R"({"type":"heading","attrs":null})", "level", "1"},
        {R"({"type":"heading","attrs":{"level":null}})", "level", "1"},
        {R"({"type":"heading","attrs":{"level":"3"}})", "level", "1"},
        {R"({"type":"heading","attrs":{"level":4}})", "level", "4"},
        {R"({"type":"heading","attrs":{"level":5.0}})", "level", "5"},
        {R"({"type":"codeBlock","attrs":{}})", "language", "null"},
        {R"({"type":"codeBlock","attrs":{"language":"js"}})", "language", "\"js\""},
        {R"({"type":"clipboardImage"})", "mimeType", "\"image/jpeg\""},
        {R"({"type":"clipboardImage","attrs":{"mimeType":null}})", "mimeType", "\"image/jpeg\""},
        {R"({"type":"clipboardImage","attrs":{"width":null}})", "width", "null"},
        {R"({"type":"clipboardImage","attrs":{"width":320}})", "width", "320"},
        {R"({"type":"link"})", "target", "\"_blank\""},
        {R"({"type":"link","attrs":{"target":null}})", "target", "null"},
        {R"({"type":"link"})", "rel", "\"noopener noreferrer nofollow\""},
        {R"({"type":"outlineLink"})", "targetNodeId", "null"},
        {R"({"type":"outlineLink","attrs":{"targetAnchorId":null}})", "targetAnchorId", "\"\""},
        {R"({"type":"paragraph"})", "level", "null"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(boost::json::serialize(attrValue(json(row.node), row.attr)), row.expected)
            << row.node << " " << row.attr;
    }
    // The same missing language read two ways: attrText folds the null default into an empty
    // string, attrOptionalText keeps it apart as nullopt.
    EXPECT_EQ(attrText(json(R"({"type":"codeBlock"})"), "language"), "");
    EXPECT_EQ(attrOptionalText(json(R"({"type":"codeBlock"})"), "language"), std::nullopt);
    EXPECT_EQ(attrInt(json(R"({"type":"orderedList","attrs":{"start":7}})"), "start"), 7);
}

TEST(BodySchema, CompleteAttrsFollowTheTableOrder)
{
    // The input gives name before src and width, so copying the given keys first and appending the
    // defaults would fail here.
    EXPECT_EQ(boost::json::serialize(
                  completeAttrs("clipboardImage", json(R"({"attrs":{"name":"a.png","src":"data:x","width":99}})"))),
              R"({"src":"data:x","mimeType":"image/jpeg","size":0,"width":99,"originalWidth":null,)"
              R"("originalHeight":null,"imageId":"","name":"a.png","linkHref":"","targetNodeId":"",)"
              R"("targetAnchorId":""})");
    EXPECT_EQ(boost::json::serialize(completeAttrs("link", json("{}"))),
              R"({"href":null,"target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null})");
    EXPECT_EQ(boost::json::serialize(completeAttrs("bold", json("{}"))), "{}");
}

TEST(BodySchema, ContentRulesAndMarkOrder)
{
    const ElementSpec& listItem = *elementSpec("listItem");
    // The number is the child's position: at 0 a list item takes a paragraph but refuses a
    // heading, and at 1 it takes a list.
    EXPECT_TRUE(contentAllows(listItem, 0, *elementSpec("paragraph")));
    EXPECT_FALSE(contentAllows(listItem, 0, *elementSpec("heading")));
    EXPECT_TRUE(contentAllows(listItem, 1, *elementSpec("bulletList")));
    EXPECT_FALSE(contentAllows(*elementSpec("codeBlock"), 0, *elementSpec("hardBreak")));
    EXPECT_TRUE(contentAllows(*elementSpec("codeBlock"), 0, *elementSpec("text")));
    EXPECT_FALSE(contentAllows(*elementSpec("doc"), 0, *elementSpec("listItem")));
    EXPECT_TRUE(contentAllows(*elementSpec("tableCell"), 2, *elementSpec("clipboardImage")));
    // Only the order within each pair is fixed, so ranks may be renumbered as long as these
    // comparisons hold.
    EXPECT_LT(markRank("link"), markRank("externalLink"));
    EXPECT_LT(markRank("bold"), markRank("code"));
    EXPECT_LT(markRank("underline"), markRank("outlineAnchor"));
    EXPECT_TRUE(markSpec("code")->excludesOthers);
    EXPECT_FALSE(markSpec("outlineLink")->inclusive);
    EXPECT_TRUE(elementSpec("tableCell")->isolating);
    EXPECT_TRUE(elementSpec("markdownImage")->atom);
}

} // namespace
} // namespace nivora
