/*
 * Checks that opening a built-in template adds a tab behind the existing one and makes it active.
 * The tests start from the same one-project workspace, call openStarterTab or openGuideTab, then
 * inspect the projects that were added. Node bodies are compared with the built-in document of the
 * same language rather than with text copied into the tests.
 */
#include "ui/starter/built_in_documents.h"
#include "ui/model/node_factory.h"
#include "ui/starter/starter_project.h"
#include "ui/starter/built_in_templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nivora {
namespace {

Workspace oneProjectWorkspace()
{
    Workspace workspace;
    Project project = createBlankProject("既存");
    // Marked clean so that a call which dirtied the existing tab would be noticed.
    project.dirty = false;
    workspace.activeProjectId = project.id;
    workspace.projects.push_back(project);
    return workspace;
}

std::vector<std::string> titlesOf(const Project& project)
{
    std::vector<std::string> titles;
    for (const OutlineNode& node : project.nodes) titles.push_back(node.title);
    return titles;
}

TEST(BuiltInTemplates, StarterTabInEachLanguage)
{
    struct Case {
        const char* language;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"ja", {"はじめに", "使い方", "アイデア", "今日考える事"}},
        {"en", {"Welcome", "How to use", "Ideas", "Things to consider today"}},
        {"fr", {"Bienvenue", "Mode d’emploi", "Idées", "À réfléchir aujourd’hui"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Workspace workspace = oneProjectWorkspace();
        // Copied, not referenced: the call grows the projects vector, which may move its elements,
        // and the copy keeps the earlier state for comparison.
        const Project before = workspace.projects[0];
        openStarterTab(workspace, c.language);

        // A fatal check, so that projects[1] is not read when no tab was added.
        ASSERT_EQ(workspace.projects.size(), 2u);
        EXPECT_EQ(workspace.projects[0].id, before.id);
        EXPECT_FALSE(workspace.projects[0].dirty);
        EXPECT_EQ(titlesOf(workspace.projects[0]), titlesOf(before));

        const Project& tab = workspace.projects[1];
        EXPECT_EQ(workspace.activeProjectId, tab.id);
        EXPECT_NE(tab.id, before.id);
        // The tab name is the same Japanese text for ja, en and fr; the language shows in the
        // titles and bodies.
        EXPECT_EQ(tab.name, "無題のアウトライン");
        EXPECT_TRUE(tab.dirty);
        EXPECT_EQ(titlesOf(tab), c.titles);
        EXPECT_EQ(tab.selectedId, tab.nodes[0].id);
        // Today stays below ideas, with the ideas node's new id.
        ASSERT_TRUE(tab.nodes[3].parentId);
        EXPECT_EQ(*tab.nodes[3].parentId, tab.nodes[2].id);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(tab.nodes[i].parentId) << i;
        EXPECT_EQ(tab.nodes[1].bodyValue(), usageDocument(c.language));
    }
}

TEST(BuiltInTemplates, StarterTabsHaveFreshIds)
{
    Workspace workspace = oneProjectWorkspace();
    openStarterTab(workspace, "ja");
    openStarterTab(workspace, "ja");
    std::set<std::string> ids;
    for (std::size_t p = 1; p < 3; ++p) {
        // insert reports false for an id already in the set, so one set over both tabs catches
        // repeats within a tab as well as between the two. Index 0, the existing project, is left
        // out.
        for (const OutlineNode& node : workspace.projects[p].nodes) EXPECT_TRUE(ids.insert(node.id).second);
    }
    EXPECT_NE(workspace.projects[1].id, workspace.projects[2].id);
    EXPECT_EQ(workspace.activeProjectId, workspace.projects[2].id);
}

TEST(BuiltInTemplates, GuideTabHoldsOneNode)
{
    struct Case {
        const char* language;
        const char* title;
    };
    const Case cases[] = {{"ja", "ユーザーガイド"}, {"en", "User guide"}, {"de", "Benutzerhandbuch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Workspace workspace = oneProjectWorkspace();
        const std::string activeBefore = workspace.activeProjectId;
        openGuideTab(workspace, c.language);
        ASSERT_EQ(workspace.projects.size(), 2u);
        EXPECT_EQ(workspace.projects[0].id, activeBefore);
        const Project& tab = workspace.projects[1];
        EXPECT_EQ(workspace.activeProjectId, tab.id);
        EXPECT_EQ(tab.name, "無題のアウトライン");
        EXPECT_TRUE(tab.dirty);
        ASSERT_EQ(tab.nodes.size(), 1u);
        const OutlineNode& node = tab.nodes[0];
        EXPECT_EQ(node.title, c.title);
        EXPECT_EQ(node.icon, "📚");
        EXPECT_FALSE(node.parentId);
        // The guide is the sole top-level node here, so its order starts at 0.
        EXPECT_EQ(node.orderIndex, 0);
        EXPECT_EQ(tab.selectedId, node.id);
        EXPECT_EQ(node.bodyValue(), userGuideDocument(c.language));
    }
}

} // namespace
} // namespace nivora
