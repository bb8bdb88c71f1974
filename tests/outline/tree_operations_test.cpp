/*
 * Tests the operations that reshape an outline, together with the tree queries and the decision
 * taken before a delete. An operation leaves its input alone and returns a changed project, or an
 * empty optional when it refuses. The table writes each case as an outline before and after,
 * parsed by outline() and printed by describe(), so structure, selection, flags and sibling
 * numbering are compared in one string. What that string cannot show, such as array position and
 * timestamps, has tests of its own.
 */
#include "tests/outline/outline_fixture.h"
#include "ui/outline/delete_request.h"
#include "ui/outline/tree_operations.h"

#include <gtest/gtest.h>

#include <functional>

namespace nivora {
namespace {

using testing::describe;
using testing::outline;

struct OperationCase {
    const char* name;
    const char* before;
    // Binds the arguments of one call, so operations with different parameters fit the same table.
    std::function<std::optional<Project>(const Project&)> operation;
    const char* after; // nullptr: refused
};

// An expected string must follow describe()'s order of marks, star, then !, then -, and a hole in
// the numbering adds #gap and fails the comparison. Where before has no star, the fixture selects
// the first node. The star in A*(X,B) was therefore there from the start, whereas A(B*,D) shows a
// delete moving the selection from A to the first remaining sibling.
const OperationCase kCases[] = {
    // addNode
    {"add after A via context menu", "A*,B,C", [](const Project& p) { return addNode(p, std::nullopt, "A"); },
     "A,無題*,B,C"},
    {"Enter on A adds last sibling", "A*,B,C", [](const Project& p) { return addNode(p, std::nullopt); },
     "A,B,C,無題*"},
    {"plus on a locked row adds a child", "A!(B)", [](const Project& p) { return addNode(p, "A"); }, "A!(B,無題*)"},
    {"child under a folded node stays folded", "A-(B)", [](const Project& p) { return addNode(p, "A"); },
     "A-(B,無題*)"},
    {"unknown sibling appends", "A,B", [](const Project& p) { return addNode(p, std::nullopt, "Z"); }, "A,B,無題*"},
    {"unknown parent refused", "A", [](const Project& p) { return addNode(p, "Z"); }, nullptr},
    // deleteSubtree
    {"deleting B selects first sibling A", "A,B*,C", [](const Project& p) { return deleteSubtree(p, "B"); }, "A*,C"},
    {"deleting C selects A even if not selected", "A,B*,C", [](const Project& p) { return deleteSubtree(p, "C"); },
     "A*,B"},
    {"only child: first node of array selected", "A(B*),C", [](const Project& p) { return deleteSubtree(p, "B"); },
     "A*,C"},
    {"subtree with locked descendant goes", "A(B!(C)),D", [](const Project& p) { return deleteSubtree(p, "A"); }, "D*"},
    {"renumbers former siblings", "A(B,C,D)", [](const Project& p) { return deleteSubtree(p, "C"); }, "A(B*,D)"},
    {"locked node refused", "A,B!", [](const Project& p) { return deleteSubtree(p, "B"); }, nullptr},
    {"single node refused", "A", [](const Project& p) { return deleteSubtree(p, "A"); }, nullptr},
    {"nothing would remain refused", "A(B,C)", [](const Project& p) { return deleteSubtree(p, "A"); }, nullptr},
    {"missing node refused", "A,B", [](const Project& p) { return deleteSubtree(p, "Z"); }, nullptr},
    // indentNode
    {"indent under folded A unfolds it", "A-(X),B", [](const Project& p) { return indentNode(p, "B"); }, "A*(X,B)"},
    {"indent takes children along", "A,B(C),D", [](const Project& p) { return indentNode(p, "B"); }, "A*(B(C)),D"},
    {"indent first child refused", "A(B,C)", [](const Project& p) { return indentNode(p, "B"); }, nullptr},
    {"indent locked refused", "A,B!", [](const Project& p) { return indentNode(p, "B"); }, nullptr},
    {"indent under a locked sibling allowed", "A!,B", [](const Project& p) { return indentNode(p, "B"); }, "A*!(B)"},
    // outdentNode
    {"outdent C keeps D under A", "A(B,C,D),E", [](const Project& p) { return outdentNode(p, "C"); }, "A*(B,D),C,E"},
    {"outdent from a locked parent allowed", "A!(B(C))", [](const Project& p) { return outdentNode(p, "C"); },
     "A*!(B,C)"},
    {"outdent top level refused", "A,B", [](const Project& p) { return outdentNode(p, "B"); }, nullptr},
    {"outdent locked refused", "A(B!)", [](const Project& p) { return outdentNode(p, "B"); }, nullptr},
    // moveNode
    {"move down swaps with next", "A,B,C", [](const Project& p) { return moveNode(p, "A", MoveDirection::Down); },
     "B,A*,C"},
    {"move up past a locked neighbour", "A!,B", [](const Project& p) { return moveNode(p, "B", MoveDirection::Up); },
     "B,A*!"},
    {"first up refused", "A,B", [](const Project& p) { return moveNode(p, "A", MoveDirection::Up); }, nullptr},
    {"last down refused", "A,B", [](const Project& p) { return moveNode(p, "B", MoveDirection::Down); }, nullptr},
    {"move locked refused", "A!,B", [](const Project& p) { return moveNode(p, "A", MoveDirection::Down); }, nullptr},
    // dropNode
    {"drop before next sibling is still an edit", "A*,B,C",
     [](const Project& p) { return dropNode(p, "A", "B", DropMode::Before); }, "A*,B,C"},
    {"drop after", "A,B,C", [](const Project& p) { return dropNode(p, "A", "C", DropMode::After); }, "B,C,A*"},
    {"drop inside folded appends and unfolds", "A,B-(X)",
     [](const Project& p) { return dropNode(p, "A", "B", DropMode::Inside); }, "B(X,A*)"},
    {"drop into another group renumbers old", "A(B,C),D",
     [](const Project& p) { return dropNode(p, "B", "D", DropMode::Before); }, "A(C),B*,D"},
    {"drop on own child refused", "A(B)", [](const Project& p) { return dropNode(p, "A", "B", DropMode::Inside); },
     nullptr},
    {"drop on own grandchild refused", "A(B(C)),D",
     [](const Project& p) { return dropNode(p, "A", "C", DropMode::After); }, nullptr},
    {"drop on locked row refused", "A,B!", [](const Project& p) { return dropNode(p, "A", "B", DropMode::Inside); },
     nullptr},
    {"drop locked node refused", "A!,B", [](const Project& p) { return dropNode(p, "A", "B", DropMode::After); },
     nullptr},
    {"drop on itself refused", "A,B", [](const Project& p) { return dropNode(p, "A", "A", DropMode::After); }, nullptr},
    {"drop missing refused", "A,B", [](const Project& p) { return dropNode(p, "A", "Z", DropMode::After); }, nullptr},
    // flags
    {"rename locked refused", "A!", [](const Project& p) { return renameNode(p, "A", "x"); }, nullptr},
    {"icon locked refused", "A!", [](const Project& p) { return setNodeIcon(p, "A", "⭐"); }, nullptr},
    {"lock toggles a locked node", "A!", [](const Project& p) { return toggleLocked(p, "A"); }, "A*"},
    {"fold toggles a locked node", "A!(B)", [](const Project& p) { return toggleCollapsed(p, "A"); }, "A*!-(B)"},
    {"collapse all includes leaves and locked", "A(B!),C", [](const Project& p) { return setAllCollapsed(p, true); },
     "A*-(B!-),C-"},
};

// Together the rows fix what a lock blocks: deleting, indenting, outdenting, moving, dragging or
// renaming the node itself, changing its icon, and dropping inside it. A lock does not block
// adding or indenting a child under it, outdenting a child from it, moving a neighbour past it,
// deleting it along with an ancestor, or toggling its lock and fold.
TEST(TreeOperations, TableOfCases)
{
    for (const OperationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Project before = outline(c.before);
        const std::optional<Project> after = c.operation(before);
        if (!c.after) {
            // The message is built only when the check fails, which is when after holds a project,
            // so the dereference does not meet an empty optional.
            EXPECT_FALSE(after.has_value()) << describe(*after);
            continue;
        }
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(describe(*after), c.after);
    }
}

TEST(TreeOperations, AddAppendsToArrayWithFreshNodeAndLeavesTimesAlone)
{
    const Project before = outline("A*,B,C");
    const Project after = *addNode(before, std::nullopt, "A");
    ASSERT_EQ(after.nodes.size(), 4u);
    // Array position and sibling position differ: the new node is last in the array, yet
    // orderIndex 1 puts it right after A, and B and C move on to 2 and 3.
    const OutlineNode& added = after.nodes.back();
    EXPECT_EQ(added.title, "無題");
    EXPECT_EQ(added.orderIndex, 1);
    EXPECT_FALSE(added.parentId.has_value());
    EXPECT_EQ(after.selectedId, added.id);
    // B and C are renumbered without a new timestamp. Times and the dirty flag are left to the
    // booking in updateActiveProject.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(after.nodes[i].updatedAt, before.nodes[i].updatedAt);
    EXPECT_EQ(after.updatedAt, before.updatedAt);
    EXPECT_EQ(after.dirty, before.dirty);
}

TEST(TreeOperations, RenameAndIconSetFieldsEvenWhenUnchanged)
{
    const Project p = outline("A");
    EXPECT_EQ(renameNode(p, "A", "Neu")->nodes[0].title, "Neu");
    // Setting the title it already has still returns a project; the empty optional is kept for
    // refusals.
    EXPECT_TRUE(renameNode(p, "A", "A").has_value());
    EXPECT_EQ(setNodeIcon(p, "A", "⭐")->nodes[0].icon, "⭐");
    // The inner call sets an icon first, so the outer one has something to clear.
    EXPECT_FALSE(setNodeIcon(*setNodeIcon(p, "A", "⭐"), "A", std::nullopt)->nodes[0].icon.has_value());
}

TEST(TreeQueries, ChildrenOrderTiesKeepArrayOrderAndDescendantsArePreOrder)
{
    Project p = outline("A(B(C),D),E");
    // In pre-order A, B, C, D, E, index 3 is D, whose orderIndex was 1.
    p.nodes[3].orderIndex = 0; // D now ties with B
    std::vector<std::string> kids;
    for (const OutlineNode& n : childrenOf(p.nodes, std::string("A"))) kids.push_back(n.id);
    EXPECT_EQ(kids, (std::vector<std::string>{"B", "D"})); // B is earlier in the array

    std::vector<std::string> below;
    for (const OutlineNode& n : descendantsOf(outline("A(B(C),D(E)),F").nodes, "A")) below.push_back(n.id);
    EXPECT_EQ(below, (std::vector<std::string>{"B", "C", "D", "E"}));

    Project gaps = outline("A,B,C");
    gaps.nodes[0].orderIndex = 7;
    gaps.nodes[2].orderIndex = 3;
    // nullopt names the top-level group. Its orders 7, 1 and 3 sort to B, C, A and become 0, 1 and
    // 2; a value left unchanged would show as #gap.
    renumberChildren(gaps.nodes, std::nullopt);
    EXPECT_EQ(describe(gaps), "B,C,A*");
}

TEST(DeleteRequest, DecidesBetweenAskingDeletingAndRefusing)
{
    // A has a child and needs a question, while the leaf C can go at once. Locked L, unknown Z and
    // a project's only node are refused, in line with deleteSubtree.
    const Project p = outline("A(B),C,L!");
    EXPECT_TRUE(std::holds_alternative<DeleteAtOnce>(requestDelete(p, "C")));
    EXPECT_TRUE(std::holds_alternative<DeleteRefused>(requestDelete(p, "L")));
    EXPECT_TRUE(std::holds_alternative<DeleteRefused>(requestDelete(p, "Z")));
    EXPECT_TRUE(std::holds_alternative<DeleteRefused>(requestDelete(outline("A"), "A")));

    const auto decision = requestDelete(p, "A");
    // ASSERT stops the test here, since std::get on another alternative would throw.
    ASSERT_TRUE(std::holds_alternative<DeleteConfirmation>(decision));
    const auto& confirmation = std::get<DeleteConfirmation>(decision);
    EXPECT_EQ(confirmation.nodeId, "A");
    // The callback receives the message wording and returns the text to show. Passing it through
    // unchanged gives the Japanese sentence; replacing it shows that the quoted title is added
    // outside the callback.
    const auto identity = [](std::string_view text) { return std::string(text); };
    EXPECT_EQ(deleteConfirmationMessage(confirmation, identity), "「A」とその子ノードを削除しますか?");
    EXPECT_EQ(deleteConfirmationMessage(confirmation, [](std::string_view) { return std::string(" and children?"); }),
              "「A」 and children?");
}

} // namespace
} // namespace nivora
