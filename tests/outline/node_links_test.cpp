/*
 * Follows a search hit or a link inside a note to the node it selects and the text that node's
 * editor should search for. openSearchHit and followNodeLink change the selection in the workspace
 * and record the request in SearchLinkState; they return the text to search, or nullopt when there
 * is nothing to hand over. Because both use the same state, an earlier search can carry over into
 * a later link.
 */
#include "tests/outline/outline_fixture.h"
#include "ui/outline/node_links.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

using testing::outline;

// Starts with A selected in the active project, beside a second project whose X must stay out of
// reach. dirty is cleared so that a selection booked as an edit would show.
struct LinkFixture : ::testing::Test {
    Workspace w;
    SearchLinkState state;
    void SetUp() override
    {
        Project p = outline("A*,B,C");
        p.dirty = false;
        Project other = outline("X");
        other.id = "other";
        w.projects = {p, other};
        w.activeProjectId = p.id;
    }
    // Looks the active project up again on each call, so a check after a change reads the current
    // workspace.
    const Project& project() { return activeProject(w); }
};

TEST_F(LinkFixture, OpenSearchHitHandsTheUntrimmedTextToTheNote)
{
    state.globalSearchText = "  Query ";
    EXPECT_EQ(openSearchHit(w, state, "B"), "  Query ");
    EXPECT_EQ(project().selectedId, "B");
    EXPECT_EQ(state.editorSearchText, "  Query ");
    EXPECT_FALSE(project().dirty);
    // Same text, same node: nothing new to hand over; another node: handed over again.
    EXPECT_EQ(openSearchHit(w, state, "B"), std::nullopt);
    EXPECT_EQ(openSearchHit(w, state, "C"), "  Query ");
}

TEST_F(LinkFixture, AnchorLinkSelectsAndRaisesTheRequestEachTime)
{
    EXPECT_EQ(followNodeLink(w, state, "C", "anchor-1", "ignored"), std::nullopt);
    EXPECT_EQ(project().selectedId, "C");
    EXPECT_EQ(state.anchorRequestId, "anchor-1");
    EXPECT_EQ(state.anchorRequestCounter, 1);
    EXPECT_TRUE(state.editorSearchText.empty());
    followNodeLink(w, state, "C", "anchor-1", "");
    EXPECT_EQ(state.anchorRequestCounter, 2); // same link again scrolls again
}

TEST_F(LinkFixture, LegacyLinkSearchesItsTextAtOnce)
{
    EXPECT_EQ(followNodeLink(w, state, "A", "", "old text"), "old text");
    // Neither node nor text has changed, yet the text is returned again, unlike openSearchHit,
    // which answers nullopt to such a repeat.
    EXPECT_EQ(followNodeLink(w, state, "A", "", "old text"), "old text");
    EXPECT_EQ(project().selectedId, "A");
    EXPECT_EQ(state.editorSearchText, "old text");
    EXPECT_EQ(state.anchorRequestCounter, 0);
}

TEST_F(LinkFixture, MissingOrForeignTargetDoesNothing)
{
    const SearchLinkState before = state;
    // An empty id, an unknown id and a node of the inactive project. Anchor and text are both
    // given, so either would leave a trace if the target were not checked first.
    for (const char* target : {"", "gone", "X"}) {
        EXPECT_EQ(followNodeLink(w, state, target, "a", "t"), std::nullopt) << target;
        EXPECT_EQ(project().selectedId, "A");
        EXPECT_EQ(state.anchorRequestCounter, before.anchorRequestCounter);
        EXPECT_EQ(state.editorSearchText, before.editorSearchText);
    }
}

TEST_F(LinkFixture, AnchorLinkKeepsHandingOverAnEarlierSearchToTheNewNode)
{
    state.globalSearchText = "q";
    openSearchHit(w, state, "B");
    // The link brings no text of its own; q is left in the state by openSearchHit, and moving from
    // B to C makes it due again.
    EXPECT_EQ(followNodeLink(w, state, "C", "anchor", ""), "q");
}

TEST(LinkTargets, ListNodesInArrayOrderWithTheirAnchors)
{
    Project p = outline("A(B),C");
    // The array is now C, B, A, which tells array order from the tree order A, B, C.
    std::swap(p.nodes[0], p.nodes[2]);
    const auto targets = linkTargets(p, [](const boost::json::value& body) {
        return std::vector<LinkAnchor>{{"id", body.is_object() ? "body" : "none"}};
    });
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].nodeId, "C");
    EXPECT_EQ(targets[1].title, "B");
    EXPECT_EQ(targets[2].anchors[0].label, "body");
}

} // namespace
} // namespace nivora
