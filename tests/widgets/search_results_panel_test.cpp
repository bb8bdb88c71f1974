/*
 * Drives the search results panel the way the application does: a test opens a project, sends a
 * search text through WorkspaceState, then reads rows, headings, colours and heights back from the
 * panel, its table and its model. The fixture owns the state and the window, and the panel is a
 * child of that window, so open() has to run before any other helper. Colours come from a grab of
 * the table and heights from its real layout, so the window is shown and exposed first. Selections
 * go both ways: a click or key in the table must reach the state, and a selection made in the
 * state must show in the rows.
 */
#include "tests/outline/outline_fixture.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/shell/widgets/search/results_model.h"
#include "ui/shell/widgets/search/results_panel.h"
#include "ui/shell/widgets/search/results_table.h"

#include "tests/support/ui/widget_application.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace nivora;
using nivora::testing::outline;
using nivora::testing::StateRig;
using nivora::testing::workspaceOf;

namespace {

QApplication& application()
{
    return nivora::testing::widgetApplication();
}

// Builds a body with a single paragraph. An empty text leaves out the paragraph's "content" key,
// so the note exists but holds no text node.
Body note(const std::string& text)
{
    boost::json::object paragraph{{"type", "paragraph"}};
    if (!text.empty()) paragraph["content"] = boost::json::array{boost::json::object{{"type", "text"}, {"text", text}}};
    return makeBody(boost::json::object{{"type", "doc"}, {"content", boost::json::array{paragraph}}});
}

// A window with the panel at its right edge over the state of one project.
class SearchResultsPanelTest : public ::testing::Test {
protected:
    // Call this first in a test, since every other helper goes through the pointers set here. It
    // returns void because ASSERT_TRUE needs that; a failed exposure ends open() alone and the
    // test body goes on.
    void open(Project project)
    {
        // Qt needs the application object before the first QWidget is constructed.
        application();
        rig = std::make_unique<StateRig>(workspaceOf({std::move(project)}));
        window = std::make_unique<QWidget>();
        window->resize(800, 700);
        panel = new SearchResultsPanel(rig->state, window.get());
        panel->placeIn(800, 680);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    WorkspaceState& state() { return rig->state; }
    SearchResultsTable& table() { return *panel->table(); }
    const SearchResultsModel& model() { return panel->model(); }
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }

    // The colour of a row's background, sampled in the snippet cell's padding.
    QColor rowColour(int row)
    {
        // Each call grabs the viewport anew, so a colour read after a state change shows the
        // repaint. The sample point lies 3 pixels in from the right and top edges, clear of the
        // text. It is a logical position used on the image as it is, which takes a device pixel
        // ratio of 1 for granted.
        const QImage image = table().viewport()->grab().toImage();
        const QRect rect = table().visualRect(model().index(row, SearchResultsModel::SnippetColumn));
        return image.pixelColor(rect.right() - 3, rect.top() + 3);
    }

    // The height a row's text needs at the current column widths.
    int textHeight(int row)
    {
        // The cast is unchecked, so the table has to keep a SearchResultsDelegate as its item
        // delegate. The taller of the two cells decides the row's height.
        const auto& delegate = static_cast<const SearchResultsDelegate&>(*table().itemDelegate());
        return std::max(delegate.cellHeight(model().index(row, 0), table().columnWidth(0)),
                        delegate.cellHeight(model().index(row, 1), table().columnWidth(1)));
    }

    // Members are destroyed in reverse order: the window goes first and takes its child panel
    // along, while the state the panel was built on is still alive.
    std::unique_ptr<StateRig> rig;
    std::unique_ptr<QWidget> window;
    SearchResultsPanel* panel = nullptr;
};

// Three matching nodes: an empty note, a note, and a title match with an icon.
Project fruitProject()
{
    Project project = outline("Alpha,Beta,Gamma,Delta");
    // The two tags differ in case from each other and from the "FRUIT" searched for below, so both
    // rows depend on a match that ignores case.
    project.nodes[0].tags = {"Fruit"};
    project.nodes[1].tags = {"fruit"};
    project.nodes[1].body = note("a  note\n about   nothing");
    project.nodes[2].title = "fruit bowl";
    project.nodes[2].icon = "🍎";
    // Neither title nor note holds the word, so four nodes give three rows.
    project.nodes[3].body = note("no match here");
    return project;
}

} // namespace

