/*
 * Checks how dirty projects are sent to the host as exit drafts while the user works. Once the
 * start-up request has settled, a workspace change starts a wait of 250 milliseconds, a further
 * change starts it again, and when it runs out one request carries the dirty projects. The size is
 * measured on the serialized form first, and nothing is sent beyond the limits. Time moves only
 * through the rig's timers, so the tests can stop one millisecond short of a stash.
 */
#include "ui/shell/exit_draft_stash.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/host/sample_projects.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

Project numbered(int i, bool dirty = true)
{
    Project p = test::sampleProject("p" + std::to_string(i));
    p.id = "id" + std::to_string(i);
    p.dirty = dirty;
    return p;
}

// Reads the ids in the order they were sent, so a comparison checks both the selection and the
// sequence.
std::vector<std::string> stashedIds(const FakeHostCalls::Call& call)
{
    std::vector<std::string> ids;
    for (const auto& p : call.arguments.at("projects").as_array()) ids.emplace_back(p.at("id").as_string());
    return ids;
}

} // namespace

TEST(ExitDraftStash, MeasuresTheVersionedObject)
{
    // Even an empty list costs the 27 bytes of its wrapper.
    EXPECT_EQ(measureExitDrafts({}).bytes, std::string(R"({"version":1,"projects":[]})").size());
    const std::vector<Project> projects = {numbered(1), numbered(2, false)};
    const std::size_t expected
        = boost::json::serialize(boost::json::object{{"version", 1}, {"projects", projectsToJson(projects)}}).size();
    // The measure has to match the serialized text to the byte, or projects close to the limit
    // would be judged wrongly. The clean second project is counted too: choosing the dirty ones is
    // left to the caller.
    EXPECT_EQ(measureExitDrafts(projects).bytes, expected);
    EXPECT_EQ(measureExitDrafts(projects).projectCount, 2u);

    struct Case {
        std::size_t count;
        std::size_t bytes;
        bool fits;
    };
    // Both limits are inclusive: 20 projects and 1,048,576 bytes still fit. Passing either one is
    // enough to refuse, as 21 projects with only 10 bytes show.
    for (const Case& c : std::vector<Case>{{20, 1048576, true}, {21, 10, false}, {1, 1048577, false}, {0, 0, true}})
        EXPECT_EQ((ExitDraftMeasure{c.count, c.bytes}.fits()), c.fits) << c.count << " " << c.bytes;
}

TEST(ExitDraftStash, NothingIsStashedBeforeTheStartUpRequestSettles)
{
    WorkflowRig rig({numbered(1), numbered(2, false)});
    rig.edit(0, "a");
    rig.timers.advance(10000);
    EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty());
    // No edit follows this call. Settling itself starts the wait for the change made earlier, so
    // that change is not lost.
    rig.flows.startupSettled();
    rig.timers.advance(249);
    EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty());
    rig.timers.advance(1);
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_EQ(stashedIds(*stashes[0]), std::vector<std::string>{"id1"});
}

TEST(ExitDraftStash, ABurstOfEditsSendsOneStashOfTheLastState)
{
    WorkflowRig rig({numbered(1), numbered(2)});
    rig.flows.startupSettled();
    // The edits come at 0, 200, 400 and 600 milliseconds and each restarts the wait. The loop ends
    // at 800 with nothing sent, and the stash is due at 850.
    for (int i = 0; i < 4; ++i) {
        rig.edit(i % 2, "edit " + std::to_string(i));
        rig.timers.advance(200);
    }
    EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty());
    rig.timers.advance(50);
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_EQ(stashedIds(*stashes[0]), (std::vector<std::string>{"id1", "id2"}));
    const auto& first = stashes[0]->arguments.at("projects").as_array()[0];
    // Edits 0 and 2 went to the first project, 1 and 3 to the second, so "edit 2" is the latest
    // state here.
    EXPECT_EQ(first.at("nodes").as_array()[0].at("title").as_string(), "edit 2");
    // A failure is silent.
    ASSERT_TRUE(rig.calls.fail("save_exit_drafts", "disk full"));
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST(ExitDraftStash, NoDirtyProjectsEmptyTheStore)
{
    WorkflowRig rig({numbered(1, false)});
    rig.flows.startupSettled();
    // Choosing another node changes the workspace without making it dirty.
    const Project& project = rig.project(0);
    // Picks whichever end of the node list is not selected, so that the selection really changes.
    rig.state.selectNode(project.nodes.front().id == project.selectedId ? project.nodes.back().id
                                                                        : project.nodes.front().id);
    rig.timers.advance(250);
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    // An empty list is sent rather than no request, which replaces drafts left over from earlier
    // changes.
    EXPECT_TRUE(stashes[0]->arguments.at("projects").as_array().empty());
}

TEST(ExitDraftStash, NothingIsSentBeyondTheLimits)
{
    std::vector<Project> many;
    for (int i = 0; i < 21; ++i) many.push_back(numbered(i));
    // 20 times 60,000 is 1,200,000, above the limit of 1,048,576 bytes, so this project fails on
    // size while the other list fails on count.
    Project big = test::projectWithNodes(20, 60000);
    big.id = "big";
    big.dirty = true;
    for (std::vector<Project> projects : {many, std::vector<Project>{big}}) {
        WorkflowRig rig(projects);
        rig.flows.startupSettled();
        rig.edit(0, "edited");
        // Four times the normal wait, so the missing request is not merely a late one.
        rig.timers.advance(1000);
        EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty()) << projects.size();
    }
}
