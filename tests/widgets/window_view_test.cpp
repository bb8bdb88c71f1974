/*
 * Drives the main window with simulated mouse and key events, then checks both the workspace state
 * and what the widgets show. Each test builds a WindowRig, which joins the real view and key
 * handler to fake host calls, scripted dialogs and a colour preference the test can set. A click
 * or key goes through the view into the state or the flows, and the result is read back from the
 * project, the prompt, the status line or the recorded host calls. Host calls and timers move on
 * when a test answers or advances them, so the steps of an asynchronous flow have to be written in
 * order.
 */
#include "ui/shell/widgets/window/window_view.h"

#include "host/record_json.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/ui/fake_color_scheme_source.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/shell/widgets/note/note_pane.h"
#include "ui/model/node_factory.h"
#include "ui/outline/tree_operations.h"
#include "ui/shell/widgets/tree/tree_pane.h"
#include "ui/shell/widgets/menus/header_menu.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/widgets/menus/settings_menu.h"
#include "ui/shell/widgets/menus/window_menus.h"
#include "ui/shell/widgets/prompt/prompt_overlay.h"
#include "ui/shell/widgets/search/results_model.h"
#include "ui/shell/widgets/search/results_panel.h"
#include "ui/shell/widgets/search/results_table.h"
#include "ui/shell/widgets/window/pane_divider.h"
#include "ui/shell/widgets/window/status_line.h"
#include "ui/shell/widgets/window/tab_strip.h"
#include "ui/shell/widgets/window/window_keys.h"
#include "ui/starter/startup_workspace.h"

#include "tests/support/ui/widget_application.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include "ui/images/widgets/modal_layer.h"
#include <QToolButton>
#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Qt needs a QApplication before the first QWidget is constructed. The rig therefore calls this
// while initialising its first member.
QApplication& application()
{
    return nivora::testing::widgetApplication();
}

// The id is set after the sample is built, so node ids such as "a-root" and "b-root" come from the
// sample itself and do not follow the id passed here. Projects are clean unless the caller asks
// for a dirty one.
Project sample(const std::string& id, bool dirty = false)
{
    Project p = test::sampleProject("計画");
    p.id = id;
    p.dirty = dirty;
    return p;
}

// The real view and key handler over the fake host, scripted dialogs and a settable system
// colour preference.
struct WindowRig {
    // The rig must stay where it was built: the handler set below captures its address, and the
    // view and key handler are wired to its members.
    explicit WindowRig(std::vector<Project> projects) : flows(std::move(projects))
    {
        // The window owns the view once it is the central widget, so the rig never deletes it.
        view = new WindowView({flows.state, flows.flows, flows.host, flows.dialogs, scheme, QLocale::c()}, &window);
        window.setCentralWidget(view);
        installWindowMenus(*view, flows.state, flows.flows, flows.owner.settings);
        // Flows raise questions by changing their own state. This handler is what makes the
        // overlay follow, so without it the tests that look for a prompt would find none after a
        // click.
        flows.flows.setChangedHandler([this] { view->syncPrompts(); });
        keys = std::make_unique<WindowKeys>(&window, view);
        // A fixed size keeps the layout roomy enough for the tests that measure columns and drag
        // the divider.
        window.resize(1200, 760);
        window.show();
        // Visibility, focus and grabbed pixels depend on a window that is really on screen. EXPECT
        // is used because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    WorkspaceState& state() { return flows.state; }
    QPoint tabCentre(std::size_t i) const
    {
        return view->tabStrip()->tabs().at(i).rect.center() + view->tabStrip()->tabsOrigin();
    }
    QWidget* tabRow() const { return view->tabStrip()->widget(); }
    void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QTest::keyPress(target, static_cast<Qt::Key>(key), modifiers);
        (void)text;
    }

