/*
 * Drives automatic saving with fake timers, a fake host and fake dialogs, so no real time passes.
 * A firing starts the first save, which stays pending until the test answers or fails it, and that
 * reply lets the next project go. The order of advancing, editing and answering is therefore what
 * each test is about.
 */
#include "ui/shell/auto_save.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/host/sample_projects.h"
#include "ui/shell/settings.h"

#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// The fake timers count in milliseconds.
constexpr long long kMinute = 60 * 1000;

Project project(const std::string& id, std::optional<std::string> file, bool dirty = true)
{
    Project p = test::sampleProject(id);
    p.id = id;
    p.filePath = std::move(file);
    p.dirty = dirty;
    return p;
}

// Lists every save request in sending order, answered or not, so its size counts attempts and not
// finished saves.
std::vector<std::string> savedPaths(const FakeHostCalls& calls)
{
    std::vector<std::string> paths;
    for (const auto* call : calls.callsOf("save_nvx")) paths.emplace_back(call->arguments.at("path").as_string());
    return paths;
}

} // namespace

TEST(AutoSave, SavesOnlyDirtyProjectsWithAFileOneAfterAnother)
{
    // "new" has no path and "clean" has no changes, so only "a" and "b" qualify. The last argument
    // is the interval in minutes.
    WorkflowRig rig({project("new", std::nullopt), project("a", "/a.nvx"), project("clean", "/c.nvx", false),
                     project("b", "/b.nvx")},
                    10);
    rig.timers.advance(10 * kMinute - 1);
    EXPECT_TRUE(savedPaths(rig.calls).empty());
    rig.timers.advance(1);
    // "b" is due as well but has to wait until the save of "a" is settled.
    EXPECT_EQ(savedPaths(rig.calls), std::vector<std::string>{"/a.nvx"});
    // A failure shows its text and the next project still gets its turn.
    ASSERT_TRUE(rig.calls.fail("save_nvx", "書けません"));
    EXPECT_EQ(rig.dialogs.messages, std::vector<QString>{QString::fromUtf8("書けません")});
    EXPECT_EQ(savedPaths(rig.calls), (std::vector<std::string>{"/a.nvx", "/b.nvx"}));
    ASSERT_TRUE(rig.calls.answerSave());
    // A project without a file is passed over silently. Asking for a name here would open a dialog
    // nobody requested.
    EXPECT_TRUE(rig.dialogs.suggestedNames.empty());
    EXPECT_TRUE(rig.workspace().projects[0].dirty);
    // The failed save leaves "a" dirty, which is what makes it due again at the next firing.
    EXPECT_TRUE(rig.workspace().projects[1].dirty);
    EXPECT_FALSE(rig.workspace().projects[3].dirty);
    // The failed one is tried again at the next firing and fails again, loudly.
    rig.timers.advance(10 * kMinute);
    EXPECT_EQ(savedPaths(rig.calls).back(), "/a.nvx");
    ASSERT_TRUE(rig.calls.fail("save_nvx", "書けません"));
    EXPECT_EQ(rig.dialogs.messages.size(), 2u);
}

TEST(AutoSave, TwoAutomaticSavesOfOneProjectNeverOverlap)
{
    WorkflowRig rig({project("a", "/a.nvx")}, 10);
    rig.timers.advance(10 * kMinute);
    // The first save is still unanswered, so this firing adds no second request.
    rig.timers.advance(10 * kMinute);
    EXPECT_EQ(savedPaths(rig.calls).size(), 1u);
    // This edit falls between the request and its answer and must outlive the save. Otherwise the
    // project would be clean at the next firing and no second save would follow.
    rig.edit(0, "x");
    ASSERT_TRUE(rig.calls.answerSave());
    rig.timers.advance(10 * kMinute);
    EXPECT_EQ(savedPaths(rig.calls).size(), 2u);
}

TEST(AutoSave, TheLabelShowsTheTimeAfterAnAutomaticSaveUntilTheNextEdit)
{
    WorkflowRig rig({project("a", "/a.nvx")}, 10);
    EXPECT_EQ(rig.flows.saveStateLabel(), QString::fromUtf8("保存済み"));
    rig.timers.advance(10 * kMinute);
    // The clock is set after the request but before the answer, so the label shows when the save
    // finished, not when it began.
    rig.clock = QDateTime(QDate(2025, 3, 4), QTime(14, 3), Qt::LocalTime);
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_EQ(rig.flows.saveStateLabel(), QString::fromUtf8("14:03に自動保存済み"));
    rig.edit(0, "x");
    EXPECT_EQ(rig.flows.saveStateLabel(), QString::fromUtf8("未保存"));
    // A manual save forgets the time.
    rig.flows.saveActiveProject();
    ASSERT_TRUE(rig.calls.answerSave());
    EXPECT_FALSE(rig.flows.autoSaveTime("a"));
    EXPECT_EQ(rig.flows.saveStateLabel(), QString::fromUtf8("暗号化保存しました"));
}

TEST(AutoSave, ZeroIsOffAndAChangeOfIntervalRestartsTheTimer)
{
    MemorySettingsStore store;
    Settings settings(store);
    settings.setAutosaveMinutes(0);
    WorkflowRig rig({project("a", "/a.nvx")}, settings.autosaveMinutes());
    const auto connection = followAutosaveSetting(settings, rig.flows);
    EXPECT_FALSE(rig.flows.autoSave().isRunning());
    rig.timers.advance(120 * kMinute);
    EXPECT_TRUE(savedPaths(rig.calls).empty());

    settings.setAutosaveMinutes(10);
    rig.timers.advance(9 * kMinute);
    // Nine minutes of the old interval have passed. The change starts a full 30 minutes anew, so
    // the save comes at minute 39, not at 10 or 30.
    settings.setAutosaveMinutes(30);
    rig.timers.advance(29 * kMinute);
    EXPECT_TRUE(savedPaths(rig.calls).empty());
    rig.timers.advance(kMinute);
    EXPECT_EQ(savedPaths(rig.calls).size(), 1u);
    // The rig is destroyed before the settings, so the link between them is cut while both still
    // exist.
    QObject::disconnect(connection);
}
