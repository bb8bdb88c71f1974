/*
 * Checks what happens to unsaved work when the window or a single tab is closed. A close request
 * with dirty projects is vetoed while their drafts go to the host; success approves the exit and
 * destroys the window on the next timer turn, and failure or too much data opens a prompt instead.
 * From the prompt the user can save everything, leave without saving or go back. Host answers,
 * dialog answers and timer turns are supplied by the test, so each stage in between can be
 * inspected.
 */
#include "ui/shell/file_workflows.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/host/sample_projects.h"

#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

Project project(const std::string& id, bool dirty = true, std::optional<std::string> file = std::nullopt)
{
    Project p = test::sampleProject(id);
    p.id = id;
    p.dirty = dirty;
    p.filePath = std::move(file);
    return p;
}

// Shown when the drafts pass 20 files or 1 MB in total. The tests compare the full sentence, so a
// change of wording must be made here too.
const QString kLimitMessage = QString::fromUtf8(
    "未保存データの退避上限を超えています。20ファイル以内かつ合計1MB以内にするか、保存または破棄してください。");

} // namespace

TEST(CloseFlow, WithoutUnsavedWorkTheWindowCloses)
{
    WorkflowRig rig({project("a", false)});
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Allow);
    // A clean workspace must close without contacting the host at all.
    EXPECT_TRUE(rig.calls.calls().empty());
}

TEST(CloseFlow, UnsavedWorkIsStashedAndTheWindowDestroyedOnTheNextTurn)
{
    WorkflowRig rig({project("a", false), project("b"), project("c")});
    // The stash is answered later, so the window has to stay open for now. Allowing the close here
    // would end the program before the drafts are known to be stored.
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Veto);
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_EQ(stashes[0]->arguments.at("projects").as_array().size(), 2u);
    ASSERT_TRUE(rig.calls.answerOk("save_exit_drafts"));
    EXPECT_TRUE(rig.flows.exitApproved());
    // Approval comes with the answer, but the destruction waits for a timer with no delay, so
    // nothing is destroyed until the timers run.
    EXPECT_EQ(rig.destroyCalls, 0);
    rig.timers.advance(0);
    EXPECT_EQ(rig.destroyCalls, 1);
    // "b" and "c" are still dirty here. The approval alone lets this request pass, otherwise
    // closing would start another stash.
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Allow);
    EXPECT_FALSE(rig.flows.windowClosePromptShown());
}

TEST(CloseFlow, AFailedDestroyClearsTheApprovalAndSaysSo)
{
    WorkflowRig rig({project("a")});
    rig.destroyFailure = "gone";
    (void)rig.flows.handleCloseRequest();
    rig.calls.answerOk("save_exit_drafts");
    rig.timers.advance(0);
    // An approval left standing would let a later close request through without stashing the work.
    EXPECT_FALSE(rig.flows.exitApproved());
    EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("終了できませんでした: gone")});
}

TEST(CloseFlow, AFailedStashShowsThePromptOnTheFirstDirtyProject)
{
    WorkflowRig rig({project("a", false), project("b"), project("c")});
    (void)rig.flows.handleCloseRequest();
    ASSERT_TRUE(rig.calls.fail("save_exit_drafts", "x"));
    EXPECT_TRUE(rig.flows.windowClosePromptShown());
    // "a" comes first but is clean, so the prompt switches to "b", the first project that has
    // something to lose.
    EXPECT_EQ(rig.workspace().activeProjectId, "b");
    EXPECT_EQ(
        rig.flows.windowClosePromptMessage(),
        QString::fromUtf8("未保存データを暗号化して退避できませんでした。保存するか、破棄して終了してください。"));
    EXPECT_FALSE(rig.flows.exitApproved());
    // "戻る" closes the prompt and forgets its text.
    rig.flows.returnFromClosePrompt();
    EXPECT_FALSE(rig.flows.windowClosePromptShown());
    // The text falls back to the plain question, so a later prompt does not repeat an old failure.
    EXPECT_EQ(rig.flows.windowClosePromptMessage(), QString::fromUtf8("保存しますか？"));
}

