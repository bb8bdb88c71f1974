/*
 * Commits tree edits to a workspace, then undoes and redoes them, and checks which parts of a
 * project come from the snapshot and which stay as they are now. Trees are written as text:
 * parentheses hold children and * marks the selected node. Edits through commitTreeEdit enter the
 * history of the active project, while those through updateActiveProject bypass it. The last tests
 * take and restore snapshots directly, without a workspace.
 */
#include "tests/outline/outline_fixture.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/tree_history.h"
#include "ui/outline/tree_operations.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <utility>

namespace nivora {
namespace {

using testing::describe;
using testing::nodeTitled;
using testing::outline;

// The text is pasted into the JSON unescaped, so it must hold no quotes or backslashes. The
// nesting of document, paragraph and text is the path that bodyTextOf walks.
Body bodyWithText(const std::string& text)
{
    return makeBody(boost::json::parse(
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":")" + text + R"("}]}]})"));
}

// What the note editor does when the user types: a direct edit, no history step.
void typeInto(Workspace& w, const std::string& nodeId, const std::string& text)
{
    // Only the workspace is passed on, so the histories cannot change here. The edit is made on a
    // copy, which is returned as the new project.
    ASSERT_TRUE(updateActiveProject(w, [&](const Project& p) {
        Project q = p;
        for (OutlineNode& n : q.nodes)
            if (n.id == nodeId) {
                n.body = bodyWithText(text);
                n.updatedAt = nowIso();
            }
        return q;
    }));
}

// The id is matched against titles, so after a rename the new title must be passed. Ids and titles
// are equal only until a node is renamed.
std::string bodyTextOf(const Project& p, const std::string& id)
{
    return std::string(nodeTitled(p, id).bodyValue().at("content").at(0).at("content").at(0).at("text").as_string());
}

// Starts each test with a saved project of four nodes, A selected, whose bodies name their ids so
// that a restored text can be told from a typed one. project() looks the active project up on each
// call and so follows a change of activeProjectId.
struct HistoryFixture : ::testing::Test {
    Workspace w;
    TreeHistories histories;

