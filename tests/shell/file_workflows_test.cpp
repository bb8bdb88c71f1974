/*
 * Runs the save, open and backup flows of FileWorkflows against scripted dialogs, recorded host
 * calls and a clock moved by hand. A test queues dialog answers, starts a flow and then answers or
 * fails the pending host call itself, which leaves room to edit, select or close a tab in between.
 * Results are read from the workspace, the recent files, the dialog records and the sent calls. An
 * answer must be queued before the step that opens its dialog, and a dialog without one counts as
 * cancelled.
 */
#include "ui/shell/file_workflows.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/host/sample_projects.h"

#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Overwrites the id and the dirty flag of the sample, so that a test can name the tab it expects
// and decide which projects count as unsaved.
Project named(const std::string& id, const std::string& name, bool dirty = true)
{
    Project p = test::sampleProject(name);
    p.id = id;
    p.dirty = dirty;
    return p;
}

// Looking up with at() throws when the key is missing, so a call sent without a path fails the
// test instead of comparing as an empty path.
std::string sentPath(const FakeHostCalls::Call& call)
{
    return std::string(call.arguments.at("path").as_string());
}
// Returns the JSON value and not a string, because null (no password) and "" (an empty password)
// are different things to send. The reference points into the recorded call.
const boost::json::value& sentPassword(const FakeHostCalls::Call& call)
{
    return call.arguments.at("password");
}

} // namespace

TEST(FileWorkflows, FirstSaveAsksForAFileAndTheSecondGoesToTheSameFile)
{
    WorkflowRig rig({named("p1", "計画")});
    rig.dialogs.saveAnswers.push_back("/d/計画.nvx");
    rig.flows.saveActiveProject();
    EXPECT_EQ(rig.dialogs.suggestedNames, std::vector<QString>{QString::fromUtf8("計画.nvx")});
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_FALSE(rig.project(0).dirty);
    EXPECT_EQ(rig.project(0).filePath, "/d/計画.nvx");
    EXPECT_EQ(rig.workspace().saveStateText, "暗号化保存しました");
    EXPECT_EQ(rig.flows.recentFiles().recent().front().path, "/d/計画.nvx");
    // 1599 and then 1 more test both sides of the limit: the confirmation still stands at 1599 and
    // gives way to the resting text at 1600, counted from the answer to the save.
    rig.timers.advance(1599);
    EXPECT_EQ(rig.workspace().saveStateText, "暗号化保存しました");
    rig.timers.advance(1);
    EXPECT_EQ(rig.workspace().saveStateText, "保存済み");

    // No second dialog answer is queued. The save can only reach the host again through the file
    // path that the first answer put into the project.
    rig.edit(0, "changed");
    rig.flows.saveActiveProject();
    EXPECT_EQ(rig.dialogs.suggestedNames.size(), 1u);
    const auto saves = rig.calls.callsOf("save_nvx");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(sentPath(*saves[1]), "/d/計画.nvx");
    // The first save had no password, so null is sent and not an empty string.
    EXPECT_TRUE(sentPassword(*saves[1]).is_null());
}

TEST(FileWorkflows, ANamelessProjectSuggestsTheUntranslatedFallback)
{
    WorkflowRig rig({named("p1", "")});
    // With no answer queued the dialog is cancelled, but the name it was opened with is still
    // recorded.
    rig.flows.saveActiveProject();
    EXPECT_EQ(rig.dialogs.suggestedNames, std::vector<QString>{QString::fromUtf8("新規.nvx")});
    // A cancelled dialog sends nothing.
    EXPECT_TRUE(rig.calls.calls().empty());
}

TEST(FileWorkflows, ALaterTextDoesNotCancelTheSavedReset)
{
    WorkflowRig rig({named("p1", "a")});
    rig.dialogs.saveAnswers.push_back("/a.nvx");
    rig.flows.saveActiveProject();
    rig.calls.answerSave();
    rig.timers.advance(500);
    rig.state.setSaveStateText("未保存");
    // 500 + 1100 = 1600, so the reset comes due at its first planned time. It overwrites whatever
    // text is there by then, even one set after the save.
    rig.timers.advance(1100);
    EXPECT_EQ(rig.workspace().saveStateText, "保存済み");
}

