/*
 * Checks how Markdown enters a workspace and how a selection leaves it as plain text and HTML. An
 * import without a target appends a new selected node, while one with a target replaces that
 * node's body or, if the node is locked or unknown, changes nothing. Each import test builds its
 * own workspace, so the changes made by one cannot reach another.
 */
#include "ui/body/copy_out.h"
#include "ui/convert/markdown_import.h"

#include "ui/model/node_factory.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;

namespace {

// Gives a project with its initial node at index 0 and a locked one at index 1. The dirty flag is
// cleared and the timestamp set to an old fixed value, so that a later change to either can only
// come from the import.
Workspace workspaceWithTwoNodes()
{
    Project project = createBlankProject("P");
    OutlineNode locked = createNode("locked", std::nullopt, 1);
    locked.locked = true;
    project.nodes.push_back(locked);
    project.dirty = false;
    project.updatedAt = "2020-01-01T00:00:00.000Z";
    Workspace w;
    w.activeProjectId = project.id;
    w.projects.push_back(project);
    return w;
}

} // namespace

TEST(MarkdownImport, TitlesFromFileNames)
{
    // One known extension is removed regardless of case, so x.md.md becomes x.md and readme.txt
    // stays whole. When nothing is left, as with .md, the title falls back to Markdown.
    const std::pair<const char*, const char*> cases[] = {
        {"notes.draft.md", "notes.draft"}, {".md", "Markdown"}, {"Plan.HTML", "Plan"}, {"a.htm", "a"},
        {"readme.txt", "readme.txt"},      {"x.md.md", "x.md"},
    };
    for (const auto& [name, title] : cases) EXPECT_EQ(importedNodeTitle(name), title) << name;
    EXPECT_EQ(lastPathComponent("C:\\docs\\a.md", "Markdown.md"), "a.md");
    // A path ending in a separator has no last component, so the second argument is returned.
    EXPECT_EQ(lastPathComponent("/tmp/", "Markdown.md"), "Markdown.md");
}

TEST(MarkdownImport, WithoutTargetAddsSelectedTopLevelNode)
{
    Workspace w = workspaceWithTwoNodes();
    const MarkdownImportResult r = importMarkdown(w, "# Hi", "notes.draft.md");
    ASSERT_TRUE(r.changed);
    const Project& p = w.projects.front();
    ASSERT_EQ(p.nodes.size(), 3u);
    const OutlineNode& added = p.nodes.back();
    EXPECT_EQ(added.title, "notes.draft");
    EXPECT_EQ(added.orderIndex, 2);
    EXPECT_FALSE(added.parentId.has_value());
    EXPECT_EQ(p.selectedId, added.id);
    EXPECT_TRUE(p.dirty);
    EXPECT_NE(p.updatedAt, "2020-01-01T00:00:00.000Z");
    EXPECT_EQ(
        boost::json::serialize(added.bodyValue()),
        R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Hi"}]}]})");
}

TEST(MarkdownImport, TargetReplacesBodyUnlessLockedOrMissing)
{
    Workspace w = workspaceWithTwoNodes();
    // Copied as strings, because the import below changes the workspace they come from.
    const std::string first = w.projects.front().nodes[0].id;
    const std::string firstUpdated = w.projects.front().nodes[0].updatedAt;
    const MarkdownImportResult r = importMarkdown(w, "text", "a.md", first);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.refreshEditorContent);
    EXPECT_EQ(w.projects.front().nodes.size(), 2u);
    EXPECT_EQ(boost::json::serialize(w.projects.front().nodes[0].bodyValue()),
              R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"text"}]}]})");
    // Replacing the body leaves the node's own timestamp as it was.
    EXPECT_EQ(w.projects.front().nodes[0].updatedAt, firstUpdated);

    Workspace untouched = workspaceWithTwoNodes();
    const Project before = untouched.projects.front();
    // One workspace serves both refusals, since the first must leave it unchanged for the second.
    for (const std::string& target : {before.nodes[1].id, std::string("missing")}) {
        EXPECT_FALSE(importMarkdown(untouched, "x", "a.md", target).changed);
        EXPECT_FALSE(untouched.projects.front().dirty);
        EXPECT_EQ(untouched.projects.front().nodes[1].body, before.nodes[1].body);
    }
}

TEST(CopySelection, PlainTextHasOneLineFeedBetweenBlocksAndPerLeaf)
{
    const boost::json::value fragment = boost::json::parse(
        R"([{"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]},)"
        R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]},)"
        R"({"type":"horizontalRule"},{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"d"}]}])");
    // Entering the list, its item and the paragraph in it adds one line feed between b and c, not
    // three.
    const CopiedContent copied = copySelection(fragment.as_array());
    // c, separator, the rule's own line feed, separator, d
    EXPECT_EQ(copied.plainText, "a\nb\nc\n\n\nd");
    EXPECT_NE(copied.html.find("<h2>d</h2>"), std::string::npos) << copied.html;
    EXPECT_NE(copied.html.find("<hr>"), std::string::npos) << copied.html;
}
