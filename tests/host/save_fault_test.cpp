// A save that fails at any write or sync, or dies in the middle, leaves the previous project.
#include "host/outline_file_commands.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/sqlite_fault_vfs.h"
#include "tests/support/host/stored_rows.h"
#include "tests/support/host/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace nivora;
using namespace nivora::test;
using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::StartsWith;

namespace {

// Upper bound on the attempts in each loop below. A save that never gets through undisturbed then
// fails the test instead of looping forever.
constexpr int kGiveUp = 2000;

// Starts each test with a file that already holds the previous project under a password. The tests
// then try to replace it with next or edited while the save is disturbed, and use storedNow() to
// see which project the file holds. Member order matters: path needs folder, context needs
// platform, and recording and edited are built from members above them.
class SaveFaults : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);
    const std::string path = folder.file("plan.nvx");
    // Different sizes so a half-applied save would show in the content.
    const Project previous = projectWithNodes(12, 1500, "前");
    const Project next = projectWithNodes(30, 1700, "後");
    // The quote has to survive the save and the load, and the first fault test also checks that
    // this text stays out of the error message.
    const std::optional<std::string> password = std::string("pa'ss");

    void SetUp() override
    {
        Result<Project> first = saveNvx(context, path, previous, password);
        ASSERT_TRUE(first.ok()) << first.error();
    }

    // For the saves that write only the changed rows: a context that keeps records, and a
    // small edit of the previous project.
    FileRowsRecords records;
    // Equal to context except for fileRows, which points at the fixture's own records. Saves
    // through it can therefore take the changed-rows way.
    HostContext recording = [this] {
        HostContext c = context;
        c.fileRows = &records;
        return c;
    }();
    const Project edited = editedProject(previous);

    // Brings the file back to the previous project with a record of its rows.
    void previousWithRecord()
    {
        // The first save brings the file and its record into step, whichever way it takes. The
        // second has to report ChangedRows, which proves that the record is usable before a test
        // disturbs anything.
        SaveWay way = SaveWay::Rewrite;
        Result<Project> saved = saveOutline(recording, path, previous, password, &way);
        ASSERT_TRUE(saved.ok()) << saved.error();
        saved = saveOutline(recording, path, previous, password, &way);
        ASSERT_TRUE(saved.ok()) << saved.error();
        ASSERT_EQ(way, SaveWay::ChangedRows);
    }

    // Reads the file back through context instead of recording. A load failure becomes text, so a
    // comparison with the expected content fails and shows the reason.
    std::string storedNow()
    {
        Result<Project> loaded = loadNvx(context, path, password);
        if (!loaded) return "load failed: " + loaded.error();
        return storedContent(*loaded);
    }
};

} // namespace

TEST_F(SaveFaults, EveryWriteOrSyncFaultLeavesThePreviousProject)
{
    const std::string before = storedContent(previous);
    ASSERT_EQ(storedNow(), before);
    FaultVfs vfs;
    for (const FaultKind& c : kFaultKinds) {
        SCOPED_TRACE(c.name);
        int faults = 0;
        // Moves the fault one call further each round until a save finishes before reaching it. If
        // a save made five writes, n = 1 to 5 would each hit a fault and n = 6 would succeed and
        // end the loop.
        for (int n = 1;; ++n) {
            ASSERT_LT(n, kGiveUp);
            SCOPED_TRACE("fault at call " + std::to_string(n));
            vfs.arm(c.operation, n, c.persistence);
            Result<Project> saved = saveNvx(context, path, next, password);
            // Disarmed before anything else touches the file, so the read back and the restoring
            // save run without faults.
            vfs.disarm();
            // The save ended before its nth call, so every earlier call has had its turn and this
            // save must be complete.
            if (!vfs.faulted()) {
                ASSERT_TRUE(saved.ok()) << saved.error();
                EXPECT_EQ(storedNow(), storedContent(next));
                break;
            }
            ++faults;
            ASSERT_FALSE(saved.ok()) << "a failed write or sync is never reported as saved";
            EXPECT_THAT(saved.error(),
                        AnyOf(Eq("disk I/O error"), StartsWith("保存を完了できませんでした: "),
                              StartsWith("保存を開始できませんでした: ")));
            EXPECT_THAT(saved.error(), ::testing::Not(::testing::HasSubstr("pa'ss")));
            // This also sets up the next round: the file still holds the previous project, so no
            // restoring save is needed between faults.
            ASSERT_EQ(storedNow(), before);
        }
        // Without this check, a kind of fault that the save never meets would pass in its first
        // round.
        EXPECT_GT(faults, 0) << "the save performs the operation at least once";
        // Back to the previous project for the next kind of fault.
        ASSERT_TRUE(saveNvx(context, path, previous, password).ok());
    }
}