    void SetUp() override
    {
        Project p = outline("A(B,C),D");
        p.dirty = false;
        for (OutlineNode& n : p.nodes) n.body = bodyWithText("text of " + n.id);
        w.projects = {p};
        w.activeProjectId = p.id;
    }
    Project& project() { return activeProject(w); }
    bool commit(const ProjectChange& op) { return commitTreeEdit(w, histories, op); }
};

TEST_F(HistoryFixture, RefusalRecordsAndMarksNothing)
{
    // A is already the first of its siblings and cannot move up, so the operation gives no new
    // project.
    EXPECT_FALSE(commit([](const Project& p) { return moveNode(p, "A", MoveDirection::Up); }));
    EXPECT_FALSE(canUndo(w, histories));
    EXPECT_FALSE(project().dirty);
    EXPECT_EQ(w.saveStateText, "保存済み");
    EXPECT_FALSE(undoTreeEdit(w, histories));
    EXPECT_FALSE(redoTreeEdit(w, histories));
}

TEST_F(HistoryFixture, FiftyOneRenamesGiveFiftyUndos)
{
    // The states before the renames are titled D, D1 and so on up to D50, which makes 51. Only 50
    // are kept and the oldest is dropped, so undoing ends at D1.
    for (int i = 1; i <= 51; ++i)
        ASSERT_TRUE(commit([&](const Project& p) { return renameNode(p, "D", "D" + std::to_string(i)); }));
    int undos = 0;
    while (undoTreeEdit(w, histories)) ++undos;
    EXPECT_EQ(undos, 50);
    EXPECT_EQ(nodeTitled(project(), "D1").id, "D"); // the first rename cannot be undone
    EXPECT_FALSE(canUndo(w, histories));
    EXPECT_TRUE(canRedo(w, histories));
}

TEST_F(HistoryFixture, UndoAfterTypingKeepsTheTypedText)
{
    ASSERT_TRUE(commit([](const Project& p) { return renameNode(p, "B", "Bee"); }));
    typeInto(w, "B", "typed");
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_EQ(nodeTitled(project(), "B").id, "B");
    // The snapshot was taken before the typing, so the title comes from it but the body from the
    // current node.
    EXPECT_EQ(bodyTextOf(project(), "B"), "typed");
}

TEST_F(HistoryFixture, RedoAfterUndoAndNoteEditKeepsTheText)
{
    ASSERT_TRUE(commit([](const Project& p) { return renameNode(p, "B", "Bee"); }));
    ASSERT_TRUE(undoTreeEdit(w, histories));
    typeInto(w, "B", "typed later");
    EXPECT_TRUE(canRedo(w, histories)); // a note edit does not empty the redo list
    ASSERT_TRUE(redoTreeEdit(w, histories));
    EXPECT_EQ(nodeTitled(project(), "Bee").id, "B");
    EXPECT_EQ(bodyTextOf(project(), "Bee"), "typed later");
    EXPECT_TRUE(canUndo(w, histories));
}

// The deleted nodes have no current version to take a text from, so the body of B must come from
// the snapshot. Deleting the selected C along with its parent moves the selection to D, and undo
// moves it back.
TEST_F(HistoryFixture, UndoOfDeleteBringsSubtreeAndSelectionBack)
{
    selectNode(w, "C");
    ASSERT_TRUE(commit([](const Project& p) { return deleteSubtree(p, "A"); }));
    EXPECT_EQ(describe(project()), "D*");
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_EQ(describe(project()), "A(B,C*),D");
    EXPECT_EQ(bodyTextOf(project(), "B"), "text of B");
}

TEST_F(HistoryFixture, NewCommitEmptiesRedo)
{
    ASSERT_TRUE(commit([](const Project& p) { return addNode(p, std::nullopt); }));
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_TRUE(canRedo(w, histories));
    ASSERT_TRUE(commit([](const Project& p) { return addNode(p, std::nullopt); }));
    EXPECT_FALSE(canRedo(w, histories));
}

// Undo puts back the whole tree as it was before the rename instead of reversing the rename alone.
// The folding and the added node came later, so they vanish although neither was a history step.
TEST_F(HistoryFixture, UndoAlsoRevertsLaterFoldingAndNodesAddedOutsideTheHistory)
{
    ASSERT_TRUE(commit([](const Project& p) { return renameNode(p, "D", "Dee"); }));
    ASSERT_TRUE(updateActiveProject(w, [](const Project& p) { return toggleCollapsed(p, "A"); }));
    ASSERT_TRUE(updateActiveProject(w, [](const Project& p) { return addNode(p, "D"); })); // like an import
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_EQ(describe(project()), "A*(B,C),D");
}

TEST_F(HistoryFixture, UndoMarksASavedProjectUnsaved)
{
    std::string now = "2040-01-01T00:00:00.000Z";
    // The clock reads now by reference, so assigning to now moves the time for the undo.
    const ScopedClock clock([&] { return now; });
    ASSERT_TRUE(commit([](const Project& p) { return toggleLocked(p, "D"); }));
    project().dirty = false; // saved
    w.saveStateText = "保存済み";
    now = "2040-01-01T00:00:05.000Z";
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_TRUE(project().dirty);
    EXPECT_EQ(project().updatedAt, now);
    EXPECT_EQ(w.saveStateText, "未保存");
}

TEST_F(HistoryFixture, EachProjectHasItsOwnHistory)
{
    Project other = outline("X,Y");
    // The histories are kept by project id, so the second project needs an id of its own.
    other.id = "other";
    w.projects.push_back(other);
    ASSERT_TRUE(commit([](const Project& p) { return renameNode(p, "D", "Dee"); }));
    w.activeProjectId = "other";
    EXPECT_FALSE(canUndo(w, histories));
    EXPECT_FALSE(undoTreeEdit(w, histories));
    // The refused undo must not have fallen back to the first project, whose rename still stands.
    EXPECT_EQ(describe(w.projects[0]), "A*(B,C),Dee");
    ASSERT_TRUE(commit([](const Project& p) { return moveNode(p, "X", MoveDirection::Down); }));
    w.activeProjectId = w.projects[0].id;
    ASSERT_TRUE(undoTreeEdit(w, histories));
    EXPECT_EQ(describe(w.projects[0]), "A*(B,C),D");
    EXPECT_EQ(describe(w.projects[1]), "Y,X*");
}

TEST_F(HistoryFixture, ACommitSharesTheRecordsItDidNotChangeWithItsSnapshot)
{
    ASSERT_TRUE(commit([](const Project& p) { return renameNode(p, "C", "Sea"); }));
    // This is the state before the rename. The reference stays usable because nothing is committed
    // or undone in the rest of the test.
    const Snapshot& snapshot = histories.at(project().id).undo.back();
    const NodeList& live = project().nodes;
    ASSERT_EQ(snapshot.nodes.size(), live.size());
    // Sharing is expected for each node but C: the right-hand side is false for C alone, whose
    // record the rename had to replace.
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(snapshot.nodes.sharesRecord(i, live, i), live[i].id != "C") << live[i].id;
    EXPECT_EQ(snapshot.nodes[*indexOfNode(snapshot.nodes, "C")].title, "C");

    // A note edit on the live project copies that record; the snapshot keeps what it had.
    typeInto(w, "A", "typed");
    EXPECT_EQ(bodyTextOf(project(), "A"), "typed");
    EXPECT_EQ(snapshot.nodes[0].body->at("content").at(0).at("content").at(0).at("text"), "text of A");
}

TEST(Snapshots, ShareBodiesAndKeepTheirRecordsWhenTheLiveProjectChanges)
{
    Project live = outline("A,B");
    live.nodes[0].body = bodyWithText("big");
    const Snapshot snapshot = takeSnapshot(live);
    // Comparing identities shows that it is the same body, where comparing contents would also
    // accept a copy.
    EXPECT_EQ(snapshot.nodes[0].body.identity(), std::as_const(live).nodes[0].body.identity()); // shared, not copied
    live.nodes[0].title = "changed";
    live.nodes[0].tags.push_back("t");
    live.nodes[0].body = bodyWithText("replaced");
    EXPECT_EQ(snapshot.nodes[0].title, "A");
    EXPECT_TRUE(snapshot.nodes[0].tags.empty());
    EXPECT_EQ(snapshot.nodes[0].body->at("content").at(0).at("content").at(0).at("text"), "big");
}

// The current project differs from the snapshot in its nodes, its name and path, and the fields of
// C, so each expectation below shows which side wins.
TEST(Snapshots, RestoreTakesTreeFromSnapshotAndNoteFieldsFromCurrent)
{
    Project before = outline("A(B*),C");
    Snapshot snapshot = takeSnapshot(before);

    Project current = *deleteSubtree(*addNode(before, std::nullopt), "A"); // B gone, 無題 added
    current.name = "kept";
    current.filePath = "/x/kept.nvx";
    OutlineNode& c = current.nodes[*indexOfNode(current.nodes, "C")];
    c.title = "Sea";
    c.theme = "claude";
    c.tags = {"t"};
    c.updatedAt = "2050-01-01T00:00:00.000Z";
    c.body = bodyWithText("new");

    const Project restored = restoreSnapshot(current, snapshot);
    // The added node is gone, A and B are back, and C has lost the title Sea, because titles
    // belong to the tree.
    EXPECT_EQ(describe(restored), "A(B*),C");
    EXPECT_EQ(restored.name, "kept");
    EXPECT_EQ(restored.filePath, "/x/kept.nvx");
    const OutlineNode& rc = nodeTitled(restored, "C");
    EXPECT_EQ(rc.theme, "claude");
    EXPECT_EQ(rc.tags, std::vector<std::string>{"t"});
    EXPECT_EQ(rc.updatedAt, "2050-01-01T00:00:00.000Z");
    EXPECT_EQ(rc.body.identity(), c.body.identity());

    // A selected id that matches no node is not restored; the selection goes to A, the first node
    // here.
    snapshot.selectedId = "gone";
    EXPECT_EQ(restoreSnapshot(current, snapshot).selectedId, "A");
}

} // namespace
} // namespace nivora