    // Members are initialised in declaration order, so this has to stay first: the comma
    // expression creates the application before the QMainWindow below is constructed. The value
    // itself carries no information.
    bool appReady = (application(), true);
    WorkflowRig flows;
    testing_support::FakeColorSchemeSource scheme;
    // Declared after flows and scheme so that it is destroyed before them. The view goes with it
    // while the state and colour source it was given still exist.
    QMainWindow window;
    WindowView* view = nullptr;
    // Last member, so it is destroyed first, while the window and view it was given are still
    // alive.
    std::unique_ptr<WindowKeys> keys;
};

QAbstractButton* buttonNamed(QWidget* root, const QString& text)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == text) return button;
    return nullptr;
}

} // namespace

// Covers the close rectangle, which is empty for a single tab, and the choice of the next active
// tab after a close.
TEST(WindowView, TabsShowCloseOnlyWithTwoAndClosingTheActiveOneActivatesTheFirst)
{
    WindowRig rig({sample("a")});
    ASSERT_EQ(rig.view->tabStrip()->tabs().size(), 1u);
    EXPECT_TRUE(rig.view->tabStrip()->tabs()[0].close.isEmpty());

    QTest::mouseClick(rig.view->tabStrip()->plusButton(), Qt::LeftButton);
    QTest::mouseClick(rig.view->tabStrip()->plusButton(), Qt::LeftButton);
    const auto& tabs = rig.view->tabStrip()->tabs();
    ASSERT_EQ(tabs.size(), 3u);
    for (const TabGeometry& tab : tabs) EXPECT_FALSE(tab.close.isEmpty());
    // New tabs are blank, unsaved projects; save them from prompts by making them clean.
    for (std::size_t i = 1; i < 3; ++i) {
        Project clean = rig.state().workspace().projects[i];
        clean.dirty = false;
        rig.state().replaceProject(clean);
    }
    // Each plus click activates the tab it adds, so the last of the three is active here.
    ASSERT_EQ(rig.state().activeProject().id, rig.state().workspace().projects[2].id);
    const std::string middle = rig.state().workspace().projects[1].id;
    // The strip is asked for its tabs again before each click, so the position belongs to the
    // layout after the previous change.
    QTest::mouseClick(rig.tabRow(), Qt::LeftButton, {}, rig.view->tabStrip()->tabs()[1].rect.center());
    EXPECT_EQ(rig.state().activeProject().id, middle);
    QTest::mouseClick(rig.tabRow(), Qt::LeftButton, {}, rig.view->tabStrip()->tabs()[1].close.center());
    ASSERT_EQ(rig.state().workspace().projects.size(), 2u);
    // Closing the middle of three leaves "a" and the last tab. The last tab slides into the freed
    // slot, yet "a" at the front becomes active.
    EXPECT_EQ(rig.state().activeProject().id, "a");
}

// Two projects are needed, since a lone tab has no close rectangle to click. The prompt's third
// button is the cancel, and it must leave both projects open.
TEST(WindowView, ADirtyTabAsksBeforeClosingAndCancelKeepsIt)
{
    WindowRig rig({sample("a", true), sample("b")});
    QTest::mouseClick(rig.tabRow(), Qt::LeftButton, {}, rig.view->tabStrip()->tabs()[0].close.center());
    ASSERT_TRUE(rig.view->prompt()->isShowing());
    const auto buttons = rig.view->prompt()->buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->text(), QStringLiteral("キャンセル"));
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_FALSE(rig.view->prompt()->isShowing());
    EXPECT_EQ(rig.state().workspace().projects.size(), 2u);
}

TEST(WindowView, CtrlZUndoesTheTreeOnlyOutsideTextFields)
{
    WindowRig rig({sample("a")});
    const std::size_t before = rig.state().activeProject().nodes.size();
    // Commits one undoable step that adds a node, so the node count shows whether a later Ctrl+Z
    // reached the tree.
    ASSERT_TRUE(rig.state().commitTreeEdit([](const Project& p) { return addNode(p, std::nullopt); }));

    QLineEdit* search = rig.view->treePane()->searchField();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ab"));
    // The window's key handler sees this press too and has to leave it to the field. If it did
    // not, the node count below would fall back to its old value.
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), before + 1);
    EXPECT_TRUE(search->text().isEmpty()); // the field undid its own typing

    QListView* rows = rig.view->treePane()->rowsView();
    rows->setFocus();
    // With focus on the rows, the same key undoes the tree edit, and Ctrl+Y then redoes it: before
    // + 1, before, before + 1.
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), before);
    QTest::keyClick(rows, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), before + 1);
}

