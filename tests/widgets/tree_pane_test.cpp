/*
 * Sends mouse, key, help and accessibility events to a real TreePane and checks both the rows it
 * shows and the project held by WorkspaceState. PaneRig builds the two from an outline text:
 * brackets hold the children, "-" marks a folded node and "!" a locked one. describe() writes the
 * project back in the same form, with "*" at the selected node, so a whole result can be compared
 * as one string. Undo is checked along the way, because selecting and filtering must leave no step
 * while edits must leave exactly one each. Positions are asked from the view when needed, since
 * folding, filtering and edits move the rows.
 */
#include "ui/shell/widgets/tree/tree_pane.h"

#include "tests/outline/outline_fixture.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/shell/widgets/tree/icon_picker.h"
#include "ui/shell/widgets/tree/project_heading.h"
#include "ui/shell/widgets/tree/tree_menu_panel.h"
#include "ui/shell/widgets/tree/tree_rows_model.h"

#include "tests/support/ui/widget_application.h"
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

QApplication& application()
{
    return nivora::testing::widgetApplication();
}

// The real pane in a window of its own, over the state owner, with a project written as an
// outline ("A(B),C": node ids are the titles).
struct PaneRig {
    explicit PaneRig(const std::string& tree) : owner(workspaceOf({outline(tree)}))
    {
        pane = new TreePane(owner.state, &window);
        pane->setPalette(lightPalette());
        window.resize(320, 700);
        pane->resize(320, 700);
        window.show();
        // This is an EXPECT because a fatal gtest assertion returns from its function with a value
        // expression, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    WorkspaceState& state() { return owner.state; }
    TreeRowsView* rows() const { return pane->rowsView(); }
    QWidget* viewport() const { return rows()->viewport(); }
    // The result of the lookup is dereferenced unchecked, so the id must exist in the active
    // project. The reference points into that project, so ask again after an edit instead of
    // keeping it.
    const OutlineNode& node(const std::string& id) const
    {
        const Project& p = owner.state.activeProject();
        return p.nodes[*indexOfNode(p.nodes, id)];
    }
    // The titles of the shown rows, with "-" after a folded node.
    std::string shownRows() const
    {
        std::string out;
        const TreeRowsModel& model = *pane->rowsModel();
        for (int r = 0; r < model.rowCount(); ++r) {
            const OutlineNode* n = model.nodeAt(r);
            if (!out.empty()) out += ',';
            out += n->title + (n->collapsed ? "-" : "");
        }
        return out;
    }
    // Gives a viewport position worked out from the present layout. The node must have a row, so
    // one that is folded away or filtered out cannot be used here.
    QPoint titleOf(const std::string& id) const { return rows()->geometryOf(row(id)).title.center(); }
    QPoint iconOf(const std::string& id) const { return rows()->geometryOf(row(id)).icon.center(); }
    int row(const std::string& id) const { return pane->rowsModel()->rowOf(id); }
    // The focus is given by a real click on the title, so the node gets selected too.
    void focusRow(const std::string& id)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, titleOf(id));
        ASSERT_EQ(rows()->currentIndex().row(), row(id));
    }

    // Declared first so that the application exists before the state and the window are
    // constructed. The window comes after the owner and is therefore destroyed before it, taking
    // the pane along while the state is still there.
    bool appReady = (application(), true);
    StateRig owner;
    QWidget window;
    TreePane* pane = nullptr;
};

// Sends the whole text as one key press, directly to the widget. The field sees a single change
// even for several characters, which the signal and undo counts below rely on, and an emoji needs
// no key of its own.
void typeText(QWidget* target, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST(TreePane, FilteringShowsTheMatchWithItsAncestorsUnfoldedAndClearingRestoresFolding)
{
    PaneRig rig("G-(P-(Target,Other),Aunt),Stranger");
    // G is folded, so neither P nor Aunt has a row, and Target lies two folded levels down.
    EXPECT_EQ(rig.shownRows(), "G-,Stranger");
    QSignalSpy sent(&rig.state(), &WorkspaceState::globalSearchNotified);
    rig.pane->searchField()->setFocus();
    typeText(rig.pane->searchField(), QStringLiteral(" TARG "));
    // The "-" stays because the filter leaves the stored folding alone: G and P keep their
    // collapsed flag and are only shown open. Other and Aunt match nothing and have no row.
    EXPECT_EQ(rig.shownRows(), "G-,P-,Target");
    EXPECT_TRUE(rig.pane->rowsModel()->index(0).data(TreeRowsModel::ExpandedRole).toBool());
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toString(), QStringLiteral(" TARG ")); // untrimmed

    rig.pane->searchField()->clear();
    EXPECT_EQ(rig.shownRows(), "G-,Stranger");
    EXPECT_FALSE(rig.state().canUndo());
}

