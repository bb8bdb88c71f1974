/*
 * Drives WorkspaceState through a StateRig and checks both the resulting workspace and the signals
 * sent on the way. Spies are connected before the action under test, and their counts show how
 * narrowly a change is announced: a body edit as one note, a structural edit as the tree, a
 * replaced workspace as a whole. Answers to dialogs are queued in the rig before the call that
 * asks for them.
 */
#include "ui/shell/workspace_state.h"

#include "host/json_text.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/ui/body_json.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/outline/tree_operations.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Gives the sample project a fixed id, so tests can name it directly, and clears the dirty flag,
// so the first edit is a real change from clean to dirty.
Project sample(const std::string& id, const std::string& name = "計画")
{
    Project p = test::sampleProject(name);
    p.id = id;
    p.dirty = false;
    return p;
}

// Returns a copy of the project with one node's body replaced; an unknown node id gives an
// unchanged copy. The json must parse, because the result is dereferenced directly. The optional
// return type fits updateActiveProject, where an empty result means that the edit is refused.
std::optional<Project> withBody(const Project& project, const std::string& nodeId, const std::string& json)
{
    Project next = project;
    for (OutlineNode& node : next.nodes)
        if (node.id == nodeId) node.body = makeBody(*parseJsonText(json));
    return next;
}

} // namespace

TEST(WorkspaceState, AnnouncesABodyEditAsOneNoteNotAsTheTree)
{
    // A second, unsaved project beside the active one is neither announced nor touched.
    Project other = sample("b");
    other.dirty = true;
    StateRig rig(workspaceOf({sample("a"), other}));
    QSignalSpy tree(&rig.state, &WorkspaceState::nodesChanged);
    QSignalSpy note(&rig.state, &WorkspaceState::noteChanged);
    QSignalSpy tabs(&rig.state, &WorkspaceState::tabsChanged);
    QSignalSpy edited(&rig.state, &WorkspaceState::projectsEdited);
    // Copied by value, so the id does not depend on the project contents that the edits below
    // replace.
    const std::string nodeId = rig.state.activeProject().nodes[1].id;

    ASSERT_TRUE(rig.state.updateActiveProject(
        [&](const Project& p) { return withBody(p, nodeId, test::doc(test::para(test::text("x")))); }));
    EXPECT_EQ(tree.count(), 0);
    ASSERT_EQ(note.count(), 1);
    EXPECT_EQ(note[0][0].value<std::string>(), "a");
    EXPECT_EQ(note[0][1].value<std::string>(), nodeId);
    EXPECT_EQ(tabs.count(), 1); // the tab shows the unsaved dot
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(rig.state.workspace().saveStateText, "未保存");

    // A second edit of a dirty project leaves the tabs alone.
    ASSERT_TRUE(rig.state.updateActiveProject(
        [&](const Project& p) { return withBody(p, nodeId, test::doc(test::para(test::text("y")))); }));
    // Still one: the project was already dirty, so the tab has nothing new to show.
    EXPECT_EQ(tabs.count(), 1);
    // A refusal announces nothing.
    EXPECT_FALSE(rig.state.updateActiveProject([](const Project&) { return std::nullopt; }));
    // Two accepted edits make two signals; the refused one adds none.
    EXPECT_EQ(edited.count(), 2);
}

TEST(WorkspaceState, TreeEditsGoThroughTheHistoryAndAnnounceTheTree)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy tree(&rig.state, &WorkspaceState::nodesChanged);
    QSignalSpy selection(&rig.state, &WorkspaceState::selectionChanged);
    QSignalSpy history(&rig.state, &WorkspaceState::historyChanged);
    const std::size_t before = rig.state.activeProject().nodes.size();

    ASSERT_TRUE(rig.state.commitTreeEdit([](const Project& p) { return addNode(p, std::nullopt); }));
    EXPECT_EQ(rig.state.activeProject().nodes.size(), before + 1);
    EXPECT_EQ(tree.count(), 1);
    EXPECT_EQ(selection.count(), 1); // the new node is selected
    EXPECT_TRUE(rig.state.canUndo());
    // Only a lower bound, so the test does not fix how many history signals one edit sends.
    EXPECT_GE(history.count(), 1);

    ASSERT_TRUE(rig.state.undoTreeEdit());
    EXPECT_EQ(rig.state.activeProject().nodes.size(), before);
    // The undo announces the tree again: one signal for the edit and one for taking it back.
    EXPECT_EQ(tree.count(), 2);
    EXPECT_TRUE(rig.state.canRedo());
}