TEST_F(SaveFaults, EveryWriteOrSyncFaultOfAChangedRowsSaveLeavesThePreviousProject)
{
    const std::string before = storedContent(previous);
    FaultVfs vfs;
    for (const FaultKind& c : kFaultKinds) {
        SCOPED_TRACE(c.name);
        int faults = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, kGiveUp);
            SCOPED_TRACE("fault at call " + std::to_string(n));
            // Every round needs a record that matches the file, or the save could fall back to
            // rewriting all rows. This runs before arming, so its own writes are not counted.
            previousWithRecord();
            vfs.arm(c.operation, n, c.persistence);
            SaveWay way = SaveWay::Rewrite;
            Result<Project> saved = saveOutline(recording, path, edited, password, &way);
            vfs.disarm();
            if (!vfs.faulted()) {
                ASSERT_TRUE(saved.ok()) << saved.error();
                EXPECT_EQ(way, SaveWay::ChangedRows);
                EXPECT_EQ(storedNow(), storedContent(edited));
                break;
            }
            ++faults;
            ASSERT_FALSE(saved.ok()) << "a failed write or sync is never reported as saved";
            EXPECT_THAT(saved.error(),
                        AnyOf(Eq("disk I/O error"), StartsWith("保存を完了できませんでした: "),
                              StartsWith("保存を開始できませんでした: ")));
            ASSERT_EQ(storedNow(), before);
        }
        EXPECT_GT(faults, 0) << "the save performs the operation at least once";
    }
}

#ifndef _WIN32
// Forks one child per round, which kills itself after its kth write, and lets the parent inspect
// the file. SIGKILL cannot be caught, so the child has no chance to roll back or clean up, and
// whatever it left on disk has to lead back to the previous project.
TEST_F(SaveFaults, ProcessKilledMidChangedRowsSaveLeavesThePreviousProject)
{
    const std::string before = storedContent(previous);
    int kills = 0;
    for (int k = 1;; ++k) {
        ASSERT_LT(k, kGiveUp);
        SCOPED_TRACE("killed after write " + std::to_string(k));
        previousWithRecord();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultVfs vfs;
            vfs.afterWrite = [k](int count) {
                if (count == k) raise(SIGKILL);
            };
            // The fault loops count calls from 1, so position 0 is no call they would fail. The
            // child is meant to be stopped by afterWrite alone.
            vfs.arm(FaultVfs::Operation::Write, 0);
            SaveWay way = SaveWay::Rewrite;
            const bool ok = saveOutline(recording, path, edited, password, &way).ok();
            // _exit skips destructors and exit handlers, so the child does not tear down the
            // fixture or the test run it shares with the parent. Code 3 means the save failed, 4
            // that it rewrote every row.
            _exit(!ok ? 3 : way == SaveWay::ChangedRows ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A normal exit means the save needed fewer than k writes, so every point of interruption
        // has been tried.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed without a fault, or rewrote every row";
            EXPECT_EQ(storedNow(), storedContent(edited));
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        ASSERT_EQ(storedNow(), before);
    }
    // Several kills are needed to show that the save was really interrupted partway and not just
    // before or after its work.
    EXPECT_GT(kills, 2);
}

// The same kill loop for a save of the whole project. No restoring save is needed between rounds,
// because each killed save is checked to have left the previous project in place.
TEST_F(SaveFaults, ProcessKilledMidSaveLeavesThePreviousProject)
{
    const std::string before = storedContent(previous);
    int kills = 0;
    for (int k = 1;; ++k) {
        ASSERT_LT(k, kGiveUp);
        SCOPED_TRACE("killed after write " + std::to_string(k));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultVfs vfs;
            vfs.afterWrite = [k](int count) {
                if (count == k) raise(SIGKILL);
            };
            vfs.arm(FaultVfs::Operation::Write, 0);
            const bool ok = saveNvx(context, path, next, password).ok();
            _exit(ok ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed without a fault";
            EXPECT_EQ(storedNow(), storedContent(next));
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        ASSERT_EQ(storedNow(), before);
    }
    EXPECT_GT(kills, 2);
}
#endif
