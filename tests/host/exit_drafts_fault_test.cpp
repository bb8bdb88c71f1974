// Stashing or clearing the exit drafts that fails at any write or sync keeps the previous stash.
#include "host/exit_drafts.h"
#include "host/record_json.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/sqlite_fault_vfs.h"
#include "tests/support/host/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace nivora;
using namespace nivora::test;
using ::testing::AnyOf;
using ::testing::Eq;

namespace {

// Upper bound on the fault position tried for one case. The loop over positions ends when a run
// meets no fault, so a command that went on hitting one at each new position would otherwise never
// finish.
constexpr int kGiveUp = 2000;

class ExitDraftFaults : public ::testing::Test {
protected:
    ExitDraftFaults() { platform.dataFolder = folder.path() / "data"; }

    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);
    // Different sizes so a half-applied stash would show in the content.
    const std::vector<Project> previous = {projectWithNodes(6, 900, "前")};
    const std::vector<Project> next = {projectWithNodes(14, 1100, "後"), sampleProject()};

    // Gives text for both outcomes. A failed load becomes a "load failed: " line that cannot equal
    // the expected JSON, so the mismatch shows the reason instead of reading an absent value.
    std::string stashNow()
    {
        Result<std::vector<Project>> loaded = loadExitDrafts(context);
        if (!loaded) return "load failed: " + loaded.error();
        return projectsToJsonText(*loaded);
    }
};

struct Command {
    const char* name;
    std::function<Result<void>()> run;
    std::vector<Project> after;
};

} // namespace

TEST_F(ExitDraftFaults, EveryWriteOrSyncFaultLeavesThePreviousStash)
{
    const std::vector<Command> commands = {
        {"save_exit_drafts", [&] { return saveExitDrafts(context, next); }, next},
        {"clear_exit_drafts", [&] { return clearExitDrafts(context); }, {}},
    };
    // Over a stash, and where there is none yet (the failing run creates the store).
    const std::vector<std::vector<Project>> stashes = {previous, {}};
    FaultVfs vfs;
    int faults = 0;
    for (const std::vector<Project>& stashed : stashes) {
        const std::string before = projectsToJsonText(stashed);
        for (const Command& command : commands) {
            for (const FaultKind& c : kFaultKinds) {
                SCOPED_TRACE(std::string(command.name) + ", " + c.name + ", " + std::to_string(stashed.size())
                             + " stashed");
                // Puts the starting stash back for each fault kind, because the fault-free run
                // that ended the previous case left the result of its command behind.
                ASSERT_TRUE(saveExitDrafts(context, stashed).ok());
                ASSERT_EQ(stashNow(), before);
                // Moves the fault one call later on each pass. A command with five matching calls
                // fails for n = 1 to 5, then runs clean at n = 6, which shows that no call was
                // skipped.
                for (int n = 1;; ++n) {
                    ASSERT_LT(n, kGiveUp);
                    SCOPED_TRACE("fault at call " + std::to_string(n));
                    vfs.arm(c.operation, n, c.persistence);
                    const Result<void> result = command.run();
                    // Disarmed before anything is checked, so that the load in stashNow() cannot
                    // run into the fault itself.
                    vfs.disarm();
                    if (!vfs.faulted()) {
                        ASSERT_TRUE(result.ok()) << result.error();
                        EXPECT_EQ(stashNow(), projectsToJsonText(command.after));
                        break;
                    }
                    ++faults;
                    ASSERT_FALSE(result.ok()) << "a failed write or sync is never reported as done";
                    EXPECT_THAT(result.error(), AnyOf(Eq("disk I/O error"), Eq("database or disk is full")));
                    // Also the precondition for the next pass, which runs on this same stash
                    // without saving it again.
                    ASSERT_EQ(stashNow(), before);
                }
            }
        }
    }
    // Without this the test could pass on nothing: if the faults never fired, each case would stop
    // at n = 1 with a plain success.
    EXPECT_GT(faults, 4) << "the stash writes and syncs";
}