TEST(WindowView, ALayerMarkedModalKeepsTheWindowsShortcutsFromTheProject)
{
    // As the print preview, which comes from a library loaded at run time, marks itself.
    WindowRig rig({sample("a")});
    // Gives undo something to take back. Without this step the node count would stay the same even
    // if the shortcut got through.
    ASSERT_TRUE(rig.state().commitTreeEdit([](const Project& p) { return addNode(p, std::nullopt); }));
    const std::size_t nodes = rig.state().activeProject().nodes.size();
    auto* layer = new QWidget(rig.view);
    // The property alone marks the layer. It is a plain QWidget, so the key handler cannot be
    // relying on a particular class.
    layer->setProperty(kModalLayerProperty, true);
    auto* inside = new QPushButton(QStringLiteral("inside"), layer);
    layer->setGeometry(rig.view->rect());
    // A child added to a window that is already shown stays hidden until it is shown explicitly,
    // and a hidden layer does not block the shortcuts.
    layer->show();
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), nodes);
    // Hidden, it lets them through again.
    layer->hide();
    QListView* rows = rig.view->treePane()->rowsView();
    rows->setFocus();
    // This undoes the node committed at the start, which the blocked press left in place, hence
    // one fewer.
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.state().activeProject().nodes.size(), nodes - 1);
}

