#include "ui/editor/editor_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace nivora {
namespace {

// Bodies are told apart by a number; the history never looks inside them.
Body bodyNo(int number)
{
    return makeBody(boost::json::value(number));
}
int numberOf(const Body& body)
{
    return int(body->as_int64());
}
EditorSelection caret(int position)
{
    return EditorSelection{position, position};
}

// Drives a history with an injected clock: every change i turns body i-1 into body i.
class EditorHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { history.reset(bodies[0], caret(0)); }

    void change(qint64 atMillis, EditorSelection before = {}, EditorSelection after = {})
    {
        bodies.push_back(bodyNo(int(bodies.size())));
        history.record(bodies.back(), before, after, atMillis);
    }

    EditorHistory history;
    std::vector<Body> bodies{bodyNo(0)};
};

TEST_F(EditorHistoryTest, KeepsTheNewestHundredStepsOfSpacedChanges)
{
    for (int i = 1; i <= 101; ++i) change(i * 600);
    EXPECT_EQ(history.undoDepth(), EditorHistory::maxSteps);

    int undos = 0;
    std::optional<HistoryEntry> last;
    while (auto entry = history.undo()) {
        last = entry;
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    // The step out of body 0 was dropped, so the oldest content that comes back is body 1.
    ASSERT_TRUE(last);
    EXPECT_EQ(numberOf(last->body), 1);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.redoDepth(), 100);
}

TEST_F(EditorHistoryTest, QuickChangesFormOneStepMeasuredFromThePreviousChange)
{
    // Ten changes 100 ms apart span 900 ms but each is close to the one before it.
    for (int i = 0; i < 10; ++i) change(1000 + i * 100, caret(i), caret(i + 1));
    EXPECT_EQ(history.undoDepth(), 1);

    auto undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(numberOf(undone->body), 0);
    EXPECT_EQ(undone->selection, caret(0)); // the oldest selection of the group
    EXPECT_FALSE(history.canUndo());

    auto redone = history.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(numberOf(redone->body), 10);
    EXPECT_EQ(redone->selection, caret(10)); // the newest selection of the group
}

TEST_F(EditorHistoryTest, GroupingBoundary)
{
    struct Case {
        const char* name;
        qint64 gap;
        int steps;
    };
    const Case cases[] = {
        {"just inside", 499, 1},
        {"at the limit", 500, 2},
        {"same instant", 0, 1},
        {"clock went back", -1, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EditorHistory fresh;
        fresh.reset(bodyNo(0), {});
        fresh.record(bodyNo(1), {}, {}, 10'000);
        fresh.record(bodyNo(2), {}, {}, 10'000 + row.gap);
        EXPECT_EQ(fresh.undoDepth(), row.steps);
    }
}

TEST_F(EditorHistoryTest, FirstChangeAfterResetIsAStepWhateverTheClock)
{
    change(0);
    EXPECT_EQ(history.undoDepth(), 1);
    EXPECT_EQ(numberOf(history.undo()->body), 0);
}

TEST_F(EditorHistoryTest, UndoAndRedoWalkTheStepsWithTheirSelections)
{
    change(1000, EditorSelection{0, 3}, caret(5));
    change(2000, caret(7), EditorSelection{9, 2});
    change(3000, caret(1), caret(4));

    struct Move {
        bool undo;
        int body;
        EditorSelection selection;
    };
    const Move moves[] = {
        {true, 2, caret(1)},
        {true, 1, caret(7)},
        {true, 0, EditorSelection{0, 3}},
        {false, 1, caret(5)},
        {false, 2, EditorSelection{9, 2}},
        {true, 1, caret(7)},
        {false, 2, EditorSelection{9, 2}},
        {false, 3, caret(4)},
    };
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(i);
        const auto entry = moves[i].undo ? history.undo() : history.redo();
        ASSERT_TRUE(entry);
        EXPECT_EQ(numberOf(entry->body), moves[i].body);
        EXPECT_EQ(entry->selection, moves[i].selection);
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoDepth(), 3);
}

TEST_F(EditorHistoryTest, ChangeAfterUndoStartsANewStepAndClearsRedo)
{
    change(1000);
    change(2000);
    history.undo();
    ASSERT_TRUE(history.canRedo());

    // 100 ms after the undone change: still a step of its own, not part of the undone one.
    change(2100);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.undoDepth(), 2);

    EXPECT_EQ(numberOf(history.undo()->body), 1); // the content the new change started from
    EXPECT_EQ(numberOf(history.undo()->body), 0);
}

TEST_F(EditorHistoryTest, ChangeRightAfterRedoStartsANewStep)
{
    change(1000);
    history.undo();
    history.redo();
    change(1100);
    EXPECT_EQ(history.undoDepth(), 2);
    EXPECT_EQ(numberOf(history.undo()->body), 1);
}

TEST_F(EditorHistoryTest, ReloadAfterClosedGroupIsItsOwnStep)
{
    change(1000);
    history.closeGroup();
    change(1050); // the reloaded content
    EXPECT_EQ(history.undoDepth(), 2);
    EXPECT_EQ(numberOf(history.undo()->body), 1); // what was shown before the reload

    // Later quick typing groups again.
    history.redo();
    change(1100);
    change(1200);
    EXPECT_EQ(history.undoDepth(), 3);
}

TEST_F(EditorHistoryTest, NothingToMoveLeavesTheHistoryAlone)
{
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());
    change(1000);
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.undoDepth(), 1);
    EXPECT_EQ(history.redoDepth(), 0);
}

TEST_F(EditorHistoryTest, SharesBodiesInsteadOfCopyingThem)
{
    change(1000);
    change(2000);
    EXPECT_EQ(history.undo()->body, bodies[1]);
    EXPECT_EQ(history.undo()->body, bodies[0]);
    EXPECT_EQ(history.redo()->body, bodies[1]);
}

TEST_F(EditorHistoryTest, ResetForgetsBothDirections)
{
    change(1000);
    change(2000);
    history.undo();
    history.reset(bodyNo(42), caret(3));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    history.record(bodyNo(43), caret(3), caret(4), 2100);
    const auto entry = history.undo();
    ASSERT_TRUE(entry);
    EXPECT_EQ(numberOf(entry->body), 42);
    EXPECT_EQ(entry->selection, caret(3));
}

} // namespace
} // namespace nivora