TEST(TreePane, PressAndReleaseSelectsAndShortMovesDoNotDrag)
{
    PaneRig rig("A,B,C");
    const QPoint b = rig.titleOf("B");
    QTest::mousePress(rig.viewport(), Qt::LeftButton, {}, b);
    EXPECT_EQ(rig.state().selectedNode()->id, "B"); // at once, before the release
    // Four pixels are no more than an unsteady hand during a click, so the press must not turn
    // into a drag.
    QTest::mouseMove(rig.viewport(), b + QPoint(0, 4));
    EXPECT_FALSE(rig.rows()->dragActive());
    QTest::mouseRelease(rig.viewport(), Qt::LeftButton, {}, b + QPoint(0, 4));
    // The node is selected, but the order is as before and there is nothing to undo.
    EXPECT_EQ(describe(rig.state().activeProject()), "A,B*,C");
    EXPECT_FALSE(rig.state().canUndo());
}

TEST(TreePane, DraggingDropsByThePartOfTheTargetRow)
{
    // In the outlines expected afterwards, "*" stands at the dragged node, since the press that
    // starts the drag already selects it.
    struct Case {
        const char* tree;
        const char* dragged;
        const char* target;
        double fraction; // of the target row's height, from its top
        const char* after;
    };
    for (const Case& c : {
             Case{"A,B,C", "C", "A", 0.2, "C*,A,B"}, // upper quarter: before
             Case{"A,B,C", "A", "C", 0.9, "B,C,A*"}, // lower quarter: after
             Case{"A,B-(X),C", "C", "B", 0.5, "A,B(X,C*)"}, // middle: last child, unfolded
             Case{"A,B!,C", "A", "B", 0.5, "A*,B!,C"}, // a locked target refuses
         }) {
        PaneRig rig(c.tree);
        const QPoint from = rig.titleOf(c.dragged);
        const QRect target = rig.rows()->rowRect(c.target);
        // In a row 30 pixels high, a fraction of 0.2 would aim 6 pixels below its top and 0.9
        // would aim 27 below.
        const QPoint to(target.center().x(), target.top() + static_cast<int>(target.height() * c.fraction));
        QTest::mousePress(rig.viewport(), Qt::LeftButton, {}, from);
        // A small first move towards the target, up or down, comes before the jump, as with a real
        // pointer: C dragged onto A starts with -6.
        QTest::mouseMove(rig.viewport(), from + QPoint(0, to.y() > from.y() ? 6 : -6));
        QTest::mouseMove(rig.viewport(), to);
        EXPECT_TRUE(rig.rows()->dragActive()) << c.tree;
        ASSERT_TRUE(rig.rows()->dropTarget()) << c.tree; // the mark shows over a refusing row too
        // The drop happens at the release. For the locked target the project must come out
        // unchanged apart from the selection.
        QTest::mouseRelease(rig.viewport(), Qt::LeftButton, {}, to);
        EXPECT_FALSE(rig.rows()->dragActive());
        EXPECT_EQ(describe(rig.state().activeProject()), c.after) << c.tree << " " << c.dragged << " on " << c.target;
    }
}

TEST(TreePane, EscapeCancelsADragAndFilteringForbidsIt)
{
    PaneRig rig("A,B,C");
    const QPoint from = rig.titleOf("A");
    QTest::mousePress(rig.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rig.viewport(), rig.titleOf("C"));
    ASSERT_TRUE(rig.rows()->dragActive());
    QTest::keyClick(rig.rows(), Qt::Key_Escape);
    // The button is still down after Escape, so this release over C would drop A there if the drag
    // were still alive. An empty history shows that nothing moved.
    QTest::mouseRelease(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("C"));
    EXPECT_FALSE(rig.state().canUndo());

    rig.pane->searchField()->setText(QStringLiteral(" "));
    EXPECT_FALSE(rig.pane->rowsModel()->filtering()); // white space alone filters nothing
    // The text is added to the blank already in the field, and the filter now leaves a row for B.
    typeText(rig.pane->searchField(), QStringLiteral("b"));
    ASSERT_TRUE(rig.pane->rowsModel()->filtering());
    const QPoint b = rig.titleOf("B");
    QTest::mousePress(rig.viewport(), Qt::LeftButton, {}, b);
    EXPECT_EQ(rig.state().selectedNode()->id, "A"); // no selection at the press while filtering
    // The move goes sideways, so the pointer is still on row B when the button is released.
    QTest::mouseMove(rig.viewport(), b + QPoint(12, 0));
    EXPECT_FALSE(rig.rows()->dragActive());
    QTest::mouseRelease(rig.viewport(), Qt::LeftButton, {}, b + QPoint(12, 0));
    EXPECT_EQ(rig.state().selectedNode()->id, "B"); // still a click
}

