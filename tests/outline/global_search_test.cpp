/*
 * Covers the path from a note body to a search result: flattening the body to plain text, lowering
 * it by language rules, matching a query against title, text and tags, and cutting a snippet for
 * the hit. The two searches differ: globalSearch lowers by the interface language and returns hits
 * in array order, while the tree filter uses Japanese rules and returns a set of ids that includes
 * the ancestors of a match. A SearchTextCache can be passed along with a search or snippet call
 * and must not change the result.
 */
#include "tests/outline/outline_fixture.h"
#include "ui/outline/body_text.h"
#include "ui/outline/global_search.h"
#include "ui/outline/joined_match.h"
#include "ui/text/locale_lower.h"
#include "ui/outline/search_text_cache.h"
#include "ui/outline/tree_filter.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing::outline;

// Builds a doc with one paragraph per string. An empty string gives a paragraph without a content
// member, the same shape createNode gives a blank note.
Body paragraphs(std::vector<std::string> texts)
{
    boost::json::array content;
    for (const std::string& t : texts) {
        boost::json::object p{{"type", "paragraph"}};
        if (!t.empty()) p["content"] = boost::json::array{boost::json::object{{"type", "text"}, {"text", t}}};
        content.push_back(std::move(p));
    }
    return makeBody(boost::json::object{{"type", "doc"}, {"content", std::move(content)}});
}

// Keeps the hits in their returned order, so comparing the ids checks order as well as membership.
std::vector<std::string> hitIds(const std::vector<SearchHit>& hits)
{
    std::vector<std::string> ids;
    for (const SearchHit& h : hits) ids.push_back(h.node->id);
    return ids;
}

TEST(BodyText, SearchAndFilterTextsJoinAsTheirRulesSay)
{
    const auto body = boost::json::parse(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]},
        {"type":"table","content":[{"type":"tableRow","content":[
            {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]},
            {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"y"}]}]}]}]},
        {"type":"paragraph"}]})");
    // Text runs and blocks are joined by a space and table cells by a bar: "a b", then "x | y",
    // then the empty last paragraph, which leaves only the space before it.
    EXPECT_EQ(bodySearchText(body), QString("a b x | y "));
    // own text (empty for elements) first, then each child, all joined by spaces
    EXPECT_EQ(bodyFilterText(body), QString("  a b     x   y "));

    // A body read element by element gives the same texts, stored or made of shared elements.
    std::vector<Body::Element> elements;
    for (const auto& element : body.at("content").as_array())
        elements.push_back(std::make_shared<const boost::json::value>(element));
    // The first Body wraps one whole document, the second has only separately owned elements;
    // readers must not depend on which kind they get.
    for (const Body& whole : {makeBody(body), Body::ofElements(elements)}) {
        EXPECT_EQ(bodySearchText(whole), QString("a b x | y "));
        EXPECT_EQ(bodyFilterText(whole), QString("  a b     x   y "));
    }
    // A default-constructed Body has to be readable as well and gives empty text.
    EXPECT_EQ(bodySearchText(Body()), QString());
}

TEST(Lowering, FollowsTheLanguageRules)
{
    EXPECT_EQ(lowerForLanguage("ISTANBUL", "tr"), QString("ıstanbul"));
    EXPECT_EQ(lowerForLanguage("İ", "tr"), QString("i"));
    EXPECT_EQ(lowerForLanguage("ISTANBUL", "en"), QString("istanbul"));
    EXPECT_EQ(lowerForLanguage("ISTANBUL", "ja"), QString("istanbul"));
    // Full-width and accented letters are lowered too, not just ASCII.
    EXPECT_EQ(lowerJapanese("ＡＢＣ Ä"), QString("ａｂｃ ä"));
}

TEST(GlobalSearch, QueryIsTrimmedAndLowerCasedByTheInterfaceLanguage)
{
    Project p = outline("istanbul,Other");
    EXPECT_EQ(hitIds(globalSearch(p, "  ISTANBUL  ", "en")), std::vector<std::string>{"istanbul"});
    EXPECT_EQ(hitIds(globalSearch(p, "ISTANBUL", "ja")), std::vector<std::string>{"istanbul"});
    EXPECT_TRUE(globalSearch(p, "ISTANBUL", "tr").empty()); // Turkish: I lowers to dotless ı
    EXPECT_EQ(hitIds(globalSearch(p, "İSTANBUL", "tr")), std::vector<std::string>{"istanbul"});
    // White space alone trims to nothing and finds no node, although an empty string is contained
    // in every text.
    EXPECT_TRUE(globalSearch(p, " \t ", "en").empty());
    EXPECT_TRUE(globalSearchQuery("  ", "ja").isEmpty());
}

