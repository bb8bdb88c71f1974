/*
 * Checks how an outline project is flattened into display rows, and how pointer positions and
 * typed text on those rows are interpreted. The row tests build a project from a compact outline
 * string, flatten it and compare one line of text, so a failure prints the whole visible tree.
 * Some of them patch parentId or orderIndex afterwards to reach shapes the string does not give
 * directly. The gesture tests call free functions with values on both sides of a boundary, and no
 * state is shared between tests.
 */
#include "ui/outline/tree_gestures.h"
#include "ui/outline/tree_rows.h"

#include "tests/outline/outline_fixture.h"

#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// "title:depth" per row, with "+" after a node that has children.
std::string rowsOf(const Project& project, const std::unordered_set<std::string>* shown = nullptr)
{
    // A row carries a position in project.nodes, not a copy of the node, so the title has to be
    // looked up through that index.
    std::string out;
    for (const TreeRow& row : treeRows(project, shown)) {
        if (!out.empty()) out += ' ';
        out += project.nodes[row.position].title + ':' + std::to_string(row.depth) + (row.hasChildren ? "+" : "");
    }
    return out;
}

} // namespace

TEST(TreeRows, DepthFirstInSiblingOrderWithoutFoldedChildren)
{
    struct Case {
        const char* outline;
        const char* rows;
    };
    // A trailing "-" folds a node. "A-(B,C(D)),E" gives "A:0+ E:0": the plus stays on A because
    // hasChildren describes the tree, not the rows left visible.
    for (const Case& c : {
             Case{"A(B,C(D)),E", "A:0+ B:1 C:1+ D:2 E:0"}, Case{"A-(B,C(D)),E", "A:0+ E:0"},
             Case{"A(B,C-(D)),E", "A:0+ B:1 C:1+ E:0"}, Case{"A-", "A:0"}, // folded without children: nothing to hide
         })
        EXPECT_EQ(rowsOf(outline(c.outline)), c.rows) << c.outline;
}

TEST(TreeRows, FollowsOrderIndexNotArrayOrder)
{
    Project p = outline("A,B,C");
    // A moves to index 2 and C to 0 with B left between them, so the rows reverse while the array
    // still reads A, B, C.
    p.nodes[0].orderIndex = 2;
    p.nodes[2].orderIndex = 0;
    EXPECT_EQ(rowsOf(p), "C:0 B:0 A:0");
}

TEST(TreeRows, FilteringShowsOnlyGivenNodesAndIgnoresFolding)
{
    const Project p = outline("A-(B-(C),D),E");
    // Ids equal titles in these outlines, so the set can be written with letters. D is missing
    // from it and drops out although its parent is shown.
    const std::unordered_set<std::string> shown{"A", "B", "C"};
    EXPECT_EQ(rowsOf(p, &shown), "A:0+ B:1+ C:2");
    std::string filtered;
    // Only C matches the predicate. A and B come along as its ancestors, which keeps the depths at
    // 0, 1 and 2.
    for (const TreeRow& row : filteredTreeRows(p, [](const OutlineNode& n) { return n.title == "C"; }))
        filtered += p.nodes[row.position].title + std::to_string(row.depth);
    EXPECT_EQ(filtered, "A0B1C2");
}

TEST(TreeRows, OrphansAreTopLevelAndLoopsAreCut)
{
    Project p = outline("A,B");
    // A parent id that matches no node must not hide the row, so A moves to depth 0 instead of
    // vanishing.
    p.nodes[0].parentId = "gone";
    EXPECT_EQ(rowsOf(p), "A:0 B:0");
    // Both parents now exist, so neither node counts as an orphan, and the expected result is no
    // rows rather than an endless walk.
    p.nodes[0].parentId = "B";
    p.nodes[1].parentId = "A"; // neither reachable from the top
    EXPECT_EQ(rowsOf(p), "");
}

