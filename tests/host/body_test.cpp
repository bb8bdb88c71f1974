/*
 * Checks the two forms in which a body holds its JSON: a parsed value whose content elements are
 * pointers into that value, and a list of shared elements from which the whole value is built when
 * it is first asked for. The tests compare serialised text for content and addresses for sharing,
 * so a copy made where sharing is expected is noticed. Deep comparison of plain JSON values is
 * tested by itself at the end.
 */
#include "host/body.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivora {
namespace {

namespace json = boost::json;

Body::Element element(const char* text)
{
    return std::make_shared<const json::value>(json::parse(text));
}

std::string bodyJson(const Body& body)
{
    // Starting from text shows that appendBodyJson adds to the string and does not replace it; the
    // 7 characters cut off are the length of "prefix:".
    std::string out = "prefix:";
    appendBodyJson(out, body);
    return out.substr(7);
}

TEST(Body, AStoredDocumentsElementsPointIntoItsValue)
{
    const Body body = makeBody(
        json::parse(R"({"type":"doc","content":[{"type":"paragraph"},{"type":"horizontalRule"}]})"));
    ASSERT_TRUE(body.isDocument());
    EXPECT_FALSE(body.isMadeOfElements());
    ASSERT_EQ(body.elements().size(), 2u);
    // Compares addresses, not contents: an equal copy of the second element would fail here.
    EXPECT_EQ(body.elements()[1].get(), &body->at("content").at(1));

    // An element outlives the body it came from, and copies of a body are the same body.
    Body::Element kept = body.elements()[1];
    Body copy = body;
    EXPECT_EQ(copy, body);
    EXPECT_TRUE(copy.isSame(body.weak()));
    EXPECT_FALSE(makeBody(json::parse(R"({"type":"doc"})")).isSame(body.weak()));
    copy = Body();
    EXPECT_EQ(json::serialize(*kept), R"({"type":"horizontalRule"})");
}

TEST(Body, OnlyAPlainDocumentIsSplitIntoElements)
{
    // One example for each way to miss the plain form: null, an array, another type, content that
    // is not an array, and an extra member beside type and content. Each must still be written
    // back unchanged.
    const char* values[] = {R"(null)", R"([1,2])", R"({"type":"paragraph"})", R"({"type":"doc","content":{}})",
                            R"({"type":"doc","content":[{"type":"paragraph"}],"attrs":{}})"};
    for (const char* text : values) {
        const Body body = makeBody(json::parse(text));
        EXPECT_FALSE(body.isDocument()) << text;
        EXPECT_TRUE(body.elements().empty()) << text;
        EXPECT_EQ(bodyJson(body), json::serialize(json::parse(text))) << text;
    }
    EXPECT_TRUE(makeBody(json::parse(R"({"type":"doc"})")).isDocument());
    EXPECT_FALSE(Body());
    EXPECT_EQ(bodyJson(Body()), "null");
}

TEST(Body, ABodyMadeOfElementsSharesThemAndWritesTheBytesOfItsWholeValue)
{
    const std::vector<Body::Element> elements = {
        element(R"({"type":"paragraph","content":[{"type":"text","text":"a\"é"}]})"),
        element(R"({"type":"codeBlock","attrs":{"language":null}})")};
    const Body body = Body::ofElements(elements);
    EXPECT_TRUE(body.isMadeOfElements());
    // Elements are shared pointers, so this passes only when the body holds the same object and
    // not an equal one.
    EXPECT_EQ(body.elements()[0], elements[0]);
    // Written from the elements before the whole value exists, and the same bytes after.
    const std::string written = bodyJson(body);
    EXPECT_EQ(written, json::serialize(*body));
    EXPECT_EQ(written,
              R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a\"é"}]},)"
              R"({"type":"codeBlock","attrs":{"language":null}}]})");
    const json::value* whole = &*body;
    EXPECT_EQ(&*body, whole); // built once, not per call

    // A stored document keeps its own member order.
    const char* reordered = R"({"content":[{"type":"paragraph"}],"type":"doc"})";
    EXPECT_EQ(bodyJson(makeBody(json::parse(reordered))), reordered);
    EXPECT_EQ(bodyJson(Body::ofElements({})), R"({"type":"doc","content":[]})");
}

TEST(Body, SameJsonComparesDeeplyWithoutCaringForMemberOrder)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Member order is ignored but array order counts, a missing member is not the same as a null
    // one, and the integer 1 differs from the double 1.0.
    const Case cases[] = {
        {R"({"a":1,"b":[1,{"c":"x"}]})", R"({"b":[1,{"c":"x"}],"a":1})", true},
        {R"({"a":1})", R"({"a":1,"b":null})", false},
        {R"({"a":[1,2]})", R"({"a":[2,1]})", false},
        {R"({"a":"x"})", R"({"a":"y"})", false},
        {R"([1])", R"([1.0])", false},
        {R"(null)", R"(false)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sameJson(json::parse(c.a), json::parse(c.b)), c.same) << c.a << " / " << c.b;
}

} // namespace
} // namespace nivora