TEST(FileWorkflows, PasswordSaveIsRememberedForTheNextSave)
{
    WorkflowRig rig({named("p1", "a")});
    // The answers are used in order: the first is the new password, the second its repetition.
    rig.dialogs.promptAnswers = {QString("s3cret"), QString("s3cret")};
    rig.dialogs.saveAnswers.push_back("/a.nvx");
    rig.flows.saveActiveProjectWithPassword();
    ASSERT_EQ(rig.dialogs.prompts.size(), 2u);
    EXPECT_EQ(
        rig.dialogs.prompts[0].text,
        QString::fromUtf8(
            "このファイル専用のパスワードを設定します（最大32文字）。\n忘れた場合は復元できません。新しい.nvxファイルとして保存されます。"));
    EXPECT_EQ(rig.dialogs.prompts[0].echo, PromptEcho::Password);
    EXPECT_EQ(rig.dialogs.prompts[1].text, QString::fromUtf8("確認のため、同じパスワードをもう一度入力してください。"));
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_EQ(rig.project(0).passwordProtected, true);

    rig.edit(0, "more");
    // A plain save, yet the password goes along. It is remembered from the earlier save, and the
    // prompt count of 2 below shows that nobody was asked again.
    rig.flows.saveActiveProject();
    const auto saves = rig.calls.callsOf("save_nvx");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(sentPassword(*saves[1]).as_string(), "s3cret");
    EXPECT_EQ(rig.dialogs.prompts.size(), 2u);
}

TEST(FileWorkflows, PasswordSaveRefusals)
{
    // The limit counts UTF-16 code units, not visible characters. This emoji takes two units, so
    // 17 of them make 34 and exceed 32, while 16 would just fit.
    const QString emoji17 = QString::fromUtf8("😀").repeated(17);
    // A null message means that the user cancelled, which must end the flow without any message.
    struct Case {
        const char* what;
        std::deque<std::optional<QString>> answers;
        const char* message;
    };
    // The emoji row queues one answer only, so its message has to appear without a confirmed
    // password. The row with a mismatch needs both answers, since the two are compared after the
    // second prompt.
    const std::vector<Case> cases = {
        {"17 emoji are 34 code units", {emoji17}, "パスワードは32文字以内です。"},
        {"mismatch", {QString("a"), QString("b")}, "パスワードが一致しません。"},
        {"first cancelled", {std::nullopt}, nullptr},
        {"second cancelled", {QString("a"), std::nullopt}, nullptr},
    };
    for (const Case& c : cases) {
        WorkflowRig rig({named("p1", "a")});
        rig.dialogs.promptAnswers = c.answers;
        rig.flows.saveActiveProjectWithPassword();
        EXPECT_TRUE(rig.calls.calls().empty()) << c.what;
        // The password is settled before the file dialog opens, so a refusal leaves no suggested
        // name behind, just as it sends no call.
        EXPECT_TRUE(rig.dialogs.suggestedNames.empty()) << c.what;
        if (c.message)
            EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8(c.message)}) << c.what;
        else
            EXPECT_TRUE(rig.dialogs.messages.empty()) << c.what;
    }
}

TEST(FileWorkflows, AnEmptyPasswordAndThirtyTwoUnitsAreAccepted)
{
    // The two ends of the accepted range. An empty answer is a password of length 0 and not a
    // cancelled prompt, so it must reach the host as "" and not as null; 32 units is the longest
    // one allowed.
    for (const QString& password : {QString(""), QString(32, 'x')}) {
        WorkflowRig rig({named("p1", "a")});
        rig.dialogs.promptAnswers = {password, password};
        rig.dialogs.saveAnswers.push_back("/a.nvx");
        rig.flows.saveActiveProjectWithPassword();
        const auto saves = rig.calls.callsOf("save_nvx");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(QString::fromStdString(std::string(sentPassword(*saves[0]).as_string())), password);
    }
}

