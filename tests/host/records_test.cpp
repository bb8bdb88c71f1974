/*
 * Pins down what equality means for the outline records. A node is compared after one field at a
 * time has been changed, a project is compared by its header and by its nodes, and stripping the
 * nodes has to leave the header equal. The tests work on values built in memory and touch no
 * files.
 */
#include "host/records.h"

#include "tests/support/host/sample_projects.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace nivora {
namespace {

namespace json = boost::json;

// Each call parses the text again, so two calls give bodies with equal contents that are still
// separate values. The body change in the list below depends on this to come out unequal.
Body paragraphBody()
{
    return makeBody(json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
}

// A field left out of the comparison would let one of these changes through.
TEST(Records, ANodeDiffersInEveryField)
{
    OutlineNode base;
    base.id = "n";
    base.body = paragraphBody();
    const std::function<void(OutlineNode&)> changes[] = {
        [](OutlineNode& n) { n.id = "m"; },
        [](OutlineNode& n) { n.parentId = "p"; },
        [](OutlineNode& n) { n.orderIndex = 1; },
        [](OutlineNode& n) { n.title = "t"; },
        [](OutlineNode& n) { n.icon = ""; },
        [](OutlineNode& n) { n.locked = true; },
        [](OutlineNode& n) { n.body = paragraphBody(); }, // equal contents, another value
        [](OutlineNode& n) { n.theme = "dark"; },
        [](OutlineNode& n) { n.tags = {"x"}; },
        [](OutlineNode& n) { n.collapsed = true; },
        [](OutlineNode& n) { n.createdAt = "c"; },
        [](OutlineNode& n) { n.updatedAt = "u"; },
    };
    // A plain copy has to compare equal first, or the inequality checks in the loop would prove
    // nothing.
    EXPECT_EQ(base, OutlineNode(base));
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy for each change keeps exactly one field different, so the printed index
        // points at the field that went unnoticed.
        OutlineNode changed = base;
        changes[i](changed);
        EXPECT_NE(base, changed) << "change " << i;
    }
}

TEST(Records, AProjectComparesItsHeaderAndItsNodes)
{
    const Project project = test::sampleProject();
    EXPECT_EQ(project, Project(project));

    Project renamed = project;
    renamed.filePath = "/a.nvx";
    EXPECT_NE(project, renamed);

    Project edited = project;
    // Only a node changes here, so the headers stay equal and the inequality has to come from the
    // nodes.
    edited.nodes[1].title = "別";
    EXPECT_EQ(project.header(), edited.header());
    EXPECT_NE(project, edited);
}

TEST(Records, WithoutNodesKeepsTheWholeHeader)
{
    Project project = test::sampleProject();
    project.filePath = "/a.nvx";
    project.passwordProtected = true;
    const Project bare = withoutNodes(project);
    EXPECT_EQ(bare.header(), project.header());
    EXPECT_TRUE(bare.nodes.empty());
}

} // namespace
} // namespace nivora