TEST(TreePane, ALockedRowNeitherRenamesNorOpensThePicker)
{
    PaneRig rig("A!,B");
    QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("A"));
    EXPECT_TRUE(rig.rows()->renamingId().empty());
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("A"));
    EXPECT_TRUE(rig.pane->pickerNodeId().empty());
    EXPECT_FALSE(rig.pane->iconPicker()->isVisible());

    // The same gesture on an unlocked row does start a rename, which shows that the lock is what
    // stopped the first one.
    QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("B"));
    EXPECT_EQ(rig.rows()->renamingId(), "B");
}

TEST(TreePane, RenamingCommitsTrimmedOrUntitledAndEscapeChangesNothing)
{
    PaneRig rig("A,B");
    // The title given to an emptied name depends on the language, so it is fixed here to get
    // "Untitled".
    rig.owner.localisation.setLanguageSetting(QStringLiteral("en"));
    QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("A"));
    // The pointer is kept through all three renames of this test, so the view has to go on using
    // this one field.
    QLineEdit* field = rig.rows()->renameField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->height(), 23);
    EXPECT_EQ(field->selectedText(), QStringLiteral("A")); // all selected
    // With everything selected, Delete empties the field. The three blanks typed next trim to
    // nothing, which leads to the untitled name.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(rig.node("A").title, "Untitled");
    EXPECT_EQ(rig.state().activeProject().nodes.size(), 2u); // Enter did not reach the row

    QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("B"));
    // The old title is selected when the field opens, so typing replaces it, and Escape then drops
    // the new text.
    QTest::keyClicks(field, QStringLiteral("changed"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(rig.node("B").title, "B");
    EXPECT_TRUE(rig.rows()->renamingId().empty());
    EXPECT_TRUE(rig.state().canUndo()); // the one rename before
    rig.state().undoTreeEdit();
    // One undo empties the history, so the cancelled rename has added no step.
    EXPECT_FALSE(rig.state().canUndo());

    // F2 renames too; leaving the field commits.
    rig.focusRow("B");
    QTest::keyClick(rig.rows(), Qt::Key_F2);
    QTest::keyClicks(field, QStringLiteral(" Neu "));
    // Moving the focus away stands in for Enter: the text is stored, and trimmed as well.
    rig.pane->searchField()->setFocus();
    EXPECT_EQ(rig.node("B").title, "Neu");
}

TEST(TreePane, TheFreeIconFieldSetsTheIconAtEveryChange)
{
    PaneRig rig("A,B");
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("A"));
    ASSERT_EQ(rig.pane->pickerNodeId(), "A");
    IconPicker* picker = rig.pane->iconPicker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->width(), 218);
    QLineEdit* field = picker->freeField();
    field->setFocus();
    typeText(field, QStringLiteral("🎯"));
    EXPECT_EQ(rig.node("A").icon, std::optional<std::string>("🎯"));
    // The second text is appended to the first, and the icon takes the field's whole content. Each
    // change is an undo step of its own, so two undos lead back over the single symbol to no icon
    // at all.
    typeText(field, QStringLiteral("x"));
    EXPECT_EQ(rig.node("A").icon, std::optional<std::string>("🎯x"));
    rig.state().undoTreeEdit();
    EXPECT_EQ(rig.node("A").icon, std::optional<std::string>("🎯"));
    rig.state().undoTreeEdit();
    EXPECT_EQ(rig.node("A").icon, std::nullopt);

    // Another node's icon button moves the picker; its own closes it.
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("B"));
    EXPECT_EQ(rig.pane->pickerNodeId(), "B");
    // The index relies on the order of the picker's symbols, where button 10 sets this one.
    // Choosing a symbol also closes the picker.
    QTest::mouseClick(picker->symbolButton(10), Qt::LeftButton);
    EXPECT_EQ(rig.node("B").icon, std::optional<std::string>("🎯"));
    EXPECT_TRUE(rig.pane->pickerNodeId().empty());
    // The first of these clicks opens the picker for B and the second, on the same icon, closes
    // it.
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("B"));
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("B"));
    EXPECT_TRUE(rig.pane->pickerNodeId().empty());
    EXPECT_FALSE(picker->isVisible());
}