TEST_F(SearchResultsPanelTest, ListsTagAndTitleMatchesWithTheirSnippets)
{
    open(fruitProject());
    EXPECT_FALSE(panel->isVisible());
    state().sendGlobalSearch(QStringLiteral("FRUIT"));

    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(model().rowCount(), 3);
    EXPECT_EQ(panel->countLabel()->text(), "3");
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("ノード"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("該当箇所"));
    const std::vector<std::pair<QString, QString>> expected = {
        {"Alpha", "Alpha"}, // empty note: the title
        {"Beta", "a note about nothing"}, // white space runs become one space, no "…"
        {QString::fromUtf8("🍎 fruit bowl"), "fruit bowl"},
    };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, 0), expected[row].first) << row;
        EXPECT_EQ(cell(row, 1), expected[row].second) << row;
    }
    EXPECT_FALSE(table().emptyLabel()->isVisible());
    for (int row = 0; row < 3; ++row) EXPECT_EQ(table().rowHeight(row), textHeight(row)) << row;
    // The first column takes 38 % of the viewport, with one pixel left for rounding, and the
    // second takes exactly the rest, so the table needs no sideways scrolling.
    EXPECT_NEAR(table().columnWidth(0), 0.38 * table().viewport()->width(), 1.0);
    EXPECT_EQ(table().columnWidth(0) + table().columnWidth(1), table().viewport()->width());
    // The right and bottom edges meet the area given to placeIn: 500 + 300 = 800 and 198 + 482 =
    // 680.
    EXPECT_EQ(panel->geometry(), QRect(500, 198, 300, 482));
}

TEST_F(SearchResultsPanelTest, NoHitsShowOnlyTheHeadsAndTheEmptyTextInTheLanguage)
{
    open(fruitProject());
    state().sendGlobalSearch(QStringLiteral("kiwi"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(panel->countLabel()->text(), "0");
    EXPECT_TRUE(table().horizontalHeader()->isVisible());
    ASSERT_TRUE(table().emptyLabel()->isVisible());
    EXPECT_EQ(table().emptyLabel()->text(), QString::fromUtf8("検索結果はありません"));

    // No search follows the language change before the next checks, so the panel has to update its
    // texts by itself.
    rig->localisation.setLanguageSetting(QStringLiteral("en"));
    EXPECT_EQ(table().emptyLabel()->text(), "No search results");
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), "Nodes");
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), "Matches");

    state().sendGlobalSearch(QStringLiteral("alpha"));
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_FALSE(table().emptyLabel()->isVisible());
}

TEST_F(SearchResultsPanelTest, AClickSelectsTheNodeAndHandsOverTheUntrimmedText)
{
    Project project = outline("Pear,Apple,Plum");
    project.nodes[0].body = note("an apple a day");
    project.nodes[2].body = note("apple crumble");
    open(project);
    // The spy listens from before the search, so the count of 1 below covers the search, the right
    // click and the left click together.
    QSignalSpy editorSearch(&state(), &WorkspaceState::editorSearchNotified);
    // Pear and Plum match by their notes and Apple by its title. They are found in spite of the
    // blanks around the word, so matching trims, while the signal must carry the text as typed.
    state().sendGlobalSearch(QStringLiteral("  apple "));
    ASSERT_EQ(model().rowCount(), 3);
    ASSERT_EQ(state().selectedNode()->id, "Pear");

    const QRect plum = table().visualRect(model().index(2, 0));
    QTest::mouseClick(table().viewport(), Qt::RightButton, {}, plum.center());
    EXPECT_EQ(state().selectedNode()->id, "Pear");
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, plum.center());
    EXPECT_EQ(state().selectedNode()->id, "Plum");
    ASSERT_EQ(editorSearch.count(), 1);
    EXPECT_EQ(editorSearch.last().at(0).toString(), "  apple ");
    EXPECT_EQ(model().rowCount(), 3); // selecting keeps the list
}

