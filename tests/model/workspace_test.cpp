/*
 * Pins down how new nodes and projects are filled in, which label a project shows, and what an
 * edit, a refused edit or a mere selection does to the workspace around it. Most projects come
 * from the outline fixture and are wrapped by workspaceOf; the calls under test change that
 * workspace in place, and the tests then read dirty, updatedAt and saveStateText back. Where an
 * exact time matters, a ScopedClock is installed before the call. The fixture stamps its projects
 * with 2020-01-01, so an untouched timestamp is easy to tell from a booked one.
 */
#include "tests/outline/outline_fixture.h"
#include "ui/model/display_name.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/node_factory.h"
#include "ui/model/workspace.h"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace nivora {
namespace {

using testing::outline;

// regex_match needs the whole id to fit, so no anchors are written. The fixed 4 is the version
// digit of a random UUID and [89ab] its variant digit; upper-case hex would fail.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
const std::regex kIsoMillis(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");

Workspace workspaceOf(std::vector<Project> projects, std::string activeId = {})
{
    Workspace w;
    w.projects = std::move(projects);
    // front() needs at least one project, so an empty list must come with an activeId. The list
    // has been moved by now, which is why the fallback reads w.projects and not the parameter.
    w.activeProjectId = activeId.empty() ? w.projects.front().id : activeId;
    return w;
}

TEST(Records, CreateNodeHasCreationValues)
{
    const OutlineNode node = createNode("T", std::string("parent"), 3);
    EXPECT_TRUE(std::regex_match(node.id, kUuidV4)) << node.id;
    EXPECT_TRUE(std::regex_match(node.createdAt, kIsoMillis)) << node.createdAt;
    EXPECT_EQ(node.updatedAt, node.createdAt);
    EXPECT_EQ(node.parentId, "parent");
    EXPECT_EQ(node.orderIndex, 3);
    EXPECT_EQ(node.theme, "plain");
    EXPECT_FALSE(node.icon || node.locked || node.collapsed || !node.tags.empty());
    EXPECT_EQ(boost::json::serialize(node.bodyValue()), R"({"type":"doc","content":[{"type":"paragraph"}]})");

    std::set<std::string> ids;
    // A single repeated id would leave the set with fewer than 200 entries.
    for (int i = 0; i < 200; ++i) ids.insert(createNode("x").id);
    EXPECT_EQ(ids.size(), 200u);
}

TEST(Records, BlankProjectHasOneSelectedUntitledNodeAndIsDirty)
{
    const ScopedClock clock([] { return std::string("2024-05-06T07:08:09.010Z"); });
    const Project p = createBlankProject();
    EXPECT_EQ(p.name, "無題のアウトライン");
    ASSERT_EQ(p.nodes.size(), 1u);
    EXPECT_EQ(p.nodes[0].title, "無題");
    EXPECT_EQ(p.nodes[0].orderIndex, 0);
    EXPECT_FALSE(p.nodes[0].parentId);
    EXPECT_EQ(p.selectedId, p.nodes[0].id);
    EXPECT_TRUE(p.dirty);
    EXPECT_EQ(p.updatedAt, "2024-05-06T07:08:09.010Z");
    EXPECT_FALSE(p.filePath || p.passwordProtected);
    EXPECT_TRUE(std::regex_match(p.id, kUuidV4));
    EXPECT_EQ(createBlankProject("Plan").name, "Plan");
}

TEST(Records, DisplayName)
{
    struct Row {
        const char* name;
        std::optional<std::string> filePath;
        const char* shown;
    };
    // The empty name and the two placeholder names give way to the file path; other names win over
    // it. From the path comes the part after the last slash or backslash, less its last extension:
    // a.b.nvx gives a.b, while trail. keeps its dot. A path that ends in a separator has no file
    // name, so the fallback is shown.
    const Row rows[] = {
        {"Plan", std::string("C:\\x\\notes.nvx"), "Plan"},
        {"私のアウトライン", std::string("C:\\docs\\notes.nvx"), "notes"},
        {"無題のアウトライン", std::string("/home/u/a.b.nvx"), "a.b"},
        {"", std::string("C:/mixed\\dir/trail."), "trail."},
        {"", std::string("noext"), "noext"},
        {"私のアウトライン", std::nullopt, "New"},
        {"", std::string("C:\\dir\\"), "New"},
    };
    for (const Row& row : rows) {
        Project p;
        p.name = row.name;
        p.filePath = row.filePath;
        EXPECT_EQ(displayName(p, "New"), row.shown) << row.name << " " << row.filePath.value_or("-");
    }
}

TEST(Workspace, FallbacksForActiveProjectAndSelectedNode)
{
    Project a = outline("A,B");
    a.id = "a";
    Project b = outline("C,D*");
    b.id = "b";
    EXPECT_EQ(activeProject(workspaceOf({a, b}, "b")).id, "b");
    EXPECT_EQ(activeProject(workspaceOf({a, b}, "gone")).id, "a");
    EXPECT_EQ(selectedNode(b)->id, "D");
    // An id that matches no node falls back to the first node of the array, not to the D marked in
    // the outline.
    b.selectedId = "gone";
    EXPECT_EQ(selectedNode(b)->id, "C");
}

TEST(Workspace, BookkeepingOfEdits)
{
    std::string now = "2030-01-01T00:00:00.000Z";
    // Captures now by reference, so each assignment below moves the clock without installing
    // another.
    const ScopedClock clock([&] { return now; });
    Project saved = outline("A,B");
    saved.dirty = false;
    Workspace w = workspaceOf({saved});
    // Gives the same name each time, so the later calls change no content and still have to be
    // booked as edits.
    const auto rename = [](const Project& p) {
        Project q = p;
        q.name = "Renamed";
        return q;
    };

    // A project rename: dirty, but neither the timestamp nor the label move.
    ASSERT_TRUE(updateActiveProject(w, rename, Booking::dirtyOnly()));
    EXPECT_TRUE(w.projects[0].dirty);
    EXPECT_EQ(w.projects[0].updatedAt, "2020-01-01T00:00:00.000Z");
    // workspaceOf does not set this label, so this is the text a new Workspace starts with.
    EXPECT_EQ(w.saveStateText, "保存済み");

    // An ordinary edit: dirty, now, "未保存"; the replaced project comes back.
    now = "2030-01-01T00:00:01.000Z";
    const std::optional<Project> replaced = updateActiveProject(w, rename);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->updatedAt, "2020-01-01T00:00:00.000Z");
    EXPECT_EQ(w.projects[0].updatedAt, "2030-01-01T00:00:01.000Z");
    EXPECT_EQ(w.saveStateText, "未保存");

    now = "2030-01-01T00:00:02.000Z";
    ASSERT_TRUE(updateActiveProject(w, rename, Booking::withSaveState("Markdownを読み込みました")));
    EXPECT_EQ(w.saveStateText, "Markdownを読み込みました");

    // A refusal books nothing.
    w.projects[0].dirty = false;
    w.saveStateText = "保存済み";
    now = "2030-01-01T00:00:03.000Z";
    // The empty optional is the refusal. The clock already stands at second 3, so an updatedAt
    // still at second 2 shows that no time was written.
    EXPECT_FALSE(updateActiveProject(w, [](const Project&) { return std::optional<Project>(); }));
    EXPECT_FALSE(w.projects[0].dirty);
    EXPECT_EQ(w.projects[0].updatedAt, "2030-01-01T00:00:02.000Z");
    EXPECT_EQ(w.saveStateText, "保存済み");
}

TEST(Workspace, EditsOnlyTheActiveProject)
{
    Project a = outline("A");
    a.id = "a";
    a.dirty = false;
    Project b = outline("B");
    b.id = "b";
    b.dirty = false;
    Workspace w = workspaceOf({a, b}, "b");
    // The edit returns its project unchanged, so the dirty flag on b comes from the booking alone.
    ASSERT_TRUE(updateActiveProject(w, [](const Project& p) { return p; }));
    EXPECT_FALSE(w.projects[0].dirty);
    EXPECT_TRUE(w.projects[1].dirty);
}

TEST(Workspace, SelectingIsNotAnEdit)
{
    Project p = outline("A*,B");
    p.dirty = false;
    Workspace w = workspaceOf({p});
    // Far from the fixture's own stamp, so a stray write to updatedAt would show.
    const ScopedClock clock([] { return std::string("2031-01-01T00:00:00.000Z"); });
    selectNode(w, "B");
    EXPECT_EQ(w.projects[0].selectedId, "B");
    EXPECT_FALSE(w.projects[0].dirty);
    EXPECT_EQ(w.projects[0].updatedAt, p.updatedAt);
    EXPECT_EQ(w.saveStateText, "保存済み");
}

} // namespace
} // namespace nivora