TEST(TreePane, KeysOnAFocusedRow)
{
    PaneRig rig("A!,B,C");
    rig.focusRow("A");
    QTest::keyClick(rig.rows(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), rig.rows()); // a locked row lets Tab move the focus
    EXPECT_EQ(describe(rig.state().activeProject()), "A*!,B,C");

    // Tab has just moved the focus away from the rows, so it has to be brought back before the
    // next key.
    rig.focusRow("A");
    QTest::keyClick(rig.rows(), Qt::Key_Return);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), 4u); // a sibling, also for a locked row
    // The new node is selected at once and stands at the top level like A, so it is a sibling and
    // not a child.
    EXPECT_EQ(rig.state().selectedNode()->parentId, std::nullopt);

    rig.focusRow("C");
    QTest::keyClick(rig.rows(), Qt::Key_Tab);
    EXPECT_EQ(rig.rows(), QApplication::focusWidget()); // consumed
    // Tab moves C into B, the sibling before it, and Shift+Tab below moves it out to the top level
    // again.
    EXPECT_EQ(rig.node("C").parentId, std::optional<std::string>("B"));
    QTest::keyClick(rig.rows(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(rig.node("C").parentId, std::nullopt);
    QTest::keyClick(rig.rows(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(rig.node("C").orderIndex, 1);
}

TEST(TreePane, UndoButtonFollowsTheHistory)
{
    PaneRig rig("A,B");
    QToolButton* undo = rig.pane->undoButton();
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(rig.pane->addButton(), Qt::LeftButton);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), 3u);
    ASSERT_TRUE(undo->isEnabled());
    // Adding a node is one step, so a single undo empties the history and turns the step into a
    // redo.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), 2u);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(rig.pane->redoButton()->isEnabled());
}

TEST(TreePane, RowButtonsFoldLockAndAdd)
{
    PaneRig rig("A(X),B");
    // Taken once for all three clicks. A is the first row, and folding removes only the row below
    // it, so the button positions stay valid.
    const RowGeometry a = rig.rows()->geometryOf(rig.row("A"));
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, a.fold.center());
    EXPECT_EQ(rig.shownRows(), "A-,B");
    EXPECT_FALSE(rig.state().canUndo()); // folding is no undo step
    QTest::mouseMove(rig.viewport(), a.title.center());
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, a.lock.center());
    EXPECT_TRUE(rig.node("A").locked);
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, a.add.center());
    // A stays folded although it has a new child, and the selected child carries the untitled name
    // in the default language.
    EXPECT_EQ(describe(rig.state().activeProject()), "A!-(X,無題*),B"); // a locked node still takes children
}

