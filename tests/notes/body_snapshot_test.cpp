/*
 * Checks the snapshots that let an edited note reuse the top-level blocks it did not touch. A
 * stored body becomes a first snapshot, edited JSON plus that snapshot becomes the next, and
 * bodyOf turns either back into a document. Sharing is proved by comparing pointers, content by
 * comparing serialized text.
 */
#include "ui/notes/body_snapshot.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;

TEST(BodySnapshot, SameJsonComparesDeeplyWithoutCaringForMemberOrder)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Array order counts although member order does not, and a member holding null differs from an
    // absent one. 1 and 1.0 differ because the parser makes an integer of one and a double of the
    // other.
    const Case cases[] = {
        {R"({"a":1,"b":[1,{"c":"x"}]})", R"({"b":[1,{"c":"x"}],"a":1})", true},
        {R"({"a":1})", R"({"a":1,"b":null})", false},
        {R"({"a":[1,2]})", R"({"a":[2,1]})", false},
        {R"({"a":"x"})", R"({"a":"y"})", false},
        {R"([1])", R"([1.0])", false},
        {R"(null)", R"(false)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameJson(json::parse(c.a), json::parse(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(BodySnapshot, AnEditSharesEveryUnchangedElementWithThePreviousSnapshot)
{
    const char* before = R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
        {"type":"paragraph","content":[{"type":"text","text":"b"}]},{"type":"paragraph","content":[{"type":"text","text":"c"}]}]})";
    const Body stored = makeBody(json::parse(before));
    const Snapshot first = snapshotSharing(stored);
    ASSERT_EQ(first->elements.size(), 3u);
    // Compares addresses, not values: the element points into the stored body itself instead of a
    // copy.
    EXPECT_EQ(first->elements[1].get(), &stored->at("content").at(1));

    // An edit of the middle block and a new block after it.
    const json::value edited = json::parse(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
        {"type":"paragraph","content":[{"type":"text","text":"bx"}]},{"type":"paragraph"},{"type":"paragraph","content":[{"type":"text","text":"c"}]}]})");
    const Snapshot second = snapshotOf(edited, first);
    ASSERT_EQ(second->elements.size(), 4u);
    EXPECT_EQ(second->elements[0], first->elements[0]);
    // The insertion moved this block from index 2 to 3, so matching by equal index alone would
    // miss it.
    EXPECT_EQ(second->elements[3], first->elements[2]);
    EXPECT_NE(second->elements[1], first->elements[1]);
    EXPECT_EQ(json::serialize(*bodyOf(second)), json::serialize(edited));
    // Building the second snapshot may share elements of the first but must not alter what the
    // first reads as.
    EXPECT_EQ(json::serialize(*bodyOf(first)), json::serialize(*stored));

    // Without a previous snapshot everything is copied; an empty doc stays empty.
    EXPECT_EQ(json::serialize(*bodyOf(snapshotOf(edited, nullptr))), json::serialize(edited));
    EXPECT_EQ(json::serialize(*bodyOf(snapshotOf(json::parse(R"({"type":"doc"})"), second))), R"({"type":"doc"})");
}

} // namespace
} // namespace nivora
