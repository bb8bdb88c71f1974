/*
 * Exercises the path from stored settings and host drafts to the workspace shown at start-up,
 * along with the starter project and the usage-node repair that feed into it. The local step reads
 * the stored workspace or falls back to a default, takes in local exit drafts and adds a missing
 * usage node; the host's answer then settles the result. An in-memory settings store and a
 * callback in place of the host drive this, with answers that come at once, late or as a failure.
 * The first-run marker in the store links one start to the next: with no stored workspace and no
 * drafts, it decides between the starter and a blank project.
 */
#include "host/record_json.h"
#include "tests/support/host/sample_projects.h"
#include "ui/starter/built_in_documents.h"
#include "ui/starter/emblem.h"
#include "ui/model/memory_settings_store.h"
#include "ui/model/node_factory.h"
#include "ui/starter/starter_project.h"
#include "ui/starter/startup_workspace.h"
#include "ui/convert/text_conversions.h"
#include "ui/host_client/host_api.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nivora {
namespace {

namespace json = boost::json;

// This is the order in the nodes vector: the fourth title is a child of the third, and the guide
// after it is at top level again.
const std::vector<std::string> kJapaneseStarterTitles = {"はじめに", "使い方", "アイデア", "今日考える事",
                                                         "ユーザーガイド"};

std::string str(const json::value& value)
{
    return std::string(value.as_string());
}

std::vector<std::string> titlesOf(const Project& project)
{
    std::vector<std::string> titles;
    for (const OutlineNode& node : project.nodes) titles.push_back(node.title);
    return titles;
}

// Returns the first match as a reference into project.nodes, so it must not outlive the project or
// a change to that vector. A missing title throws and so fails the test.
const OutlineNode& nodeTitled(const Project& project, const std::string& title)
{
    for (const OutlineNode& node : project.nodes) {
        if (node.title == title) return node;
    }
    throw std::runtime_error("no node " + title);
}

// A project of top-level nodes with the given titles, in order, and the given children.
Project projectOf(const std::vector<std::string>& topLevel,
                  const std::vector<std::pair<std::string, std::string>>& children = {})
{
    Project project = createBlankProject("P");
    project.nodes.clear();
    for (std::size_t i = 0; i < topLevel.size(); ++i) {
        // Order values follow the list, so A, B, C get 0, 1 and 2, the numbers that the repair
        // tests see shifted.
        project.nodes.push_back(createNode(topLevel[i], std::nullopt, static_cast<std::int64_t>(i)));
    }
    for (const auto& [parentTitle, title] : children) {
        // The parent is looked up by title among the nodes added so far, so it must stand in
        // topLevel or earlier in children. Children get order 0, so two under one parent would
        // share it.
        project.nodes.push_back(createNode(title, nodeTitled(project, parentTitle).id, 0));
    }
    // Selects the last node added. back() needs a node to exist, so callers must pass at least one
    // title.
    project.selectedId = project.nodes.back().id;
    project.dirty = false;
    // A fixed past time, so that a step which stamped the current time would show up in a
    // comparison.
    project.updatedAt = "2020-01-01T00:00:00.000Z";
    return project;
}

std::string workspaceText(const std::vector<Project>& projects, const std::string& activeId)
{
    json::object w;
    w["projects"] = projectsToJson(projects);
    w["activeProjectId"] = activeId;
    // Zoom, pane width and colour mode differ from the defaults of 100, 300 and system, so a
    // fallback to the defaults cannot pass for a restored workspace.
    w["zoom"] = 120;
    w["paneWidth"] = 280;
    w["colorMode"] = "dark";
    return json::serialize(w);
}

std::string draftsText(int version, const std::vector<Project>& projects)
{
    return json::serialize(json::object{{"version", version}, {"projects", projectsToJson(projects)}});
}

// Starts with the host answering at once.
Workspace startWith(SettingsStore& store, Result<std::vector<Project>> hostDrafts)
{
    // The host callback answers before startWorkspace returns, so settled is already filled when
    // it is checked. The workspace that startWorkspace itself returns, meant for showing before
    // the answer, is dropped.
    std::optional<Workspace> settled;
    (void)startWorkspace(
        store, [&](HostDone<std::vector<Project>> answer) { answer(hostDrafts); },
        [&](Workspace w) { settled = std::move(w); });
    if (!settled) throw std::runtime_error("start-up did not settle");
    return std::move(*settled);
}

TEST(StarterProject, JapaneseNodes)
{
    const Project project = createStarterProject();
    EXPECT_EQ(project.name, "無題のアウトライン");
    EXPECT_EQ(titlesOf(project), kJapaneseStarterTitles);
    EXPECT_FALSE(project.dirty);
    EXPECT_FALSE(project.filePath);
    EXPECT_EQ(project.selectedId, project.nodes[0].id);

    struct Expected {
        std::optional<std::string> icon;
        int parent; // index of the parent node, -1 at top level
        std::int64_t orderIndex;
    };
    // Order counts among siblings: the node at index 3 has order 0 under its parent at index 2, so
    // the guide at index 4 has order 3, not 4.
    const Expected expected[] = {{"✦", -1, 0}, {"📖", -1, 1}, {"💡", -1, 2}, {std::nullopt, 2, 0}, {"📚", -1, 3}};
    for (std::size_t i = 0; i < 5; ++i) {
        const OutlineNode& node = project.nodes[i];
        EXPECT_EQ(node.icon, expected[i].icon) << i;
        EXPECT_EQ(node.orderIndex, expected[i].orderIndex) << i;
        if (expected[i].parent < 0)
            EXPECT_FALSE(node.parentId) << i;
        else
            EXPECT_EQ(node.parentId, project.nodes[static_cast<std::size_t>(expected[i].parent)].id) << i;
    }
    EXPECT_EQ(project.nodes[1].bodyValue(), usageDocument("ja"));
    EXPECT_EQ(project.nodes[4].bodyValue(), userGuideDocument("ja"));
    EXPECT_EQ(project.nodes[2].bodyValue(), json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
}

TEST(StarterProject, WelcomeBodyEndsWithTheEmblem)
{
    const Project project = createStarterProject();
    const json::array& blocks = project.nodes[0].bodyValue().at("content").as_array();
    // With two blocks or more, the heading at the front and the picture at the back are different
    // blocks.
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(str(blocks.front().at("type")), "heading");
    EXPECT_EQ(str(blocks.front().at("content").at(0).at("text")), "Nivora Outline Version 2.3へようこそ");
    const json::value& image = blocks.back();
    EXPECT_EQ(str(image.at("type")), "clipboardImage");
    const json::object& attrs = image.at("attrs").as_object();
    EXPECT_EQ(str(attrs.at("src")), emblemPicture());
    EXPECT_EQ(str(attrs.at("mimeType")), "image/png");
    EXPECT_EQ(attrs.at("size").to_number<std::int64_t>(), 0);
    EXPECT_TRUE(attrs.at("originalWidth").is_null());
    EXPECT_TRUE(attrs.at("originalHeight").is_null());
    EXPECT_EQ(str(attrs.at("name")), "Nivora Owl Icon.png");
    EXPECT_EQ(attrs.at("imageId").as_string().size(), 36u);
    // The welcome text without the picture is the converted text itself.
    json::array withoutImage(blocks.begin(), blocks.end() - 1);
    EXPECT_EQ(json::value(withoutImage), textToBody(welcomeText("ja")).at("content"));
}

TEST(StarterProject, OtherLanguageAndNoSharedBodies)
{
    const Project first = createStarterProject("Mon plan", "fr");
    const Project second = createStarterProject("Mon plan", "fr");
    EXPECT_EQ(first.name, "Mon plan");
    EXPECT_EQ(titlesOf(first),
              (std::vector<std::string>{"Bienvenue", "Mode d’emploi", "Idées", "À réfléchir aujourd’hui",
                                        "Guide utilisateur"}));
    EXPECT_EQ(first.nodes[1].bodyValue(), usageDocument("fr"));
    EXPECT_EQ(first.nodes[4].bodyValue(), userGuideDocument("fr"));
    // Identity is compared because the usage and guide texts of two French projects have equal
    // values, which would not reveal a shared body.
    for (std::size_t i : {0u, 1u, 4u}) EXPECT_NE(first.nodes[i].body.identity(), second.nodes[i].body.identity()) << i;
    EXPECT_NE(first.nodes[0].bodyValue(), second.nodes[0].bodyValue()) << "each emblem has its own imageId";
}

TEST(DefaultWorkspace, JapaneseStarterWhateverTheLanguage)
{
    const Workspace workspace = createDefaultWorkspace();
    ASSERT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(workspace.projects[0].name, "私のアウトライン");
    EXPECT_EQ(titlesOf(workspace.projects[0]), kJapaneseStarterTitles);
    EXPECT_EQ(workspace.activeProjectId, workspace.projects[0].id);
    EXPECT_EQ(workspace.zoom, 100);
    EXPECT_EQ(workspace.paneWidth, 300);
    EXPECT_EQ(workspace.colorMode, "system");
}

TEST(UsageTitle, ExactTitlesOfEveryLanguage)
{
    struct Case {
        const char* title;
        bool usage;
    };
    // Matching is exact: a plain apostrophe, lower case, a space at either end or longer text
    // around the title is enough to fail it.
    const Case cases[] = {
        {"使い方", true},           {"How to use", true},
        {"使用方法", true},         {"Mode d’emploi", true},
        {"Mode d'emploi", false},   {"Kurzanleitung", true},
        {"Как пользоваться", true}, {"အသုံးပြုပုံ", true},
        {"how to use", false},      {" 使い方", false},
        {"使い方 ", false},         {"", false},
        {"はじめに", false},        {"Nivora Outline Version 2.0の使い方", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isUsageTitle(c.title), c.usage) << c.title;
}

// The repair applies when no top-level node has a usage title. A usage node further down does not
// count, a title in another language does, and a project with a single node is left alone. The
// added node is Japanese even beside French titles.
TEST(UsageNodeRepair, PositionsAfterRepair)
{
    struct Case {
        const char* name;
        std::vector<std::string> topLevel;
        std::vector<std::pair<std::string, std::string>> children;
        bool repaired;
    };
    const Case cases[] = {
        {"three nodes without usage", {"A", "B", "C"}, {}, true},
        {"usage only as a child", {"A", "B"}, {{"A", "使い方"}}, true},
        {"English usage at top level", {"A", "How to use", "C"}, {}, false},
        {"typographic apostrophe", {"Bienvenue", "Mode d’emploi"}, {}, false},
        {"plain apostrophe", {"Bienvenue", "Mode d'emploi"}, {}, true},
        {"one node only", {"A"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Project before = projectOf(c.topLevel, c.children);
        const Project after = ensureUsageNode(before);
        if (!c.repaired) {
            EXPECT_EQ(titlesOf(after), titlesOf(before));
            continue;
        }
        ASSERT_EQ(after.nodes.size(), before.nodes.size() + 1);
        // The new node goes to the back of the vector although its order is 1, so the old nodes
        // keep their indices for the loop below.
        const OutlineNode& usage = after.nodes.back();
        EXPECT_EQ(usage.title, "使い方");
        EXPECT_EQ(usage.icon, "📖");
        EXPECT_FALSE(usage.parentId);
        EXPECT_EQ(usage.orderIndex, 1);
        EXPECT_EQ(usage.bodyValue(), usageDocument("ja"));
        for (std::size_t i = 0; i < before.nodes.size(); ++i) {
            const OutlineNode& old = before.nodes[i];
            // Room is made for order 1 at top level. In the child case A stays at 0, B moves from
            // 1 to 2, and the child of A keeps 0 because it has a parent.
            const std::int64_t shift = !old.parentId && old.orderIndex >= 1 ? 1 : 0;
            EXPECT_EQ(after.nodes[i].id, old.id);
            EXPECT_EQ(after.nodes[i].orderIndex, old.orderIndex + shift) << old.title;
        }
        // The repair must not look like a user's edit: a clean project stays clean and keeps its
        // time and selection.
        EXPECT_EQ(after.dirty, before.dirty);
        EXPECT_EQ(after.updatedAt, before.updatedAt);
        EXPECT_EQ(after.selectedId, before.selectedId);
    }
}

TEST(UsageNodeRepair, ThreeTopLevelNodesMoveDown)
{
    const Project after = ensureUsageNode(projectOf({"A", "B", "C"}));
    std::vector<std::pair<std::string, std::int64_t>> order;
    for (const OutlineNode& node : after.nodes) order.emplace_back(node.title, node.orderIndex);
    // Sorted by order value this reads A, usage, B, C, while the vector still has the usage node
    // last.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::int64_t>>{{"A", 0}, {"B", 2}, {"C", 3}, {"使い方", 1}}));
}

TEST(LoadWorkspace, UnusableStoreGivesTheDefault)
{
    // nullopt leaves the key unwritten. The other texts fail at different depths: no JSON at all,
    // a root that is not an object, a projects value that is empty, missing or not a list, and a
    // project with nothing but an id.
    const std::optional<std::string> texts[] = {
        std::nullopt,         "",
        "not json",           "[]",
        R"({"projects":[]})", R"({"projects":{}})",
        R"({"zoom":100})",    R"({"projects":[{"id":"x"}]})",
    };
    for (const std::optional<std::string>& text : texts) {
        MemorySettingsStore store;
        if (text) ASSERT_TRUE(store.write(kWorkspaceSettingsKey, *text));
        const Workspace workspace = loadWorkspace(store);
        ASSERT_EQ(workspace.projects.size(), 1u) << text.value_or("(missing)");
        EXPECT_EQ(workspace.projects[0].name, "私のアウトライン");
        EXPECT_EQ(titlesOf(workspace.projects[0]), kJapaneseStarterTitles);
    }
}

TEST(LoadWorkspace, StoredWorkspaceNormalisedAndRepaired)
{
    Project stored = projectOf({"A", "B"});
    json::object text = json::parse(workspaceText({stored}, stored.id)).as_object();
    // nodes refers into text, so the edits below end up in the JSON serialised afterwards. Between
    // them the two nodes show locked and tags once missing and once with a wrong type.
    json::array& nodes = text["projects"].as_array()[0].as_object()["nodes"].as_array();
    nodes[0].as_object().erase("locked");
    nodes[0].as_object()["tags"] = "x";
    nodes[1].as_object()["locked"] = "yes";
    nodes[1].as_object().erase("tags");
    MemorySettingsStore store;
    ASSERT_TRUE(store.write(kWorkspaceSettingsKey, json::serialize(text)));

    const Workspace workspace = loadWorkspace(store);
    ASSERT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(workspace.activeProjectId, stored.id);
    EXPECT_EQ(workspace.zoom, 120);
    EXPECT_EQ(workspace.paneWidth, 280);
    EXPECT_EQ(workspace.colorMode, "dark");
    EXPECT_EQ(titlesOf(workspace.projects[0]), (std::vector<std::string>{"A", "B", "使い方"}));
    // A bad field falls back to false or an empty list instead of costing the node or the whole
    // project.
    for (const OutlineNode& node : workspace.projects[0].nodes) {
        EXPECT_FALSE(node.locked) << node.title;
        EXPECT_TRUE(node.tags.empty()) << node.title;
    }
}

TEST(LoadWorkspace, BodiesWithDeeplyNestedListsReadBack)
{
    // The second title is a usage title, so the repair adds nothing and the titles can be compared
    // as stored.
    Project stored = projectOf({"A", "使い方"});
    stored.nodes[0].body = test::nestedListBody(8);
    MemorySettingsStore store;
    ASSERT_TRUE(store.write(kWorkspaceSettingsKey, workspaceText({stored}, stored.id)));

    const Workspace workspace = loadWorkspace(store);
    ASSERT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(workspace.projects[0].id, stored.id); // not the starter
    ASSERT_EQ(titlesOf(workspace.projects[0]), (std::vector<std::string>{"A", "使い方"}));
    EXPECT_TRUE(sameJson(*workspace.projects[0].nodes[0].body, *stored.nodes[0].body));
}

TEST(StartUp, FirstStartShowsTheJapaneseStarter)
{
    MemorySettingsStore store;
    // The empty store has no marker, so with no drafts the starter is kept, and the marker is
    // written by the time start-up has settled.
    const Workspace workspace = startWith(store, std::vector<Project>{});
    ASSERT_EQ(workspace.projects.size(), 1u);
    const Project& project = workspace.projects[0];
    EXPECT_EQ(project.name, "私のアウトライン");
    EXPECT_EQ(titlesOf(project), kJapaneseStarterTitles);
    EXPECT_EQ(project.selectedId, nodeTitled(project, "はじめに").id);
    EXPECT_FALSE(project.dirty);
    EXPECT_EQ(workspace.activeProjectId, project.id);
    EXPECT_EQ(store.read(kFirstRunSettingsKey), "1");
}

TEST(StartUp, SecondStartShowsOneBlankProject)
{
    MemorySettingsStore store;
    (void)startWith(store, std::vector<Project>{});
    // The same store is used again, so the marker from the first start is set and a blank, dirty
    // project appears instead of the starter.
    const Workspace workspace = startWith(store, std::vector<Project>{});
    ASSERT_EQ(workspace.projects.size(), 1u);
    const Project& project = workspace.projects[0];
    EXPECT_EQ(titlesOf(project), std::vector<std::string>{"無題"});
    EXPECT_TRUE(project.dirty);
    EXPECT_EQ(workspace.activeProjectId, project.id);
    EXPECT_EQ(store.read(kFirstRunSettingsKey), "1");
}

TEST(StartUp, HostFailureOnSecondStartStillOpensBlank)
{
    MemorySettingsStore store;
    ASSERT_TRUE(store.write(kFirstRunSettingsKey, "1"));
    // A failed draft read ends like an empty list: start-up still settles, and the marker leads to
    // the blank project.
    const Workspace workspace = startWith(store, fail("読み込みに失敗しました: disk"));
    ASSERT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(titlesOf(workspace.projects[0]), std::vector<std::string>{"無題"});
}

TEST(StartUp, DraftsAloneAreOpenLastActive)
{
    MemorySettingsStore store;
    ASSERT_TRUE(store.write(kFirstRunSettingsKey, "1"));
    Project first = projectOf({"一", "二"});
    Project second = projectOf({"X"});
    const Workspace workspace = startWith(store, std::vector<Project>{first, second});
    ASSERT_EQ(workspace.projects.size(), 2u);
    EXPECT_EQ(workspace.projects[0].id, first.id);
    EXPECT_EQ(workspace.projects[1].id, second.id);
    // projectOf builds clean projects, so it is start-up that marks drafts as unsaved.
    for (const Project& project : workspace.projects) EXPECT_TRUE(project.dirty);
    EXPECT_EQ(workspace.activeProjectId, second.id);
    // Host drafts arrive after the repair step: they are shown as they were stashed.
    EXPECT_EQ(titlesOf(workspace.projects[0]), (std::vector<std::string>{"一", "二"}));
}

TEST(StartUp, DraftsOnTheFirstStartReplaceTheStarter)
{
    MemorySettingsStore store;
    const Project draft = projectOf({"X"});
    const Workspace workspace = startWith(store, std::vector<Project>{draft});
    // A single project means that the draft has displaced the default instead of joining it.
    ASSERT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(workspace.projects[0].id, draft.id);
}

TEST(StartUp, DraftTakesThePlaceOfTheStoredProjectWithItsId)
{
    const Project a = projectOf({"A", "使い方"});
    const Project b = projectOf({"B", "使い方"});
    MemorySettingsStore store;
    ASSERT_TRUE(store.write(kWorkspaceSettingsKey, workspaceText({a, b}, a.id)));
    Project changedA = a;
    changedA.name = "A2";
    const Project c = projectOf({"C"});
    // The stored order is a, b with a active. The draft A2 shares a's id and takes index 0, b
    // stays clean at index 1, and c, new to the workspace, goes to the end and becomes active as
    // the last draft.
    const Workspace workspace = startWith(store, std::vector<Project>{changedA, c});
    ASSERT_EQ(workspace.projects.size(), 3u);
    EXPECT_EQ(workspace.projects[0].name, "A2");
    EXPECT_TRUE(workspace.projects[0].dirty);
    EXPECT_EQ(workspace.projects[1].id, b.id);
    EXPECT_FALSE(workspace.projects[1].dirty);
    EXPECT_EQ(workspace.projects[2].id, c.id);
    EXPECT_EQ(workspace.activeProjectId, c.id);
}

TEST(StartUp, LocalExitDraftsOfVersionOne)
{
    const Project draft = projectOf({"A", "B"});
    json::value withoutNodes = projectToJson(projectOf({"Z"}));
    withoutNodes.as_object().erase("nodes");
    json::object stored = json::parse(draftsText(1, {draft})).as_object();
    // The entry without nodes is put before the good draft, so a reader that gave up at the first
    // bad entry would lose the draft. This has to precede the cases, whose first row serialises
    // stored.
    stored["projects"].as_array().emplace(stored["projects"].as_array().begin(), withoutNodes);

    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"version 1", json::serialize(stored), true},
        {"version 2", draftsText(2, {draft}), false},
        {"projects not a list", R"({"version":1,"projects":{}})", false},
        {"not json", "{", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        ASSERT_TRUE(store.write(kLocalExitDraftsSettingsKey, c.text));
        const Workspace workspace = assembleLocalWorkspace(store);
        // A refused record counts as no drafts, so the default project appears.
        if (!c.taken) {
            ASSERT_EQ(workspace.projects.size(), 1u);
            EXPECT_EQ(workspace.projects[0].name, "私のアウトライン");
            continue;
        }
        // No stored workspace: the drafts alone, repaired like every other project.
        ASSERT_EQ(workspace.projects.size(), 1u);
        EXPECT_EQ(workspace.projects[0].id, draft.id);
        EXPECT_TRUE(workspace.projects[0].dirty);
        EXPECT_EQ(titlesOf(workspace.projects[0]), (std::vector<std::string>{"A", "B", "使い方"}));
        EXPECT_EQ(workspace.activeProjectId, draft.id);
        EXPECT_FALSE(store.read(kFirstRunSettingsKey)) << "the marker waits for the host";
    }
}

TEST(StartUp, SettlesOnceAndOnlyWhenTheHostAnswers)
{
    MemorySettingsStore store;
    HostDone<std::vector<Project>> pending;
    int settledCount = 0;
    std::optional<Workspace> settled;
    // The host's callback is kept in pending instead of being answered, which splits start-up in
    // two: a workspace to show at once, and the settled one later.
    const Workspace shown = startWorkspace(
        store, [&](HostDone<std::vector<Project>> answer) { pending = std::move(answer); },
        [&](Workspace w) {
            ++settledCount;
            settled = std::move(w);
        });
    EXPECT_EQ(shown.projects.size(), 1u);
    EXPECT_EQ(settledCount, 0);
    // Were the marker written this early, a first start cut off before the answer would make the
    // next one open a blank project instead of the starter.
    EXPECT_FALSE(store.read(kFirstRunSettingsKey));
    ASSERT_TRUE(pending);
    pending(std::vector<Project>{});
    EXPECT_EQ(settledCount, 1);
    // This answer carries a draft, so honouring it would change the workspace. The count stays at
    // 1 and settled keeps the first result.
    pending(std::vector<Project>{projectOf({"late"})});
    EXPECT_EQ(settledCount, 1);
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->projects[0].name, "私のアウトライン");
}

TEST(StartUp, HostExitDraftsThroughTheBridge)
{
    MemorySettingsStore store;
    // With the marker set and no stored workspace, a start without drafts gives the blank project,
    // which tells ignored drafts from accepted ones.
    ASSERT_TRUE(store.write(kFirstRunSettingsKey, "1"));
    const Project draft = projectOf({"X"});
    struct Case {
        const char* name;
        HostAnswer answer;
        bool draftsOpen;
    };
    // The last row is a successful answer with unusable content, and it ends like the failure row.
    const Case cases[] = {
        {"list of projects", json::value(projectsToJson({draft})), true},
        {"empty list", json::value(json::array{}), false},
        {"failure", fail("ドラフトを読み込めませんでした: disk"), false},
        {"not a project list", json::value(json::array{1, 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string command;
        json::value arguments;
        // Takes the place of the bridge: it records the command and arguments, then answers within
        // the call, so settled is filled when startWorkspace returns.
        const HostApi host([&](std::string name, json::value args, HostAnswerHandler answer) {
            command = name;
            arguments = args;
            answer(c.answer);
        });
        std::optional<Workspace> settled;
        (void)startWorkspace(
            store, [&host](HostDone<std::vector<Project>> done) { host.loadExitDrafts(std::move(done)); },
            [&](Workspace w) { settled = std::move(w); });
        EXPECT_EQ(command, "load_exit_drafts");
        EXPECT_EQ(arguments, json::value(json::object{}));
        ASSERT_TRUE(settled);
        ASSERT_EQ(settled->projects.size(), 1u);
        if (c.draftsOpen) {
            EXPECT_EQ(settled->projects[0].id, draft.id);
            EXPECT_TRUE(settled->projects[0].dirty);
        } else {
            EXPECT_EQ(titlesOf(settled->projects[0]), std::vector<std::string>{"無題"});
        }
    }
}

} // namespace
} // namespace nivora