TEST(TreePane, ABodyEditDoesNotResetTheRows)
{
    PaneRig rig("A,B");
    // The three spies together show any rebuilding of rows. Both edits below must get by without
    // it, so rows are updated in place.
    QSignalSpy reset(rig.pane->rowsModel(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(rig.pane->rowsModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(rig.pane->rowsModel(), &QAbstractItemModel::rowsInserted);
    // The edit works on a copy and returns it as the next project. It adds a tag to B, which
    // leaves the tree itself as it was.
    rig.state().updateActiveProject([](const Project& p) -> std::optional<Project> {
        Project next = p;
        next.nodes[1].tags.push_back("tag");
        return next;
    });
    ASSERT_TRUE(rig.node("B").tags.size() == 1);
    // Renaming one node keeps the rows as well.
    rig.state().commitTreeEdit([](const Project& p) { return renameNode(p, "A", "A2"); });
    EXPECT_EQ(reset.count() + removed.count() + inserted.count(), 0);
    // The new title is shown, so keeping the rows does not mean leaving them out of date.
    EXPECT_EQ(rig.shownRows(), "A2,B");
}

TEST(TreePane, RightClickSelectsAndOpensTheNodeMenu)
{
    PaneRig rig("A!(X),B");
    const QPoint a = rig.titleOf("A");
    QTest::mousePress(rig.viewport(), Qt::RightButton, {}, a);
    // QTest's mouse press does not bring a context menu request with it, so one is sent by hand,
    // with the position in both viewport and screen coordinates.
    QContextMenuEvent request(QContextMenuEvent::Mouse, a, rig.viewport()->mapToGlobal(a));
    QApplication::sendEvent(rig.viewport(), &request);
    QTest::mouseRelease(rig.viewport(), Qt::RightButton, {}, a);
    EXPECT_EQ(rig.state().selectedNode()->id, "A");
    QMenu* menu = rig.rows()->contextMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_GE(menu->width(), 156);
    const QList<QAction*> entries = menu->actions();
    // The checks below pick entries by position, 0 for adding a node and 3 for deleting, so the
    // count is asserted first.
    ASSERT_EQ(entries.size(), 4);
    QStringList texts;
    for (QAction* entry : entries) texts << entry->text();
    EXPECT_EQ(texts.join('|'), QStringLiteral("ノードを追加|子ノードを追加|テンプレートに登録|このノードを削除"));
    EXPECT_FALSE(entries[3]->isEnabled()); // locked
    // The lock disables deleting but not this entry, which adds a sibling and leaves A and its
    // child untouched.
    entries[0]->trigger();
    EXPECT_EQ(describe(rig.state().activeProject()), "A!(X),無題*,B"); // right after the row
}

TEST(TreePane, HeadingRenamesTheProjectAndTheTreeMenuFoldsAsOneStep)
{
    PaneRig rig("A(X),B(Y)");
    // The answer has to be queued before the double click, because the prompt is answered while
    // the click is being handled.
    rig.owner.dialogs.promptAnswers.push_back(QStringLiteral("計画"));
    QTest::mouseDClick(rig.pane->heading()->nameLabel(), Qt::LeftButton);
    EXPECT_EQ(rig.state().activeProject().name, "計画");
    EXPECT_EQ(rig.pane->heading()->nameLabel()->text(), QStringLiteral("計画"));

    QTest::mouseClick(rig.pane->heading()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.pane->treeMenuOpen());
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.titleOf("B")); // stays open
    EXPECT_TRUE(rig.pane->treeMenuOpen());
    QTest::mouseClick(rig.pane->treeMenu()->collapseEntry(), Qt::LeftButton);
    EXPECT_FALSE(rig.pane->treeMenuOpen());
    EXPECT_EQ(rig.shownRows(), "A-,B-");
    // A single undo opens both A and B again. Folding from this menu is thus one step in the
    // history, unlike the fold button of a row, which leaves none.
    QTest::mouseClick(rig.pane->undoButton(), Qt::LeftButton);
    EXPECT_EQ(rig.shownRows(), "A,X,B,Y");
}

TEST(TreePane, SearchAndPickerSurviveATabSwitch)
{
    PaneRig rig("Alpha,Beta");
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("Beta"));
    ASSERT_TRUE(rig.pane->iconPicker()->isVisible());
    // Both titles contain an "a", so Beta keeps its row and the filter alone gives the picker no
    // cause to close.
    typeText(rig.pane->searchField(), QStringLiteral("a"));
    // The id is copied into a string, since another project is active by the time it is needed.
    const std::string first = rig.state().activeProject().id;

    rig.state().newProjectTab();
    // The search text belongs to the pane and not to a project, so the new tab is filtered by it
    // at once.
    EXPECT_EQ(rig.pane->searchField()->text(), QStringLiteral("a"));
    EXPECT_TRUE(rig.pane->rowsModel()->filtering());
    EXPECT_FALSE(rig.pane->iconPicker()->isVisible()); // its node is not in this project

    rig.state().activateProject(first);
    // The picker was only hidden in the other tab. The pane has to remember its node to bring it
    // back here.
    EXPECT_EQ(rig.pane->pickerNodeId(), "Beta");
    EXPECT_TRUE(rig.pane->iconPicker()->isVisible());
}

TEST(TreePane, RowToolTipsFollowTheRowState)
{
    PaneRig rig("A!,B");
    // Sends the help event itself instead of waiting for a hover, then reads the text of the one
    // tooltip Qt shows for the application.
    const auto tipAt = [&](const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, rig.viewport()->mapToGlobal(at));
        QApplication::sendEvent(rig.viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(rig.titleOf("B")), QStringLiteral("ドラッグしてノードを移動"));
    EXPECT_EQ(tipAt(rig.rows()->geometryOf(rig.row("A")).row.topLeft() + QPoint(150, 4)),
              QStringLiteral("ロック中：右側の編集はできません"));
    EXPECT_EQ(tipAt(rig.iconOf("B")), QStringLiteral("アイコンを変更"));
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.iconOf("B"));
    // While the picker is open, the title's tip asks for an icon instead of offering to drag.
    EXPECT_EQ(tipAt(rig.titleOf("B")), QStringLiteral("アイコンを選択してください"));
    typeText(rig.pane->searchField(), QStringLiteral("a"));
    // The search text leaves a row for A, where dragging is off while filtering, so the tip
    // explains that instead.
    EXPECT_EQ(tipAt(rig.titleOf("A")), QStringLiteral("検索中は並び替えできません"));
}