TEST(TreeGestures, DropModeByPositionInTheRow)
{
    struct Case {
        double y, top, height;
        DropMode mode;
    };
    // In a 31 pixel row the zones change between 8.6 and 8.7 and between 22.3 and 22.4 pixels from
    // the top, about 28% and 72% of the height. With the height taken as one pixel, 0.5 falls in
    // the middle zone.
    for (const Case& c : {Case{100, 100, 31, DropMode::Before}, Case{108.6, 100, 31, DropMode::Before},
                          Case{108.7, 100, 31, DropMode::Inside}, Case{122.3, 100, 31, DropMode::Inside},
                          Case{122.4, 100, 31, DropMode::After}, Case{130.9, 100, 31, DropMode::After},
                          Case{0.5, 0, 0, DropMode::Inside}}) // a zero height counts as one pixel
        EXPECT_EQ(dropModeAt(c.y, c.top, c.height), c.mode) << c.y << " in " << c.top << "+" << c.height;
}

TEST(TreeGestures, DragStartsAtFivePixelsStraightLine)
{
    EXPECT_FALSE(dragThresholdReached(4, 0));
    EXPECT_FALSE(dragThresholdReached(3, 3)); // 4.24
    // The distance is the hypotenuse, not the sum of the two axes: (3, 3) would already pass as a
    // sum of 6. The threshold itself counts as reached, and the sign of a movement does not
    // matter.
    EXPECT_TRUE(dragThresholdReached(3, 4)); // exactly 5
    EXPECT_TRUE(dragThresholdReached(0, -6));
}

TEST(TreeGestures, RowToolTipTakesTheFirstStateThatApplies)
{
    // The flags are tried from left to right and the first true one decides the text. The drag
    // hint is left for the case where all three are false.
    EXPECT_STREQ(rowToolTipSource(true, true, true), "アイコンを選択してください");
    EXPECT_STREQ(rowToolTipSource(false, true, true), "検索中は並び替えできません");
    EXPECT_STREQ(rowToolTipSource(false, false, true), "ロック中：右側の編集はできません");
    EXPECT_STREQ(rowToolTipSource(false, false, false), "ドラッグしてノードを移動");
}

TEST(TreeGestures, CommittedTitleIsTrimmedOrTheTranslatedUntitled)
{
    // This translator changes one source word and passes the rest through, so "Untitled" can only
    // come from the fallback title having been translated.
    const Translate english = [](const QString& s) {
        return s == QStringLiteral("無題") ? QStringLiteral("Untitled") : s;
    };
    EXPECT_EQ(committedTitle("  計画 ", english), "計画");
    EXPECT_EQ(committedTitle("\u3000 \t", english), "Untitled"); // ideographic space too
    EXPECT_EQ(committedTitle("", english), "Untitled");
    EXPECT_EQ(freeIconOf(" 🎯 "), std::optional<std::string>("🎯"));
    // A blank icon gives no value at all, not an empty string.
    EXPECT_EQ(freeIconOf("  "), std::nullopt);
}

TEST(TreeRows, ShownPositionsAreTheMatchesAndTheirAncestors)
{
    Project p = outline("A(B(C),E),D");
    // The result holds one flag per array position. C pulls in B and A, D stands for itself, and E
    // has no matching descendant.
    const auto shown = shownPositions(p, [](const OutlineNode& n) { return n.title == "C" || n.title == "D"; });
    std::string titles;
    for (std::size_t i = 0; i < p.nodes.size(); ++i)
        if (shown[i]) titles += p.nodes[i].title;
    EXPECT_EQ(titles, "ABCD");
    // Climbing from C marks B and A and then meets C again, where it has to stop. D is outside the
    // loop, hence three marks.
    p.nodes[0].parentId = "C"; // a loop A -> C -> B -> A stops
    const auto looped = shownPositions(p, [](const OutlineNode& n) { return n.title == "C"; });
    EXPECT_EQ(std::count(looped.begin(), looped.end(), true), 3);
}