TEST(FileWorkflows, AFailedSaveShowsTheTextWithoutItsCodeAndStaysDirty)
{
    // The project has a path, but these flows were never given a password for it. The save
    // therefore goes straight to the file without one, and the host refuses it.
    Project restored = named("p1", "a");
    restored.filePath = "/locked.nvx";
    WorkflowRig rig({restored});
    rig.flows.saveActiveProject();
    ASSERT_TRUE(rig.calls.fail("save_nvx", "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。"));
    // The part up to the colon is a code for the program; the user sees the text after it.
    EXPECT_EQ(rig.dialogs.messages,
              std::vector<QString>{QString::fromUtf8("パスワードで保護されている可能性があります。")});
    EXPECT_TRUE(rig.project(0).dirty);
    EXPECT_EQ(rig.workspace().saveStateText, "保存済み");
    // A path enters the recent list after a successful save, so the refused one must leave no
    // entry.
    EXPECT_TRUE(rig.flows.recentFiles().recent().empty());

    // Saving with the right password to the same path works.
    rig.dialogs.promptAnswers = {QString("pw"), QString("pw")};
    rig.dialogs.saveAnswers.push_back("/locked.nvx");
    rig.flows.saveActiveProjectWithPassword();
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_FALSE(rig.project(0).dirty);

    EXPECT_EQ(withoutPasswordCode("INVALID_PASSWORD:x"), "x");
    // A code counts only at the very start of the text. The same letters further in belong to the
    // message and stay.
    EXPECT_EQ(withoutPasswordCode("a PASSWORD_REQUIRED:x"), "a PASSWORD_REQUIRED:x");
}

TEST(FileWorkflows, AnEditDuringASaveSurvives)
{
    WorkflowRig rig({named("p1", "a"), named("p2", "b")});
    rig.dialogs.saveAnswers.push_back("/a.nvx");
    rig.flows.saveActiveProject();
    // The host call was sent with the old title and is still waiting for its answer, so the tab is
    // now ahead of the file.
    rig.edit(0, "typed while saving");
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_EQ(rig.project(0).nodes.front().title, "typed while saving");
    // The answer may bring the path and the password flag into the tab, but not its content or a
    // clean state. Otherwise the typed title would be lost, or would look saved without being in
    // the file.
    EXPECT_TRUE(rig.project(0).dirty);
    EXPECT_EQ(rig.project(0).filePath, "/a.nvx");
    EXPECT_EQ(rig.project(0).passwordProtected, false);
    // Its draft stays in the store with the other dirty project.
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    // p1 counts as unsaved again because of the edit, and p2 was dirty from the start, which makes
    // two drafts.
    EXPECT_EQ(stashes[0]->arguments.at("projects").as_array().size(), 2u);
}

TEST(FileWorkflows, AfterASaveTheOtherDirtyProjectsAreStashed)
{
    WorkflowRig rig({named("p1", "a"), named("p2", "b"), named("p3", "c", false)});
    rig.dialogs.saveAnswers.push_back("/a.nvx");
    rig.flows.saveActiveProject();
    // Selecting a node meanwhile is not an edit.
    rig.state.selectNode(rig.project(0).nodes.back().id);
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_FALSE(rig.project(0).dirty);
    // The save marks the tab clean but must not move the selection back to the node chosen when
    // the call was sent.
    EXPECT_EQ(rig.project(0).selectedId, rig.project(0).nodes.back().id);
    const auto stashes = rig.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashes.size(), 1u);
    const auto& sent = stashes[0]->arguments.at("projects").as_array();
    // p1 has just been saved and p3 was clean from the start, so p2 is the one draft to send.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("id").as_string(), "p2");
}

TEST(FileWorkflows, OpeningAnOpenPathOnlySwitchesTabs)
{
    Project open = named("p1", "a", false);
    open.filePath = "/a.nvx";
    WorkflowRig rig({named("p0", "z"), open});
    // The path is compared with those of the open tabs before anything is loaded. A match
    // activates that tab, so its content is not replaced by what is on disk.
    rig.flows.openOutlineFile(QString("/a.nvx"));
    EXPECT_EQ(rig.workspace().activeProjectId, "p1");
    EXPECT_TRUE(rig.calls.calls().empty());
}

TEST(FileWorkflows, ACopyOfAnOpenFileGetsAFreshId)
{
    Project open = named("p1", "a", false);
    open.filePath = "/a.nvx";
    WorkflowRig rig({open});
    // Sets a text other than the resting one, so that the check below proves that opening a file
    // resets it.
    rig.state.setSaveStateText("未保存");
    rig.dialogs.openAnswers.push_back("/copy.nvx");
    rig.flows.openOutlineFile(std::nullopt);
    // The copy holds the same id as the tab that is already open. Tabs are activated and removed
    // by id, so two with "p1" could not be told apart; the loaded one gets a new id.
    Project copy = named("p1", "a", false);
    copy.filePath = "/copy.nvx";
    ASSERT_TRUE(rig.calls.answer("load_nvx", boost::json::value(projectToJson(copy))));
    ASSERT_EQ(rig.workspace().projects.size(), 2u);
    EXPECT_EQ(rig.project(1).id, "fresh-1");
    EXPECT_EQ(rig.workspace().activeProjectId, "fresh-1");
    EXPECT_EQ(rig.workspace().saveStateText, "保存済み");
    EXPECT_EQ(rig.flows.recentFiles().recent().front().path, "/copy.nvx");
}