TEST(WindowView, ZoomKeysStepClampAndReset)
{
    WindowRig rig({sample("a")});
    QWidget* rows = rig.view->treePane()->rowsView();
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(rig.state().workspace().zoom, 110);
    // Plus is a shifted key on many layouts, so it arrives with Shift held, while Equal above came
    // without it. Both must zoom in. Thirty steps of 10 from 110 would reach 410, so the result
    // has to be the upper limit.
    for (int i = 0; i < 30; ++i) QTest::keyClick(rows, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rig.state().workspace().zoom, 300);
    // Forty steps of 10 down from 300 would go below zero, which shows the lower limit of 25.
    for (int i = 0; i < 40; ++i) QTest::keyClick(rows, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(rig.state().workspace().zoom, 25);
    QTest::keyClick(rows, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(rig.state().workspace().zoom, 100);
    // Inside a text field as well.
    rig.view->treePane()->searchField()->setFocus();
    QTest::keyClick(rig.view->treePane()->searchField(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(rig.state().workspace().zoom, 90);
    EXPECT_EQ(rig.view->header()->menuButton(HeaderMenuKind::Zoom)->text(), QStringLiteral("90%"));
}

// Shift turns the period and comma keys into Greater and Less on common layouts, so those are the
// key codes sent. Folding applies to leaf nodes too.
TEST(WindowView, CtrlShiftPeriodFoldsEveryNodeWithoutAnUndoStep)
{
    WindowRig rig({sample("a")});
    QWidget* rows = rig.view->treePane()->rowsView();
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Greater, Qt::ControlModifier | Qt::ShiftModifier);
    for (const OutlineNode& node : rig.state().activeProject().nodes) EXPECT_TRUE(node.collapsed) << node.title;
    // Folding is stored with the project and so marks it dirty, but it must not add a step that
    // Ctrl+Z would spend on it.
    EXPECT_FALSE(rig.state().canUndo());
    EXPECT_TRUE(rig.state().activeProject().dirty);
    QTest::keyClick(rows, Qt::Key_Less, Qt::ControlModifier | Qt::ShiftModifier);
    for (const OutlineNode& node : rig.state().activeProject().nodes) EXPECT_FALSE(node.collapsed) << node.title;
}

TEST(WindowView, CtrlSSavesFromEveryFocusPlace)
{
    WindowRig rig({sample("a", true)});
    // One scripted answer per focus place. An empty optional gives no path, so the project still
    // has no file and the next press has to ask again. The list runs empty only if all three
    // presses reached the dialog.
    rig.flows.dialogs.saveAnswers = {std::nullopt, std::nullopt, std::nullopt};
    for (QWidget* focus : {static_cast<QWidget*>(rig.view->treePane()->searchField()),
                           static_cast<QWidget*>(rig.view->treePane()->rowsView()), rig.view->noteColumn()}) {
        focus->setFocus();
        // A container may pass focus on to a child, so the key goes to the widget that really
        // holds it. If no widget has focus, the requested one is used.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Each press opened the save dialog of a project without a file.
    EXPECT_TRUE(rig.flows.dialogs.saveAnswers.empty());
}

TEST(WindowView, TheDividerClampsItsDrag)
{
    WindowRig rig({sample("a")});
    PaneDivider* divider = rig.view->divider();
    const QPoint middle(2, divider->height() / 2);
    // The button stays down for both moves, so a single drag runs past both limits. The state is
    // checked before the release, which shows that the width is updated while dragging.
    QTest::mousePress(divider, Qt::LeftButton, {}, middle);
    QTest::mouseMove(divider, middle + QPoint(-400, 0));
    EXPECT_EQ(rig.state().workspace().paneWidth, 220);
    QTest::mouseMove(divider, middle + QPoint(900, 0));
    EXPECT_EQ(rig.state().workspace().paneWidth, 520);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, middle + QPoint(900, 0));
    // The state holding 520 is not enough: the tree pane on screen must have taken that width as
    // well.
    EXPECT_EQ(rig.view->treePane()->width(), 520);
}

// One key press has two effects inside the note: the window's save runs and the editor still
// strikes the selected text.
TEST(WindowView, CtrlShiftSInTheNoteSavesAndStrikesBoth)
{
    Project blank = createBlankProject();
    blank.id = "blank";
    WindowRig rig({blank});
    rig.flows.dialogs.saveAnswers = {std::nullopt};
    NotePane* note = rig.view->notePane();
    ASSERT_TRUE(note);
    note->body()->setFocus();
    QTest::keyClicks(note->body(), "word");
    // The strike needs a selection to act on, so the typed word is selected first.
    QTest::keyClick(note->body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(note->body(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rig.flows.dialogs.saveAnswers.empty()); // the save asked for a file
    // Read from the project rather than the widget, so the edit must have reached the state. The
    // typed text is "word", so a match for "strike" can come only from the mark.
    const std::string body = boost::json::serialize(rig.state().selectedNode()->bodyValue());
    EXPECT_NE(body.find("strike"), std::string::npos) << body;
}

// An empty note has no characters but still counts as one line, hence 0/0 beside 1/1.
TEST(WindowView, TheStatusLineCountsAnEmptyNote)
{
    Project blank = createBlankProject();
    blank.id = "blank";
    WindowRig rig({blank});
    const QString note = rig.view->statusLine()->itemText(1);
    EXPECT_EQ(note, QStringLiteral("ノート: 0/0 文字 · 1/1 行"));
    EXPECT_EQ(rig.view->statusLine()->itemText(0), QStringLiteral("1 ノード"));
    EXPECT_EQ(rig.view->statusLine()->itemText(3), QStringLiteral("保存先: 未保存"));
}

TEST(WindowView, TypingInTheNoteUpdatesTheStatusLineAndEachSelectedNodeGetsAFreshPane)
{
    Project blank = createBlankProject();
    blank.id = "blank";
    const OutlineNode second = createNode("二つ目");
    blank.nodes.push_back(second);
    WindowRig rig({blank});
    NotePane* first = rig.view->notePane();
    ASSERT_TRUE(first);
    first->body()->setFocus();
    QTest::keyClicks(first->body(), "abc");
    QTest::keyClick(first->body(), Qt::Key_Return);
    QTest::keyClicks(first->body(), "d");
    // "abc", Return and "d" make four characters on two lines: the line break itself is not
    // counted as a character.
    EXPECT_EQ(rig.view->statusLine()->itemText(1), QStringLiteral("ノート: 4/4 文字 · 2/2 行"));

    rig.state().selectNode(second.id);
    // The pane is fetched again after each selection, because selecting a node replaces it. The
    // earlier pointer is used only for comparison.
    NotePane* other = rig.view->notePane();
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->nodeId(), second.id);
    rig.state().selectNode(blank.nodes.front().id);
    NotePane* again = rig.view->notePane();
    // This pane was built after the switch back, so its text can come only from what the typing
    // stored in the node.
    EXPECT_EQ(again->body()->toPlainText(), QStringLiteral("abc\nd"));
    // The new pane starts its own history: nothing of the earlier typing to undo.
    again->body()->setFocus();
    QTest::keyClick(again->body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(again->body()->toPlainText(), QStringLiteral("abc\nd"));
}

TEST(WindowView, DarkModeRepaintsAndFollowsTheSystemLive)
{
    WindowRig rig({sample("a")});
    // Samples one pixel near the header's corner, where the plain background is expected rather
    // than a label or button.
    const auto headerPixel = [&] { return rig.view->header()->grab().toImage().pixelColor(4, 4); };
    EXPECT_EQ(headerPixel(), lightPalette().chrome);
    rig.state().setColorMode("dark");
    EXPECT_EQ(headerPixel(), darkPalette().chrome);
    rig.state().setColorMode("system");
    EXPECT_EQ(headerPixel(), lightPalette().chrome);
    // The mode is still "system", so a change in the preference must repaint the window with no
    // further call on the state.
    rig.scheme.setPrefersDark(true);
    EXPECT_EQ(headerPixel(), darkPalette().chrome);
    rig.state().setColorMode("light");
    // The preference is already dark, so it is switched off first to make the next call a real
    // change. A fixed "light" must ignore both.
    rig.scheme.setPrefersDark(false);
    rig.scheme.setPrefersDark(true);
    EXPECT_EQ(headerPixel(), lightPalette().chrome);
}

// A colour choice closes the menu, while a change in the tab width selector leaves it open for
// further settings.
TEST(WindowView, ChoosingDarkClosesTheSettingsMenuAndDarkensTheWindowATabWidthDoesNot)
{
    WindowRig rig({sample("a")});
    QToolButton* gear = rig.view->header()->menuButton(HeaderMenuKind::Settings);
    QTest::mouseClick(gear, Qt::LeftButton);
    auto* settings = static_cast<SettingsMenu*>(rig.view->menu(HeaderMenuKind::Settings));
    ASSERT_TRUE(settings->isVisible());
    MenuEntry* dark = nullptr;
    // Entries are found by their Japanese label, so this lookup depends on the rig starting in
    // that language.
    for (MenuEntry* entry : settings->findChildren<MenuEntry*>())
        if (entry->text() == QStringLiteral("ダーク")) dark = entry;
    ASSERT_NE(dark, nullptr);
    QTest::mouseClick(dark, Qt::LeftButton, {}, dark->rect().center());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(rig.view->header()->grab().toImage().pixelColor(4, 4), darkPalette().chrome);
    EXPECT_EQ(rig.view->statusLine()->grab().toImage().pixelColor(4, 10), darkPalette().panel);

    QTest::mouseClick(gear, Qt::LeftButton);
    ASSERT_TRUE(settings->isVisible());
    QComboBox* widths = settings->tabWidthSelector();
    widths->setFocus();
    // Down on the closed selector moves to the next entry without opening its list. The new width
    // must be in the settings straight away.
    QTest::keyClick(widths, Qt::Key_Down);
    EXPECT_EQ(rig.flows.owner.settings.tabWidth(), 10);
    EXPECT_TRUE(settings->isVisible());
    // The gear closes it again.
    QTest::mouseClick(gear, Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
}

// The window is already built when the language changes, so these checks show that existing
// widgets are relabelled in place.
TEST(WindowView, ALanguageChangeRelabelsHeaderAndStatusLine)
{
    WindowRig rig({sample("a")});
    EXPECT_EQ(rig.view->header()->newButton()->toolTip(), QStringLiteral("新規"));
    rig.flows.owner.localisation.setLanguageSetting(QStringLiteral("en"));
    EXPECT_EQ(rig.view->header()->newButton()->toolTip(), QStringLiteral("New"));
    QStringList saveEntries;
    // The save menu has not been opened, so its entries must be relabelled without waiting for it
    // to be shown.
    for (MenuEntry* entry : rig.view->menu(HeaderMenuKind::Save)->findChildren<MenuEntry*>())
        saveEntries << entry->text();
    EXPECT_FALSE(saveEntries.contains(QStringLiteral("上書き保存"))) << saveEntries.join(',').toStdString();
    EXPECT_FALSE(rig.view->statusLine()->itemText(5).contains(QStringLiteral("保存")));
    // The sample has four nodes, so the plural is expected. Either capitalisation is accepted.
    EXPECT_TRUE(rig.view->statusLine()->itemText(0).endsWith(QStringLiteral("nodes"))
                || rig.view->statusLine()->itemText(0).endsWith(QStringLiteral("Nodes")))
        << rig.view->statusLine()->itemText(0).toStdString();
}

TEST(WindowView, ASearchHitClickSelectsTheNodeAndHandsTheTextOver)
{
    WindowRig rig({sample("a")});
    // Connected before any typing, because a spy records only the signals sent after it is
    // created.
    QSignalSpy handed(&rig.state(), &WorkspaceState::editorSearchNotified);
    QLineEdit* search = rig.view->treePane()->searchField();
    search->setFocus();
    // Typed key by key, as an input method would deliver the Japanese text.
    for (const QString& piece :
         {QStringLiteral(" "), QStringLiteral("仕"), QStringLiteral("様"), QStringLiteral(" ")}) {
        // The event carries text and no key code, so the field inserts the characters as given.
        // The pieces add up to the word with a space on each side.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, piece);
        QApplication::sendEvent(search, &press);
    }
    auto* panel = static_cast<SearchResultsPanel*>(rig.view->searchResults());
    ASSERT_TRUE(panel->isVisible());
    // Lets pending layout work run, so the column positions below are the ones with the results
    // showing.
    QCoreApplication::processEvents();
    // The work area gives the results their column.
    EXPECT_LE(rig.view->noteColumn()->geometry().right(), rig.view->width() - 300);
    // Only a tag matches: the snippet is the start of the note, without a leading "…".
    ASSERT_EQ(panel->model().rowCount(), 1);
    EXPECT_EQ(panel->model().index(0, 1).data().toString(), QStringLiteral("はじめにの本文"));
    const int last = 0;
    const std::string target = panel->model().nodeIdAt(last);
    QTableView* table = panel->table();
    // The row must be inside the viewport for its rectangle to be clickable. The click goes to the
    // viewport because item views take mouse input there.
    table->scrollTo(panel->model().index(last, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(panel->model().index(last, 0)).center());
    EXPECT_EQ(rig.state().selectedNode()->id, target);
    ASSERT_GE(handed.count(), 1);
    // The query is handed over with its outer spaces intact, although the search found its hit
    // with them present.
    EXPECT_EQ(handed.last().at(0).toString(), QStringLiteral(" 仕様 "));

    search->clear();
    EXPECT_FALSE(panel->isVisible());
}

// Follows one draft from the closing window to the next start, using the recorded host call as the
// storage in between.
TEST(WindowView, ClosingWithUnsavedWorkStashesSilentlyAndTheNextStartBringsItBack)
{
    WindowRig rig({sample("a", true), sample("b")});
    // The close is refused at first, because the window has to live until the host confirms the
    // stash. Once it is confirmed, the window is destroyed from a timer, so the fake clock must be
    // advanced before the count changes.
    EXPECT_EQ(rig.flows.flows.handleCloseRequest(), CloseDecision::Veto);
    ASSERT_TRUE(rig.flows.calls.answerOk("save_exit_drafts"));
    rig.flows.timers.advance(0);
    EXPECT_EQ(rig.flows.destroyCalls, 1);
    EXPECT_FALSE(rig.view->prompt()->isShowing());
    const auto stashed = rig.flows.calls.callsOf("save_exit_drafts");
    ASSERT_EQ(stashed.size(), 1u);

    // The next start: the host answers with what was stashed.
    StateRig next(workspaceOf({sample("z")}));
    std::optional<Workspace> settled;
    (void)startWorkspace(
        next.store,
        [&](HostDone<std::vector<Project>> done) {
            std::vector<Project> drafts;
            // Drafts are parsed from the arguments the first window sent, so writing and reading
            // the JSON are both exercised.
            for (const auto& p : stashed[0]->arguments.at("projects").as_array()) drafts.push_back(*projectFromJson(p));
            done(std::move(drafts));
        },
        [&](Workspace w) { settled = std::move(w); });
    ASSERT_TRUE(settled);
    // "b" had no unsaved changes and was not stashed, so "a" comes back alone, still marked dirty.
    ASSERT_EQ(settled->projects.size(), 1u);
    EXPECT_EQ(settled->projects[0].id, "a");
    EXPECT_TRUE(settled->projects[0].dirty);
}

// Each case has its own scope, so the first window is gone before the second is built.
TEST(WindowView, TheClosePromptAppearsWhenTheStashFailsOrIsTooLarge)
{
    {
        WindowRig rig({sample("a", true)});
        EXPECT_EQ(rig.flows.flows.handleCloseRequest(), CloseDecision::Veto);
        // The host refuses the stash, so the flow falls back to asking the user.
        ASSERT_TRUE(rig.flows.calls.fail("save_exit_drafts", "disk"));
        ASSERT_TRUE(rig.view->prompt()->isShowing());
        EXPECT_EQ(rig.view->prompt()->buttons().at(0)->text(), QStringLiteral("上書き保存して終了"));
    }
    {
        std::vector<Project> many;
        // With 21 dirty projects the stash is not even attempted: the prompt shows at once and no
        // host call is recorded.
        for (int i = 0; i < 21; ++i) many.push_back(sample("p" + std::to_string(i), true));
        WindowRig rig(many);
        EXPECT_EQ(rig.flows.flows.handleCloseRequest(), CloseDecision::Veto);
        ASSERT_TRUE(rig.view->prompt()->isShowing());
        EXPECT_TRUE(rig.flows.calls.callsOf("save_exit_drafts").empty());
        // "戻る" keeps the window.
        QTest::mouseClick(rig.view->prompt()->buttons().at(2), Qt::LeftButton);
        EXPECT_FALSE(rig.view->prompt()->isShowing());
        EXPECT_EQ(rig.flows.destroyCalls, 0);
    }
}

// Runs the deletion twice, cancelled and then confirmed, to show that a cancel changes neither the
// nodes nor the dirty flag.
TEST(WindowView, DeletingANodeWithChildrenAsksInThePrompt)
{
    WindowRig rig({sample("a")});
    // This node has children, which is what makes the click ask instead of deleting at once.
    rig.state().selectNode("a-root");
    QToolButton* remove = rig.view->treePane()->deleteButton();
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(rig.view->prompt()->isShowing());
    const QStringList texts = [&] {
        QStringList found;
        for (QLabel* label : rig.view->prompt()->card()->findChildren<QLabel*>()) found << label->text();
        return found;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("子ノードが残っています"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("「はじめに」とその子ノードを削除しますか?")))
        << texts.join('|').toStdString();
    QList<QAbstractButton*> buttons = rig.view->prompt()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("削除する"));
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_FALSE(rig.view->prompt()->isShowing());
    EXPECT_EQ(rig.state().activeProject().nodes.size(), 4u);
    EXPECT_FALSE(rig.state().activeProject().dirty);

    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(rig.view->prompt()->isShowing());
    QTest::mouseClick(rig.view->prompt()->buttons()[0], Qt::LeftButton);
    EXPECT_FALSE(rig.view->prompt()->isShowing());
    // Of the four nodes, "a-root" goes with the two below it, which leaves "b-root" alone.
    ASSERT_EQ(rig.state().activeProject().nodes.size(), 1u);
    EXPECT_EQ(rig.state().activeProject().nodes[0].id, "b-root");

    // The last node cannot go.
    EXPECT_FALSE(remove->isEnabled());
}

TEST(WindowView, NoteLinksOpenTheTargetPaneOnItsAnchorAndWebLinksGoToTheHost)
{
    Project project = createBlankProject("計画");
    project.id = "links";
    OutlineNode from = createNode("from");
    // The id is fixed by hand, so the link in the JSON can name its target.
    from.id = "from";
    from.body = makeBody(boost::json::parse(
        R"({"type":"doc","content":[{"type":"paragraph","content":[)"
        R"({"type":"text","text":"node","marks":[{"type":"outlineLink","attrs":{"targetNodeId":"to","targetAnchorId":"here","targetText":null}}]},)"
        R"({"type":"text","text":"web","marks":[{"type":"externalLink","attrs":{"href":"https://example.com/"}}]}]}]})"));
    OutlineNode to = createNode("to");
    to.id = "to";
    to.body = makeBody(boost::json::parse(
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"abc "},)"
        R"({"type":"text","text":"mark","marks":[{"type":"outlineAnchor","attrs":{"id":"here"}}]}]}]})"));
    project.nodes = NodeList({from, to});
    project.selectedId = "from";
    WindowRig rig({project});
    // The cursor rectangle sits at the left edge of the character at that position. Moving 3
    // pixels right puts the click on the character rather than on the boundary before it.
    const auto clickAt = [](NoteBodyView* body, int position) {
        QTextCursor cursor(body->document());
        cursor.setPosition(position);
        QTest::mouseClick(body->viewport(), Qt::LeftButton, Qt::NoModifier,
                          body->cursorRect(cursor).center() + QPoint(3, 0));
    };

    NotePane* first = rig.view->notePane();
    ASSERT_TRUE(first);
    // "node" fills positions 0 to 3 and "web" 4 to 6, so 5 lies in the web link and 1, used later,
    // in the node link.
    clickAt(first->body(), 5);
    ASSERT_EQ(rig.flows.calls.callsOf("open_external_url").size(), 1u);
    ASSERT_TRUE(rig.flows.calls.answerOk("open_external_url"));

    clickAt(first->body(), 1);
    ASSERT_EQ(rig.state().selectedNode()->id, "to");
    NotePane* second = rig.view->notePane();
    ASSERT_TRUE(second && second != first);
    // The jump to the anchor may come after the pane is built, so it is waited for. "abc " is four
    // characters long, which puts the anchor at position 4. The check after it prints the actual
    // position on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->engine().selection().position == 4; }));
    EXPECT_EQ(second->engine().selection().position, 4);
}

TEST(WindowView, TheHeaderLabelsKeepTheirOwnFontsInEitherColourMode)
{
    application();
    WindowRig rig({sample("p1")});
    const auto fontsOf = [&] {
        const QLabel* desktop = rig.view->header()->findChild<QLabel*>("brandDesktop");
        const QLabel* saveState = rig.view->header()->findChild<QLabel*>("saveState");
        return std::pair{desktop->font(), saveState->font()};
    };
    // Goes back to light at the end, since a font could survive the first switch and be lost on
    // the return.
    for (const char* mode : {"light", "dark", "light"}) {
        rig.state().setColorMode(mode);
        // Lets any queued style and font changes reach the labels before their fonts are read.
        QApplication::processEvents();
        const auto [desktop, saveState] = fontsOf();
        EXPECT_EQ(desktop.pixelSize(), 8) << mode;
        EXPECT_EQ(desktop.weight(), QFont::Bold) << mode;
        EXPECT_EQ(saveState.pixelSize(), 11) << mode;
    }
}