TEST(WorkspaceState, TabsOpenCloseAndRename)
{
    StateRig rig(workspaceOf({sample("a")}));
    rig.state.removeProject("a"); // the only project stays
    EXPECT_EQ(rig.state.workspace().projects.size(), 1u);

    rig.state.newProjectTab();
    rig.state.newProjectTab();
    ASSERT_EQ(rig.state.workspace().projects.size(), 3u);
    // The ids are copied before any tab is closed, because removing a project changes the list
    // they are read from.
    const std::string second = rig.state.workspace().projects[1].id;
    const std::string third = rig.state.workspace().projects[2].id;
    EXPECT_EQ(rig.state.activeProject().id, third);

    // Closing an inactive tab keeps the active one; closing the active one activates the first.
    rig.state.removeProject(second);
    EXPECT_EQ(rig.state.activeProject().id, third);
    rig.state.removeProject(third);
    EXPECT_EQ(rig.state.activeProject().id, "a");

    // Each renameProject call below uses up one answer, in this order: a padded name, which is
    // trimmed, then blanks only, then a cancelled prompt. The last two leave the name as it is.
    rig.dialogs.promptAnswers.push_back(QStringLiteral("  私の計画 "));
    rig.dialogs.promptAnswers.push_back(QStringLiteral("   "));
    rig.dialogs.promptAnswers.push_back(std::nullopt);
    rig.state.renameProject("a");
    EXPECT_EQ(rig.dialogs.prompts.at(0).initialText, QStringLiteral("計画"));
    EXPECT_EQ(rig.state.activeProject().name, "私の計画");
    EXPECT_TRUE(rig.state.activeProject().dirty);
    rig.state.renameProject("a");
    rig.state.renameProject("a");
    EXPECT_EQ(rig.state.activeProject().name, "私の計画");
}

TEST(WorkspaceState, ZoomStepsAndClamps)
{
    StateRig rig(workspaceOf({sample("a")}));
    // Seven steps of -10 end at 30, so the zoom starts at 100. The eighth would give 20 and is
    // held at 25, and the next step up counts from there: 25 + 10 = 35.
    for (int i = 0; i < 7; ++i) rig.state.stepZoom(-10);
    EXPECT_EQ(rig.state.workspace().zoom, 30);
    rig.state.stepZoom(-10);
    EXPECT_EQ(rig.state.workspace().zoom, 25);
    rig.state.stepZoom(+10);
    EXPECT_EQ(rig.state.workspace().zoom, 35);
    rig.state.setZoom(300);
    rig.state.stepZoom(+10);
    EXPECT_EQ(rig.state.workspace().zoom, 300);
    // The pane width is held between 220 and 520, so 10 and 9000 end at the two limits.
    rig.state.setPaneWidth(10);
    EXPECT_EQ(rig.state.workspace().paneWidth, 220);
    rig.state.setPaneWidth(9000);
    EXPECT_EQ(rig.state.workspace().paneWidth, 520);
    // An unknown mode is not taken over.
    rig.state.setColorMode("purple");
    EXPECT_EQ(rig.state.workspace().colorMode, "system");
}

TEST(WorkspaceState, TheEditorSearchFollowsEachNewSelectionUntilReplaced)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy handed(&rig.state, &WorkspaceState::editorSearchNotified);
    const Project& project = rig.state.activeProject();
    const std::string first = project.nodes[0].id;
    const std::string second = project.nodes[1].id;

    // The blanks around the text are deliberate: the editor must receive the search exactly as it
    // was sent, untrimmed.
    rig.state.sendGlobalSearch(QStringLiteral(" 計画 "));
    EXPECT_TRUE(rig.state.globalSearchActive());
    rig.state.openSearchHit(second);
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed[0][0].toString(), QStringLiteral(" 計画 "));
    // A plain selection also hands the search over, not just opening a hit.
    rig.state.selectNode(first);
    ASSERT_EQ(handed.count(), 2);
    rig.state.selectNode(first); // no change, nothing sent
    EXPECT_EQ(handed.count(), 2);

    // A legacy link on the shown node hands its text over at once.
    rig.state.followNodeLink(first, "", "legacy");
    ASSERT_EQ(handed.count(), 3);
    EXPECT_EQ(handed[2][0].toString(), QStringLiteral("legacy"));
    // Following the same link again sends the text again, unlike selecting the same node twice.
    rig.state.followNodeLink(first, "", "legacy");
    EXPECT_EQ(handed.count(), 4);
    // A link into nothing does nothing.
    rig.state.followNodeLink("missing", "x", "");
    EXPECT_EQ(handed.count(), 4);
}

