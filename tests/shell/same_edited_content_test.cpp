/*
 * Checks which differences between two projects sameEditedContent treats as an edit. Every row
 * changes a fresh copy of one sample project and says whether the copy must still count as the
 * same. Selecting a node, or the fields that a save itself sets, must not count; otherwise an
 * unedited tab would look edited when the answer arrives.
 */
#include "ui/shell/file_workflows.h"

#include "tests/support/host/sample_projects.h"

#include <boost/json/serialize.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace nivora {
namespace {

namespace json = boost::json;

// A save's answer replaces the tab only when nothing was edited while it ran.
TEST(SameEditedContent, OnlyEditsCount)
{
    const Project sent = test::sampleProject();
    struct Case {
        const char* what;
        std::function<void(Project&)> change;
        bool same;
    };
    // The rebuilt body is written to JSON and parsed again, so it is a new object of equal value:
    // bodies have to be compared by value, not by identity.
    const Case cases[] = {
        {"nothing", [](Project&) {}, true},
        {"another node chosen", [](Project& p) { p.selectedId = "other"; }, true},
        {"the save's own fields",
         [](Project& p) {
             p.dirty = !p.dirty;
             p.filePath = "/b.nvx";
             p.passwordProtected = true;
         },
         true},
        {"a body rebuilt with the same value",
         [](Project& p) { p.nodes[0].body = makeBody(json::parse(json::serialize(p.nodes[0].bodyValue()))); }, true},
        {"a body changed", [](Project& p) { p.nodes[0].body = makeBody(json::parse(R"({"type":"doc"})")); }, false},
        {"a title", [](Project& p) { p.nodes[1].title = "別"; }, false},
        {"a tag", [](Project& p) { p.nodes[1].tags.push_back("新"); }, false},
        {"the name", [](Project& p) { p.name = "別"; }, false},
        {"the time", [](Project& p) { p.updatedAt = "2030-01-01T00:00:00.000Z"; }, false},
        {"a node removed", [](Project& p) { p.nodes.pop_back(); }, false},
    };
    for (const Case& c : cases) {
        Project current = sent;
        c.change(current);
        EXPECT_EQ(sameEditedContent(current, sent), c.same) << c.what;
    }
}

} // namespace
} // namespace nivora