TEST(FileWorkflows, APasswordFileAsksForThePasswordAndRemembersIt)
{
    WorkflowRig rig({named("p0", "z")});
    rig.flows.openOutlineFile(QString("/p.nvx"), OpenSource::RecentList);
    // Must be queued before the failure below, because the prompt opens while that failure is
    // being handled, not when the open starts.
    rig.dialogs.promptAnswers.push_back(QString("pw"));
    ASSERT_TRUE(rig.calls.fail("load_nvx", "PASSWORD_REQUIRED:x"));
    ASSERT_EQ(rig.dialogs.prompts.size(), 1u);
    EXPECT_EQ(rig.dialogs.prompts[0].text,
              QString::fromUtf8("このファイルはパスワードで保護されています。パスワードを入力してください。"));
    const auto loads = rig.calls.callsOf("load_nvx");
    // The first load found that the file is protected; the second repeats it with the typed
    // password.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]->arguments.at("password").as_string(), "pw");
    Project opened = named("p9", "p", false);
    opened.filePath = "/p.nvx";
    ASSERT_TRUE(rig.calls.answer("load_nvx", boost::json::value(projectToJson(opened))));
    // The opened project comes after p0, so it has index 1.
    rig.edit(1, "x");
    rig.state.activateProject("p9");
    rig.flows.saveActiveProject();
    const auto saves = rig.calls.callsOf("save_nvx");
    ASSERT_EQ(saves.size(), 1u);
    // The password typed for opening is kept and sent with the save, without a password save in
    // between.
    EXPECT_EQ(saves[0]->arguments.at("password").as_string(), "pw");
}

TEST(FileWorkflows, OpenFailuresFromTheListsAskAboutTheHistory)
{
    // The field keep is the answer queued for the question about the history, while stillRecent is
    // what must be true of the list afterwards.
    struct Case {
        const char* what;
        OpenSource source;
        bool keep;
        bool shownAsMessage;
        bool stillRecent;
    };
    // In the last row "drop" is queued but the entry stays: a file chosen in the dialog shows the
    // error as a message and never asks about the history. The first two rows ask the question
    // instead of showing the error.
    const std::vector<Case> cases = {
        {"list, keep", OpenSource::RecentList, true, false, true},
        {"list, drop", OpenSource::RecentList, false, false, false},
        {"dialog", OpenSource::Dialog, false, true, true},
    };
    for (const Case& c : cases) {
        WorkflowRig rig({named("p0", "z")});
        rig.flows.recentFiles().addRecentFile("/p.nvx");
        rig.dialogs.confirmAnswers.push_back(c.keep);
        rig.dialogs.promptAnswers.push_back(QString("wrong"));
        rig.flows.openOutlineFile(QString("/p.nvx"), c.source);
        // This failure opens the prompt, which answers "wrong" and sends a second load. The next
        // line fails that one, and only then does the open end.
        rig.calls.fail("load_nvx", "PASSWORD_REQUIRED:x");
        rig.calls.fail("load_nvx", "INVALID_PASSWORD:パスワードが違います");
        EXPECT_EQ(rig.workspace().projects.size(), 1u) << c.what;
        if (c.shownAsMessage) {
            EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("パスワードが違います")}) << c.what;
            EXPECT_TRUE(rig.dialogs.confirmations.empty()) << c.what;
        } else {
            EXPECT_TRUE(rig.dialogs.messages.empty()) << c.what;
            EXPECT_EQ(
                rig.dialogs.confirmations,
                std::vector<QString>{QString::fromUtf8(
                    "ファイルが開けませんでした。リンク切れやアクセス権などが原因の可能性があります。このファイルの履歴を残しますか？")})
                << c.what;
        }
        // An empty list means that the entry was dropped, as /p.nvx is the only path added.
        EXPECT_EQ(!rig.flows.recentFiles().recent().empty(), c.stillRecent) << c.what;
    }
}