TEST(TreePane, RowsReadAsATreeWithNamedPressableButtons)
{
    PaneRig rig("A-(X),B!");
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(rig.rows());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    // X is folded away and counts as no child: the tree offers one accessible item for each shown
    // row, all at one level.
    ASSERT_EQ(tree->childCount(), 2);
    QAccessibleInterface* a = tree->child(0);
    QAccessibleInterface* b = tree->child(1);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("A"));
    EXPECT_EQ(a->role(), QAccessible::TreeItem);
    EXPECT_TRUE(a->state().collapsed);
    EXPECT_TRUE(a->state().selected);
    EXPECT_FALSE(b->state().expandable);
    EXPECT_TRUE(b->state().readOnly); // locked
    EXPECT_EQ(tree->indexOfChild(b), 1);

    QStringList names;
    // The order of these buttons is relied on below, where they are reached by index: 0 folds, 1
    // is the icon and 2 is the lock.
    for (int i = 0; i < a->childCount(); ++i) names << a->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names.join('|'), QStringLiteral("展開する|アイコンを変更|鍵をかける|子ノードを追加"));
    EXPECT_TRUE(b->child(1)->state().disabled); // the icon of a locked node

    a->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rig.shownRows(), "A,X,B");
    // The items are asked for again after unfolding, because the rows have moved: X is now child 1
    // and B has gone from child 1 to child 2.
    EXPECT_TRUE(tree->child(0)->state().expanded);
    // The fold button is named after what a press would do next, so its name changes with the
    // state.
    EXPECT_EQ(tree->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("折りたたむ"));
    tree->child(2)->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(rig.node("B").locked);
}

TEST(TreePane, RowIconsAreDrawnFromTheirTextAndFollowIt)
{
    // Icons are pictures kept per text: equal texts draw alike, and a changed icon is drawn anew.
    PaneRig rig("A,B,C,D");
    // D has no part in the comparisons, so it can take the selection and its background colour
    // away from the three rows that do.
    rig.state().selectNode("D"); // rows without a selected background
    const auto setIcon = [&](const std::string& id, const std::string& icon) {
        ASSERT_TRUE(rig.state().commitTreeEdit([&](const Project& p) { return setNodeIcon(p, id, icon); }));
    };
    setIcon("A", "W");
    setIcon("B", "W");
    setIcon("C", "i");
    // Parks the pointer in the far corner of the viewport, below the four rows, so that no hover
    // effect colours one of the compared boxes.
    QTest::mouseMove(rig.viewport(), QPoint(rig.viewport()->width() - 2, rig.viewport()->height() - 2));
    // Cuts a row's icon box out of a fresh grab. Geometry is in logical pixels and the image in
    // device pixels, so both corner and size are scaled: at a ratio of 2, a box 20 wide is 40 in
    // the image.
    const auto iconBox = [&](const std::string& id) {
        const QImage shot = rig.viewport()->grab().toImage();
        const QRect box = rig.rows()->geometryOf(rig.row(id)).icon;
        const qreal ratio = shot.devicePixelRatio();
        return shot.copy(QRect(box.topLeft() * ratio, box.size() * ratio));
    };
    const QImage a = iconBox("A");
    // Any pixel that differs from the top left one counts as ink. Without this check, two empty
    // boxes would pass as equal icons.
    bool inked = false;
    for (int y = 0; y < a.height() && !inked; ++y)
        for (int x = 0; x < a.width() && !inked; ++x) inked = a.pixel(x, y) != a.pixel(0, 0);
    EXPECT_TRUE(inked) << "the icon's text is drawn";
    EXPECT_EQ(a, iconBox("B"));
    EXPECT_NE(a, iconBox("C"));
    setIcon("A", "i");
    // A must now look like C, so the picture kept for its former text is no longer used for this
    // row.
    EXPECT_EQ(iconBox("A"), iconBox("C"));
}