TEST(CloseFlow, TwentyOneDirtyProjectsShowTheLimitAndExitWithoutSavingClearsTheStore)
{
    std::vector<Project> projects;
    // One project above the limit of 20.
    for (int i = 0; i < 21; ++i) projects.push_back(project("p" + std::to_string(i)));
    WorkflowRig rig(projects);
    rig.flows.startupSettled();
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Veto);
    // The limit is checked before anything is sent, so the host sees no request and the prompt
    // appears at once.
    EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty());
    EXPECT_EQ(rig.flows.windowClosePromptMessage(), kLimitMessage);
    EXPECT_EQ(rig.workspace().activeProjectId, "p0");

    rig.flows.exitWithoutSaving();
    // Leaving without saving first empties the stored drafts. Approval and the closing of the
    // prompt depend on that answer.
    ASSERT_TRUE(rig.calls.answerOk("clear_exit_drafts"));
    EXPECT_TRUE(rig.flows.exitApproved());
    EXPECT_FALSE(rig.flows.windowClosePromptShown());
    EXPECT_EQ(rig.destroyCalls, 0);
    rig.timers.advance(0);
    EXPECT_EQ(rig.destroyCalls, 1);
}

TEST(CloseFlow, ClearedDraftsAreNotStashedAgainByAPendingWait)
{
    WorkflowRig rig({project("a")});
    rig.flows.startupSettled();
    // The edit starts the 250 millisecond wait of the background stash. Leaving must cancel it, or
    // the drafts just cleared would be written again before the window is gone.
    rig.edit(0, "x");
    rig.flows.exitWithoutSaving();
    rig.calls.answerOk("clear_exit_drafts");
    rig.timers.advance(1000);
    EXPECT_TRUE(rig.calls.callsOf("save_exit_drafts").empty());
}

TEST(CloseFlow, AFailedClearKeepsThePrompt)
{
    std::vector<Project> projects;
    for (int i = 0; i < 21; ++i) projects.push_back(project("p" + std::to_string(i)));
    WorkflowRig rig(projects);
    (void)rig.flows.handleCloseRequest();
    rig.flows.exitWithoutSaving();
    // Nothing may be destroyed after this failure, since the drafts the user chose to drop are
    // still stored.
    ASSERT_TRUE(rig.calls.fail("clear_exit_drafts", "消せません"));
    EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("消せません")});
    EXPECT_TRUE(rig.flows.windowClosePromptShown());
    EXPECT_FALSE(rig.flows.exitApproved());
    rig.timers.advance(0);
    EXPECT_EQ(rig.destroyCalls, 0);
}

TEST(CloseFlow, SaveAllAndExitSavesEachDirtyProjectInOrder)
{
    WorkflowRig rig({project("a", true, "/a.nvx"), project("b", false), project("c")});
    // Only "c" lacks a path, so one dialog answer is enough. "a" is saved to the path it already
    // has.
    rig.dialogs.saveAnswers.push_back("/c.nvx");
    rig.flows.saveAllAndExit();
    EXPECT_TRUE(rig.flows.busy());
    ASSERT_EQ(rig.calls.callsOf("save_nvx").size(), 1u);
    // The prompt's buttons do nothing while its save runs.
    rig.flows.exitWithoutSaving();
    rig.flows.returnFromClosePrompt();
    EXPECT_TRUE(rig.calls.callsOf("clear_exit_drafts").empty());
    ASSERT_TRUE(rig.calls.answerSave());
    // The save of "c" begins only once "a" has been answered, so the saves do not overlap.
    ASSERT_EQ(rig.calls.callsOf("save_nvx").size(), 2u);
    EXPECT_EQ(rig.dialogs.suggestedNames, std::vector<QString>{"c.nvx"});
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_FALSE(rig.flows.busy());
    // The drafts are cleared after the last save has succeeded, and only then does the window go.
    ASSERT_TRUE(rig.calls.answerOk("clear_exit_drafts"));
    rig.timers.advance(0);
    EXPECT_EQ(rig.destroyCalls, 1);
}