TEST(FileWorkflows, ATooLongOpenPasswordIsRefused)
{
    WorkflowRig rig({named("p0", "z")});
    rig.dialogs.promptAnswers.push_back(QString::fromUtf8("😀").repeated(17));
    rig.flows.openOutlineFile(QString("/p.nvx"));
    rig.calls.fail("load_nvx", "PASSWORD_REQUIRED:x");
    EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("パスワードは32文字以内です。")});
    // The length is checked before the file is tried again, so the first load remains the only
    // one.
    EXPECT_EQ(rig.calls.callsOf("load_nvx").size(), 1u);
}

TEST(FileWorkflows, TheJsonBackupIsOfferedUnderTheProjectName)
{
    WorkflowRig rig({named("p1", "計画")});
    rig.flows.downloadJsonBackup();
    ASSERT_EQ(rig.downloads.downloads.size(), 1u);
    EXPECT_EQ(rig.downloads.downloads[0].fileName, QString::fromUtf8("計画.nvx.json"));
    EXPECT_EQ(rig.downloads.downloads[0].mediaType, "application/json");
    // The download holds exactly the text that jsonBackupText gives for the project, with nothing
    // added on the way.
    EXPECT_EQ(rig.downloads.downloads[0].bytes.toStdString(), jsonBackupText(rig.project(0)));
    // A backup is not a save: the project has no new file behind it and must still count as
    // unsaved.
    EXPECT_TRUE(rig.project(0).dirty);
}

TEST(FileWorkflows, OpeningAPinnedFileLeavesTheRecentListAlone)
{
    WorkflowRig rig({named("p0", "z")});
    // Pins a path that was never in the recent list, so the list is empty before the open and any
    // entry found later would come from opening.
    rig.flows.recentFiles().togglePinnedFile(recentEntry("/pinned.nvx"));
    rig.flows.openOutlineFile(QString("/pinned.nvx"), OpenSource::RecentList);
    Project opened = named("p1", "p", false);
    opened.filePath = "/pinned.nvx";
    ASSERT_TRUE(rig.calls.answer("load_nvx", boost::json::value(projectToJson(opened))));
    EXPECT_EQ(rig.workspace().activeProjectId, "p1");
    EXPECT_TRUE(rig.flows.recentFiles().recent().empty());
    EXPECT_EQ(rig.flows.recentFiles().pinned().size(), 1u);
}

TEST(FileWorkflows, ASaveAnsweredAfterItsTabClosedBringsNothingBack)
{
    WorkflowRig rig({named("p1", "a"), named("p2", "b", false)});
    rig.dialogs.saveAnswers.push_back("/a.nvx");
    rig.flows.saveActiveProject();
    // The save is still waiting for its answer when its tab goes away. The answer must cope with
    // finding no project of that id and must not add one.
    rig.state.removeProject("p1");
    ASSERT_TRUE(rig.calls.answerSave());
    ASSERT_EQ(rig.workspace().projects.size(), 1u);
    EXPECT_EQ(rig.project(0).id, "p2");
    // The file was written all the same.
    EXPECT_EQ(rig.flows.recentFiles().recent().front().path, "/a.nvx");
}

TEST(FileWorkflows, ACancelledOpenDialogDoesNothing)
{
    WorkflowRig rig({named("p0", "z")});
    // No path is given, so the flow asks for one; with nothing queued the dialog is cancelled.
    rig.flows.openOutlineFile(std::nullopt);
    EXPECT_EQ(rig.dialogs.openDialogs, 1);
    EXPECT_TRUE(rig.calls.calls().empty());
    // A cancelled password prompt ends the open silently.
    rig.flows.openOutlineFile(QString("/p.nvx"));
    rig.calls.fail("load_nvx", "PASSWORD_REQUIRED:x");
    EXPECT_EQ(rig.calls.callsOf("load_nvx").size(), 1u);
    EXPECT_TRUE(rig.dialogs.messages.empty());
    EXPECT_EQ(rig.workspace().projects.size(), 1u);
}

TEST(FileWorkflows, OtherOpenFailuresAreShownUnchanged)
{
    WorkflowRig rig({named("p0", "z")});
    rig.flows.openOutlineFile(QString("/p.nvx"));
    rig.calls.fail("load_nvx", "INVALID_PASSWORD:開けません");
    // The code stays in the text here. It is cut off when a load fails after a password was typed,
    // but this load failed before any prompt.
    EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("INVALID_PASSWORD:開けません")});
    EXPECT_TRUE(rig.dialogs.prompts.empty());
}