TEST(WorkspaceState, AnchorLinksRaiseTheRequestEachTime)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy anchors(&rig.state, &WorkspaceState::anchorRequested);
    const std::string target = rig.state.activeProject().nodes[1].id;
    rig.state.sendNodeLink({QString::fromStdString(target), QStringLiteral("anc"), {}});
    rig.state.sendNodeLink({QString::fromStdString(target), QStringLiteral("anc"), {}});
    ASSERT_EQ(anchors.count(), 2);
    // The second argument counts the requests, so two requests for the same anchor can still be
    // told apart.
    EXPECT_EQ(anchors[1][1].toInt(), 2);
    EXPECT_EQ(rig.state.selectedNode()->id, target);
}

TEST(WorkspaceState, NotificationsReachEveryListenerAtOnce)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy one(&rig.state, &WorkspaceState::imagePreviewNotified);
    QSignalSpy two(&rig.state, &WorkspaceState::imagePreviewNotified);
    QSignalSpy drops(&rig.state, &WorkspaceState::imageFileDropNotified);
    rig.state.sendImagePreview({QStringLiteral("data:image/png;base64,AA"), 10, 20});
    rig.state.sendImageFileDrop({{ImageFile{"a.png", "image/png", QByteArray("png")}}, QPoint(3, 4)});
    // No event loop runs between sending and counting, so the signals have to be delivered
    // directly.
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(two.count(), 1);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].value<ImageFileDropNotice>().files.at(0).name, "a.png");
}

TEST(WorkspaceState, ReplacingTheWorkspaceTellsEveryView)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy replaced(&rig.state, &WorkspaceState::workspaceReplaced);
    QSignalSpy active(&rig.state, &WorkspaceState::activeProjectChanged);
    Workspace next = workspaceOf({sample("b"), sample("c")});
    // Picks the second project, so the signal must carry the new workspace's own choice and not
    // simply its first project.
    next.activeProjectId = "c";
    rig.state.replaceWorkspace(next);
    EXPECT_EQ(replaced.count(), 1);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active[0][0].value<std::string>(), "c");
    EXPECT_EQ(rig.state.workspace().projects.size(), 2u);
}

TEST(WorkspaceState, TemplatesRegisterInsertAndDelete)
{
    StateRig rig(workspaceOf({sample("a")}));
    QSignalSpy changed(&rig.state, &WorkspaceState::templatesChanged);
    const std::string nodeId = rig.state.activeProject().nodes[0].id;
    // Answers the prompt that registering a template opens.
    rig.dialogs.promptAnswers.push_back(QStringLiteral("会議"));
    rig.state.registerTemplate(nodeId);
    ASSERT_EQ(rig.state.templates().size(), 1u);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(rig.state.activeProject().dirty); // registering leaves the project alone

    const std::size_t before = rig.state.activeProject().nodes.size();
    rig.state.insertTemplate(rig.state.templates()[0].id);
    EXPECT_GT(rig.state.activeProject().nodes.size(), before);
    EXPECT_TRUE(rig.state.activeProject().dirty);
    // Inserting a template adds nodes and marks the project dirty, but unlike commitTreeEdit it
    // leaves no step to undo.
    EXPECT_FALSE(rig.state.canUndo());

    rig.state.deleteTemplate(rig.state.templates()[0].id);
    EXPECT_TRUE(rig.state.templates().empty());
    // One signal for registering and one for deleting; the insertion in between does not change
    // the template list.
    EXPECT_EQ(changed.count(), 2);
}