TEST(GlobalSearch, HitsFollowNodeArrayOrderAndMatchTitleTextTags)
{
    Project p = outline("A(B),C");
    // One node for each place a match can sit, A by title, B by text and C by tag, each in a
    // different letter case.
    p.nodes[0].title = "zeta";
    p.nodes[1].body = paragraphs({"has Zeta inside"});
    p.nodes[2].title = "c";
    p.nodes[2].tags = {"ZETA-tag"};
    std::swap(p.nodes[0], p.nodes[2]); // array order: C, B, A — tree order stays A(B), C
    EXPECT_EQ(hitIds(globalSearch(p, "Zeta", "en")), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(globalSearch(p, "nothing", "en").empty());
}

TEST(GlobalSearch, MatchesAcrossTheJoiningSpaces)
{
    Project p = outline("A");
    p.nodes[0].title = "alpha";
    // The searched text is title, body and tags with a space between them: alpha, 500 x, omega,
    // t1, t2. "alpha xx" therefore matches across the first join and "omega t1 t2" across the
    // later ones, while "alpha omega" fails because the x run lies between the words.
    p.nodes[0].body = paragraphs({std::string(500, 'x') + " omega"});
    p.nodes[0].tags = {"t1", "t2"};
    EXPECT_EQ(globalSearch(p, "alpha xx", "en").size(), 1u);
    EXPECT_EQ(globalSearch(p, "omega t1 t2", "en").size(), 1u);
    EXPECT_TRUE(globalSearch(p, "alpha omega", "en").empty());
}

TEST(GlobalSearch, Snippets)
{
    // The match begins at unit 200. The expected snippet opens with 45 of the 50 b, so it starts
    // at unit 155 and the a run disappears behind the leading mark.
    const std::string before200 = std::string(150, 'a') + std::string(50, 'b');
    struct Row {
        const char* name;
        std::vector<std::string> paragraphs;
        std::vector<std::string> tags;
        const char* query;
        std::string snippet;
    };
    // A hit found only in a tag has no position in the note, so its snippet is the start of the
    // note, 130 n cut to 120 plus a mark, or the title when the note is empty.
    const Row rows[] = {
        {"tag only, empty note: title", {""}, {"tag"}, "tag", "Title"},
        {"tag only: first 120 of note, no leading mark",
         {std::string(130, 'n')},
         {"tag"},
         "tag",
         std::string(120, 'n') + "…"},
        {"short note, match at start", {"hello  world"}, {}, "hello", "hello world"},
        {"match 200 units in",
         {before200 + "MATCH" + std::string(10, 'z')},
         {},
         "match",
         "…" + std::string(45, 'b') + "MATCH" + std::string(10, 'z')},
        {"white-space runs collapse and ends trim", {"  one\n\n\ttwo  "}, {}, "one", "one two"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Project p = outline("Title");
        p.nodes[0].body = paragraphs(row.paragraphs);
        p.nodes[0].tags = row.tags;
        const auto hits = globalSearch(p, row.query, "en");
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hitSnippet(hits[0]), row.snippet);
        // The cache is new and has not seen this node, so the snippet must come out the same even
        // when the search itself ran without a cache.
        SearchTextCache cache("en");
        EXPECT_EQ(hitSnippet(hits[0], &cache), row.snippet);
    }
}

TEST(GlobalSearch, SnippetCountsUtf16CodeUnits)
{
    // Each 😀 is two code units: 60 of them fill exactly 120 units.
    std::string emoji;
    for (int i = 0; i < 61; ++i) emoji += "😀";
    // substr counts bytes, and each 😀 takes four in UTF-8. In the second check the leading x
    // shifts the cut: 1 + 59 * 2 is 119 units, so unit 120 would be the first half of the next
    // emoji, which is dropped whole.
    EXPECT_EQ(searchSnippet(QString::fromStdString(emoji), 0, "t"), emoji.substr(0, 60 * 4) + "…");
    // A cut through a pair does not leave half a character behind.
    EXPECT_EQ(searchSnippet(QString::fromStdString("x" + emoji), 0, "t"), "x" + emoji.substr(0, 59 * 4) + "…");
    // The match at offset 3 is near the start and the text is short, so neither end gets a mark.
    EXPECT_EQ(searchSnippet(QString("日本語の文"), 3, "t"), "日本語の文");
}

TEST(GlobalSearch, HitsKeepTheNodeAsItWasSearched)
{
    Project p = outline("A,B");
    p.nodes[1].body = paragraphs({"find me here"});
    const auto hits = globalSearch(p, "me", "en");
    ASSERT_EQ(hits.size(), 1u);
    // These writes change the project's node in place, so the hit can only pass by holding on to
    // the title and body it was found with.
    p.nodes[1].title = "renamed";
    p.nodes[1].body = paragraphs({"other text"});
    EXPECT_EQ(hits[0].node->id, "B");
    EXPECT_EQ(hits[0].node->title, "B");
    EXPECT_EQ(hitSnippet(hits[0]), "find me here");
}

TEST(JoinedMatch, APartKnownToLackTheQueryIsSearchedOnlyAtItsJoins)
{
    const QString body = QString(300, u'x') + "needle" + QString(300, u'x');
    const std::vector<QStringView> parts{u"alpha", body, u"tag"};
    EXPECT_TRUE(occursInJoined(parts, u"needle"));
    // The index names a part already known to lack the query. Here that claim is deliberately
    // untrue, so the false result shows that the inside of the body was skipped. Matches that
    // cross either of its joins are still found, and "alpha tag" fails since the body stands
    // between the two.
    EXPECT_FALSE(occursInJoined(parts, u"needle", 1));
    EXPECT_TRUE(occursInJoined(parts, u"alpha xx", 1));
    EXPECT_TRUE(occursInJoined(parts, u"xx tag", 1));
    EXPECT_FALSE(occursInJoined(parts, u"alpha tag", 1));
}

TEST(GlobalSearch, CacheFollowsBodyAndTitleChanges)
{
    // One cache serves all three searches, so an entry kept past a change of body, title or tags
    // would bring back the wrong node.
    SearchTextCache cache("en");
    Project p = outline("A,B");
    p.nodes[1].body = paragraphs({"needle"});
    EXPECT_EQ(hitIds(globalSearch(p, "needle", "en", &cache)), std::vector<std::string>{"B"});
    p.nodes[1].body = paragraphs({"haystack"});
    p.nodes[0].title = "Needle";
    EXPECT_EQ(hitIds(globalSearch(p, "needle", "en", &cache)), std::vector<std::string>{"A"});
    p.nodes[0].tags = {"x"};
    p.nodes[1].tags = {"NEEDLE"};
    // Takes the title match away again, leaving the tag on B as the one match.
    p.nodes[0].title = "A";
    EXPECT_EQ(hitIds(globalSearch(p, "needle", "en", &cache)), std::vector<std::string>{"B"});
}

TEST(TreeFilter, ShowsMatchesWithTheirAncestorsOnly)
{
    // The array is in pre-order, A to E at 0 to 4, so index 2 is C and index 4 is E. A and B are
    // folded, yet C still counts as visible when it matches.
    Project p = outline("A-(B-(C),D),E");
    p.nodes[2].body = paragraphs({"the Grandchild text"});
    const QString filter = treeFilterText("  GRANDCHILD ");
    EXPECT_EQ(filter, QString("grandchild"));
    const auto shown = visibleNodeIds(p, filter);
    EXPECT_EQ(shown, (std::unordered_set<std::string>{"A", "B", "C"}));
    // An empty filter keeps all five nodes, where an empty global query finds none.
    EXPECT_EQ(visibleNodeIds(p, treeFilterText("")).size(), 5u);

    p.nodes[4].tags = {"Tag"};
    EXPECT_EQ(visibleNodeIds(p, treeFilterText("TAG")), (std::unordered_set<std::string>{"E"}));
    // The empty body's filter text sits between title and tags, so "e tag" finds nothing here
    // while the global search would find it.
    EXPECT_TRUE(visibleNodeIds(p, treeFilterText("e tag")).empty());
    // Japanese rules, whatever the interface language: "I" is "i".
    EXPECT_EQ(visibleNodeIds(p, treeFilterText("GRANDCHILD TEXT")).count("C"), 1u);
}

} // namespace
} // namespace nivora