TEST(CloseFlow, SaveAllAndExitStopsAtTheFirstUnsavedProject)
{
    WorkflowRig rig({project("a"), project("b", true, "/b.nvx")});
    (void)rig.flows.handleCloseRequest();
    // Failing the stash brings up the prompt from which saving is then chosen.
    rig.calls.fail("save_exit_drafts", "x");
    rig.flows.saveAllAndExit(); // the save dialog of "a" is cancelled
    EXPECT_FALSE(rig.flows.busy());
    // "b" has a path and could be saved without asking, but the run stops at "a" and does not
    // reach it.
    EXPECT_TRUE(rig.calls.callsOf("save_nvx").empty());
    EXPECT_TRUE(rig.calls.callsOf("clear_exit_drafts").empty());
    // The prompt stays open, so the user can still choose another way out.
    EXPECT_TRUE(rig.flows.windowClosePromptShown());
}

TEST(CloseFlow, TheTabClosePrompt)
{
    WorkflowRig rig({project("a"), project("b", false), project("c", true, "/c.nvx"), project("d", false)});
    // A clean project is closed at once and no prompt is raised.
    rig.flows.requestCloseProject("b");
    EXPECT_EQ(rig.workspace().projects.size(), 3u);
    EXPECT_FALSE(rig.flows.tabClosePromptProjectId());

    rig.flows.requestCloseProject("a");
    EXPECT_EQ(rig.flows.tabClosePromptProjectId(), "a");
    EXPECT_EQ(rig.flows.tabClosePromptMessage(), QString::fromUtf8("「a」に未保存の変更があります。保存しますか？"));
    rig.flows.cancelCloseProject();
    EXPECT_FALSE(rig.flows.tabClosePromptProjectId());

    // A cancelled save dialog keeps the prompt.
    rig.flows.requestCloseProject("a");
    rig.flows.saveAndCloseProject();
    EXPECT_EQ(rig.flows.tabClosePromptProjectId(), "a");
    EXPECT_FALSE(rig.flows.busy());
    rig.flows.discardAndCloseProject();
    // Discarding "a" leaves "c" and "d", since "b" was already closed above.
    ASSERT_EQ(rig.workspace().projects.size(), 2u);
    EXPECT_EQ(rig.workspace().projects[0].id, "c");

    rig.flows.requestCloseProject("c");
    rig.flows.saveAndCloseProject();
    EXPECT_TRUE(rig.flows.busy());
    ASSERT_TRUE(rig.calls.fail("save_nvx", "x"));
    EXPECT_FALSE(rig.flows.busy());
    // A failed save must not close the tab, because the changes exist nowhere else. The prompt
    // remains and the same choice can be tried again.
    EXPECT_EQ(rig.flows.tabClosePromptProjectId(), "c");
    rig.flows.saveAndCloseProject();
    ASSERT_TRUE(rig.calls.answerSave());
    ASSERT_EQ(rig.workspace().projects.size(), 1u);
    EXPECT_EQ(rig.workspace().projects[0].id, "d");
    EXPECT_FALSE(rig.flows.tabClosePromptProjectId());
}

TEST(CloseFlow, TwoCloseRequestsDestroyTheWindowOnce)
{
    WorkflowRig rig({project("a")});
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Veto);
    // The first stash has not been answered, so there is no approval yet and a second stash is
    // sent.
    EXPECT_EQ(rig.flows.handleCloseRequest(), CloseDecision::Veto);
    ASSERT_TRUE(rig.calls.answerOk("save_exit_drafts"));
    ASSERT_TRUE(rig.calls.answerOk("save_exit_drafts"));
    rig.timers.advance(0);
    // Both answers report success, but only one of them may lead to a destruction.
    EXPECT_EQ(rig.destroyCalls, 1);
}
