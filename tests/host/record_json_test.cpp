/*
 * Checks the conversion between project records and JSON in both directions, and the writers that
 * produce JSON text directly. Reading is tested for defaults and for refusals that name the
 * offending field. The text writers are held to the exact bytes of serialising the equivalent
 * Boost.JSON value, so a change to one route has to be matched in the other.
 */
#include "host/record_json.h"

#include "host/body.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace json = boost::json;
using namespace nivora;

namespace {

// Leaves out locked, which the first test needs to see the default. The refusal cases search for
// exact pieces of this text, so its spacing and values matter to them.
const char* kNode = R"({"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
                    R"("body":{"type":"doc"},"theme":"plain","tags":["a"],"collapsed":false,)"
                    R"("createdAt":"c","updatedAt":"u"})";

// extra lands right before the closing brace, so it has to bring its own leading comma.
std::string project(const std::string& extra, const std::string& node = kNode)
{
    return R"({"id":"p","name":"N","nodes":[)" + node + R"(],"selectedId":"n1","dirty":true,"updatedAt":"u")" + extra
        + "}";
}

} // namespace

TEST(RecordJson, ReadsDefaultsAndWritesFixedMemberOrder)
{
    Result<Project> p = projectFromJson(json::parse(project(R"(,"unknown":1)")));
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_FALSE(p->nodes[0].locked);
    // The optional has to hold false, as an empty one would not compare equal. filePath, by
    // contrast, stays empty and is left out of the text below.
    EXPECT_EQ(p->passwordProtected, false);
    EXPECT_FALSE(p->filePath.has_value());
    // Boost.JSON keeps members in insertion order, so comparing text checks the order too.
    EXPECT_EQ(json::serialize(projectToJson(*p)),
              R"({"id":"p","name":"N","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
              R"("body":{"type":"doc"},"theme":"plain","tags":["a"],"collapsed":false,"locked":false,)"
              R"("createdAt":"c","updatedAt":"u"}],"selectedId":"n1","dirty":true,"updatedAt":"u",)"
              R"("passwordProtected":false})");

    p->filePath = "/x/a.nvx";
    p->nodes[0].parentId = "q";
    const json::object out = projectToJson(*p);
    EXPECT_EQ(out.at("filePath"), "/x/a.nvx");
    EXPECT_EQ(out.at("nodes").at(0).at("parentId"), "q");
}

TEST(RecordJson, RefusalsNameTheField)
{
    struct Case {
        std::string input;
        std::string field;
    };
    const std::string node = kNode;
    // Every input is well-formed JSON, so the refusal comes from projectFromJson and not from the
    // parser. The count passed to replace is the length of the text searched for, such as 14 for
    // "orderIndex":0. If kNode changes and find misses, replace throws std::out_of_range.
    const std::vector<Case> cases = {
        {R"({"id":"p","name":"N","nodes":[],"dirty":true,"updatedAt":"u"})", "`selectedId`"},
        {project(R"(,"filePath":3)"), "`filePath`"},
        {project("", std::string(node).replace(node.find("\"orderIndex\":0"), 14, "\"orderIndex\":1.5")),
         "`orderIndex`"},
        {project("", std::string(node).replace(node.find("[\"a\"]"), 5, "[1]")), "`tags`"},
        {project("", std::string(node).replace(node.find(",\"body\":{\"type\":\"doc\"}"), 22, "")), "`body`"},
        {project("", std::string(node).replace(node.find("\"collapsed\":false"), 17, "\"collapsed\":0")),
         "`collapsed`"},
    };
    for (const Case& c : cases) {
        Result<Project> p = projectFromJson(json::parse(c.input));
        ASSERT_FALSE(p.ok()) << c.input;
        EXPECT_NE(p.error().find(c.field), std::string::npos) << p.error();
    }
}

TEST(RecordJson, PayloadTextEqualsTheSerialisedRecords)
{
    Result<Project> p = projectFromJson(json::parse(project(R"(,"filePath":"C:\\a \"b\".nvx")")));
    ASSERT_TRUE(p.ok()) << p.error();
    Project second = *p;
    // The first project has a path and a protection flag, the second neither, so present and
    // absent optionals are both compared.
    second.filePath.reset();
    second.passwordProtected.reset();
    second.nodes[0].parentId = "n0";
    second.nodes[0].icon = "\xF0\x9F\x93\x9D";
    // Tab and newline have short JSON escapes, the control byte 1 needs the four-digit form, and
    // the UTF-8 bytes pass through unescaped.
    second.nodes[0].title = "tab\tnew\nline \x01 \xE6\x97\xA5";
    second.nodes[0].tags = {"a", "b\"c"};
    second.nodes[0].orderIndex = -7;
    second.nodes[0].locked = true;
    const std::vector<Project> projects{*p, second};
    EXPECT_EQ(projectsToJsonText(projects), json::serialize(projectsToJson(projects)));
    EXPECT_EQ(projectsToJsonText({}), "[]");

    // One project written a node at a time: the same bytes, in more than one piece when there
    // are several nodes, and bodies kept as stored text stay unparsed.
    Project stored = second;
    stored.nodes.push_back(stored.nodes[0]);
    stored.nodes[1].id = "n2";
    stored.nodes[1].body = Body::ofJsonText(R"({"type":"doc","content":[{"type":"paragraph"}]})");
    stored.nodes.push_back(stored.nodes[1]);
    stored.nodes[2].body = Body::ofJsonText("not json");
    for (const Project* project : {&*p, &second, &stored}) {
        std::vector<std::string> pieces;
        writeProjectJsonText(*project, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
        // Asked before projectToJson gets the same bodies, so the answer is about the writer
        // alone.
        if (project == &stored) EXPECT_TRUE(stored.nodes[1].body.isUnparsedText());
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        EXPECT_EQ(joined, json::serialize(projectToJson(*project)));
        // One piece per node and one more: 2 for a single node, 4 for the three nodes of stored.
        EXPECT_EQ(pieces.size(), project->nodes.size() + 1);
    }
}