TEST_F(SearchResultsPanelTest, TheSelectedNodesRowAndTheHoveredRowAreWashed)
{
    Project project = outline("One,Two,Three,Four");
    open(project);
    state().sendGlobalSearch(QStringLiteral("o"));
    ASSERT_EQ(model().rowCount(), 3); // One, Two, Four
    const Palette& palette = lightPalette();

    // The selection is made in the state and not by a click, so the wash has to follow the state.
    state().selectNode("Two");
    EXPECT_TRUE(model().index(1, 0).data(SearchResultsModel::SelectedRole).toBool());
    EXPECT_EQ(rowColour(1), palette.accentWash);
    EXPECT_EQ(rowColour(0), palette.panel);
    EXPECT_EQ(rowColour(2), palette.panel);

    // The pointer stays over row 2 from here on, which is why the later checks look at rows 0 and
    // 1 only.
    QTest::mouseMove(table().viewport(), table().visualRect(model().index(2, 0)).center());
    EXPECT_EQ(table().hoveredRow(), 2);
    EXPECT_EQ(rowColour(2), palette.accentWash);
    EXPECT_EQ(rowColour(0), palette.panel);

    state().selectNode("One");
    EXPECT_FALSE(model().index(1, 0).data(SearchResultsModel::SelectedRole).toBool());
    EXPECT_EQ(rowColour(0), palette.accentWash);
    EXPECT_EQ(rowColour(1), palette.panel);

    panel->setPalette(darkPalette());
    EXPECT_EQ(rowColour(0), darkPalette().accentWash);
    EXPECT_EQ(rowColour(1), darkPalette().panel);
}

TEST_F(SearchResultsPanelTest, EnterOpensTheCurrentRow)
{
    open(outline("Ant,Bee,Cat"));
    state().sendGlobalSearch(QStringLiteral("a"));
    ASSERT_EQ(model().rowCount(), 2); // Ant, Cat
    table().setFocus();
    // Starting from a known current row makes Down lead to row 1. Opening row 0 would select Ant
    // and fail the check.
    table().setCurrentIndex(model().index(0, 0));
    QTest::keyClick(&table(), Qt::Key_Down);
    QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_EQ(state().selectedNode()->id, "Cat");
}

TEST_F(SearchResultsPanelTest, HidesWhenTheSearchTextBecomesBlank)
{
    open(fruitProject());
    state().sendGlobalSearch(QStringLiteral("fruit"));
    EXPECT_TRUE(panel->isVisible());
    state().sendGlobalSearch(QStringLiteral(" \t "));
    EXPECT_FALSE(panel->isVisible());
    // Blank text empties the model as well as hiding the panel.
    EXPECT_EQ(model().rowCount(), 0);
    // This is the same text as in the first search, so the blank one in between must not leave the
    // panel thinking that nothing has changed.
    state().sendGlobalSearch(QStringLiteral("fruit"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(model().rowCount(), 3);
}

TEST_F(SearchResultsPanelTest, SnippetsAreBuiltOnlyForRowsInView)
{
    Project project = outline("");
    for (int i = 0; i < 10000; ++i) {
        OutlineNode node = createNode("node " + std::to_string(i), std::nullopt, i);
        node.body = note("a note long enough to wrap over more lines than a row is first estimated to take, and "
                         "then some more words, as notes go, number "
                         + std::to_string(i));
        project.nodes.push_back(node);
    }
    // The nodes were added after outline() made the project, so the selection has to be pointed at
    // one of them by hand.
    project.selectedId = project.nodes.front().id;
    open(project);
    state().sendGlobalSearch(QStringLiteral("a"));
    ASSERT_EQ(model().rowCount(), 10000);

    // The grab forces a paint, and only then is the counter read. A few dozen builds against 10000
    // rows show that the work follows the view and not the result.
    table().viewport()->grab();
    const int shown = model().snippetBuilds();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 60);
    // Rows in view are as tall as their text; the others keep the estimate.
    EXPECT_EQ(table().rowHeight(0), textHeight(0));
    EXPECT_NE(table().rowHeight(5000), textHeight(5000));

    // The range follows the measured heights of the last rows, so the end can be reached.
    QScrollBar& scrollBar = *table().verticalScrollBar();
    // Measuring the last rows changes their heights and with them the scroll range, so the wait
    // goes on until row 9999 lies wholly inside the viewport.
    scrollBar.setValue(scrollBar.maximum());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table().viewport()->rect().contains(table().visualRect(model().index(9999, 1))); }));
    // Room for a second screenful and ten more: with 25 builds at first, the limit would be 60.
    EXPECT_LT(model().snippetBuilds(), 2 * shown + 10);
}
