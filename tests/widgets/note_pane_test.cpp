/*
 * Tests the note pane by driving a real, shown widget with Qt key, mouse, input-method and
 * clipboard events, then checking what reached the workspace state. PaneRig builds a project from
 * a list of nodes, opens a pane on the first one and reads the stored body back as JSON, so most
 * checks look for a quoted fragment in that string. Edits travel from the event through the pane's
 * engine into the state, and the pane's view, toolbar, search bar and pickers are checked beside
 * it. Helpers turn document positions into clicks and table columns into pixel edges. Work that is
 * deferred or runs off the interface thread is awaited with a time limit before its result is
 * checked.
 */
#include "ui/shell/widgets/note/note_pane.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/ui/widget_application.h"
#include "ui/convert/markdown.h"
#include "ui/editor/commands/editor_paste.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_serializer.h"
#include "ui/editor/note_node_edits.h"
#include "ui/editor/widgets/note_body_decorations.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/shell/widgets/note/note_link_pickers.h"
#include "ui/editor/widgets/note_search_bar.h"
#include "ui/editor/widgets/note_tags_row.h"
#include "ui/editor/widgets/note_toolbar.h"
#include "ui/images/image_insert.h"
#include "ui/model/node_factory.h"
#include "ui/outline/tree_operations.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTextBlock>
#include <QTextTable>
#include <QToolButton>
#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Builds a node whose body comes from Markdown, with an id the test chooses and an old fixed time,
// so a later edit shows up as a changed updatedAt.
OutlineNode noteNode(const std::string& id, const std::string& markdown, bool locked = false)
{
    OutlineNode node = createNode("ノード " + id);
    // Replaces the id that createNode gave, because the tests address nodes by short ids such as
    // "a" and "b".
    node.id = id;
    node.body = makeBody(markdownToBody(markdown));
    node.locked = locked;
    node.updatedAt = "2024-01-01T00:00:00.000Z";
    return node;
}

// Needs at least one node, since the first one becomes the selection. The nodes are moved in
// before that id is read, so it is read from the project and no longer from the parameter.
Project projectOf(std::vector<OutlineNode> nodes)
{
    Project project = createBlankProject("計画");
    project.id = "p";
    project.nodes = NodeList(std::move(nodes));
    project.selectedId = project.nodes.front().id;
    // Starts from a clean project, so a dirty flag seen later comes from what the test did.
    project.dirty = false;
    return project;
}

// A shown note pane over the state owner, for the first node of the given ones.
struct PaneRig {
    // Opens the pane on the first node and waits until the window is really exposed, because the
    // tests rely on layout, focus and painting. A failed wait is recorded with EXPECT, as the
    // fatal ASSERT macros return from the function and cannot be used in a constructor.
    explicit PaneRig(std::vector<OutlineNode> nodes) : owner(workspaceOf({projectOf(std::move(nodes))}))
    {
        pane = std::make_unique<NotePane>(owner.state, owner.state.activeProject().nodes.front().id);
        pane->setPalette(lightPalette());
        pane->resize(900, 600);
        pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        pane->body()->setFocus();
    }

    // Looks the node up afresh at each call, so a check made after an edit reads the project the
    // state holds at that moment.
    const OutlineNode& node() const { return owner.state.activeProject().nodes.front(); }
    // Gives the body as compact JSON text. Searching it for "abc" with the quotes included matches
    // only when those letters form a complete JSON string, not a part of a longer one.
    std::string storedBody() const { return boost::json::serialize(node().bodyValue()); }
    NoteBodyView* body() const { return pane->body(); }
    // Puts `data` on the clipboard and pastes it with the keyboard.
    void paste(QMimeData* data) const
    {
        // The clipboard takes ownership of the data, so callers allocate it with new and must
        // neither delete it nor use it for a second paste.
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(body(), Qt::Key_V, Qt::ControlModifier);
    }

    // The comma expression calls widgetApplication() for its effect and stores true. Members are
    // initialised in the order of declaration, so this one must stay first: the application has to
    // exist before the state and the widgets. Destruction runs the other way, which ends the pane
    // before the state it refers to.
    bool appReady = (widgetApplication(), true);
    StateRig owner;
    std::unique_ptr<NotePane> pane;
};

// A node whose body is one paragraph of the given text elements (JSON, comma-separated).
OutlineNode markedNode(const std::string& id, const std::string& texts, bool locked = false)
{
    // Starts from an empty note and replaces its body, which allows marks that are given exactly,
    // attribute by attribute. The texts must be valid JSON elements without a trailing comma,
    // because boost::json::parse throws on anything else.
    OutlineNode node = noteNode(id, "", locked);
    node.body = makeBody(
        boost::json::parse(R"({"type":"doc","content":[{"type":"paragraph","content":[)" + texts + "]}]}"));
    return node;
}

// A primary click in the middle of the character at `position`.
void clickCharacter(NoteBodyView* body, int position)
{
    // Takes the cursor rectangles before and after the character and clicks halfway between them.
    // Both positions must exist and lie on the same visual line, otherwise the midpoint does not
    // fall on the character. The rectangles are in viewport coordinates, hence the click on the
    // viewport.
    QTextCursor at(body->document());
    at.setPosition(position);
    const QRect before = body->cursorRect(at);
    at.setPosition(position + 1);
    const QRect after = body->cursorRect(at);
    QTest::mouseClick(body->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((before.x() + after.x()) / 2, before.center().y()));
}

// Japanese text arrives from the input method as a committed string.
void commit(QWidget* target, const QString& text)
{
    // No key events are involved, so this also exercises input that never passes through a key
    // handler. sendEvent delivers at once, and the text is in the target when the function
    // returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Follows one note through plain typing, a second paragraph with a selection, a typed list
// shortcut and a native deletion, checking the stored body or the cursor figures after each.
TEST(NotePane, TypingReportsTheBodyAndTheCursorFigures)
{
    PaneRig rig({noteNode("a", "")});
    QSignalSpy notes(&rig.owner.state, &WorkspaceState::noteChanged);
    QTest::keyClicks(rig.body(), "abc");
    EXPECT_NE(rig.storedBody().find("\"abc\""), std::string::npos) << rig.storedBody();
    EXPECT_NE(rig.node().updatedAt, "2024-01-01T00:00:00.000Z");
    EXPECT_TRUE(rig.owner.state.activeProject().dirty);
    EXPECT_EQ(notes.count(), 3); // one report per key
    EXPECT_EQ(rig.owner.state.cursorMetrics(), (CursorMetrics{"a", 3, 1, 0}));

    QTest::keyClick(rig.body(), Qt::Key_Return);
    QTest::keyClicks(rig.body(), "de");
    QTest::keyClick(rig.body(), Qt::Key_Left, Qt::ShiftModifier);
    // After "abc", Return, "de" and Shift+Left the cursor stands behind "d". Its document position
    // is 5 with the paragraph break counted, yet the expected figure is 4, so the break is left
    // out. The 2 fits the second paragraph and the 1 is the selected "e".
    EXPECT_EQ(rig.owner.state.cursorMetrics(), (CursorMetrics{"a", 4, 2, 1}));

    // Typed shortcuts run through the engine: "- " makes a bullet list.
    QTest::keyClick(rig.body(), Qt::Key_End);
    // End has dropped the selection, so this Return deletes nothing and opens an empty paragraph.
    // The shortcut is then typed at the start of a block.
    QTest::keyClick(rig.body(), Qt::Key_Return);
    QTest::keyClicks(rig.body(), "- [ ] x");
    EXPECT_NE(rig.storedBody().find("bulletList"), std::string::npos);
    // Only "- " is consumed by the shortcut. The brackets typed after it stay as ordinary text of
    // the bullet item and do not turn it into a task.
    EXPECT_NE(rig.storedBody().find("\"[ ] x\""), std::string::npos) << rig.storedBody();
    // Backspace acts natively inside a block and is reported too.
    QTest::keyClick(rig.body(), Qt::Key_Backspace);
    EXPECT_NE(rig.storedBody().find("\"[ ] \""), std::string::npos) << rig.storedBody();
}

// Opening a pane must not write to the project, which is why the dirty flag is checked before the
// first key. A single letter is enough to remove the placeholder.
TEST(NotePane, AnEmptyEditableNoteShowsThePlaceholderAndNothingIsReportedOnOpening)
{
    PaneRig rig({noteNode("a", ""), noteNode("b", "", true)});
    EXPECT_EQ(rig.body()->placeholderText(), QStringLiteral("ここに書き始めるか、会話ログを貼り付けてください…"));
    EXPECT_FALSE(rig.owner.state.activeProject().dirty);
    QTest::keyClicks(rig.body(), "x");
    EXPECT_TRUE(rig.body()->placeholderText().isEmpty());

    // A locked empty note has no placeholder.
    rig.owner.state.selectNode("b");
    // A second pane over the same state, opened on the locked node while the rig's pane still
    // exists. It is declared after the rig and therefore goes away before the state does.
    NotePane locked(rig.owner.state, "b");
    EXPECT_TRUE(locked.body()->placeholderText().isEmpty());
}

// A narrow pane puts the page search and theme selector under the toolbar instead of squeezing
// the toolbar's buttons over each other; a wide one has them beside it.
TEST(NotePane, ANarrowPaneMovesThePageSearchUnderTheToolbar)
{
    // Uses the rig only to build the pane, which then moves into a plain window so that its width
    // can be set freely.
    PaneRig rig({noteNode("a", "text")});
    // In the window the pane's column may be narrower than the pane would ask for.
    QWidget window;
    window.resize(1000, 600);
    rig.pane->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Goes narrow, wide and narrow again, so that the layout is shown to switch in both directions
    // and not just once.
    for (const int width : {460, 900, 460}) {
        SCOPED_TRACE(width);
        rig.pane->setGeometry(0, 0, width, 600);
        QCoreApplication::processEvents();
        // Both rectangles are mapped into the pane's coordinates. The toolbar and the search bar
        // may sit in different parents, and their own positions could not be compared.
        const QRect toolbar(rig.pane->toolbar()->mapTo(rig.pane.get(), QPoint()), rig.pane->toolbar()->size());
        const QRect search(rig.pane->searchBar()->mapTo(rig.pane.get(), QPoint()), rig.pane->searchBar()->size());
        // The size hint is the room the buttons ask for, so a toolbar at least that wide has not
        // had to shrink them.
        EXPECT_GE(toolbar.width(), rig.pane->toolbar()->sizeHint().width()); // no button squeezed
        EXPECT_LE(toolbar.right(), width);
        if (width < 600) {
            EXPECT_GT(search.top(), toolbar.bottom());
        } else {
            // Integer division puts both centres into bands of 8 pixels, which allows a small
            // difference in height: 26 and 30 both give 3.
            EXPECT_EQ(search.center().y() / 8, toolbar.center().y() / 8); // one row
            EXPECT_GT(search.left(), toolbar.right());
        }
    }
    // The window is declared after the rig and would be destroyed first, deleting its child. The
    // rig's unique_ptr would then delete the pane a second time.
    rig.pane.reset(); // before the window that now owns it
}

// A lock must stop typing, Return and formatting shortcuts, and disable the editing controls,
// while selecting and searching go on working. The second half removes the lock through the state
// and expects the open pane to follow.
TEST(NotePane, ALockedNoteIsReadOnlyYetSelectsAndFollowsALockChange)
{
    PaneRig rig({noteNode("a", "hello", true)});
    const std::string before = rig.storedBody();
    QTest::keyClicks(rig.body(), "xy");
    QTest::keyClick(rig.body(), Qt::Key_Return);
    QTest::keyClick(rig.body(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(rig.storedBody(), before);
    EXPECT_EQ(rig.body()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(rig.body()->isReadOnly());
    // Casting the index to NoteTool relies on the tools being numbered from 0 without gaps. The
    // index is printed on failure to show which button was left enabled.
    for (int i = 0; i < kNoteToolCount; ++i) EXPECT_FALSE(rig.pane->toolbar()->button(NoteTool(i))->isEnabled()) << i;
    EXPECT_FALSE(rig.pane->tagsRow()->field()->isEnabled());
    EXPECT_FALSE(rig.pane->themeSelector()->isEnabled());
    EXPECT_TRUE(rig.pane->searchBar()->field()->isEnabled());
    QTest::keyClick(rig.body(), Qt::Key_End, Qt::ShiftModifier);
    // Shift+End from the start of the note selects the 5 letters of "hello", so the cursor figures
    // are still reported for a locked note.
    EXPECT_EQ(rig.owner.state.cursorMetrics().selected, 5);

    // Unlocked from the tree while open: editable at once.
    rig.owner.state.updateActiveProject([](const Project& p) -> std::optional<Project> {
        // The project comes in as const, so the change is made on a copy that is handed back as
        // the new project.
        Project next = p;
        next.nodes[0].locked = false;
        return next;
    });
    EXPECT_FALSE(rig.body()->isReadOnly());
    EXPECT_TRUE(rig.pane->toolbar()->button(NoteTool::Bold)->isEnabled());
    QCoreApplication::processEvents(); // the reload's own work settles first
    QTest::keyClick(rig.body(), Qt::Key_End);
    QTest::keyClicks(rig.body(), "!");
    EXPECT_NE(rig.storedBody().find("\"hello!\""), std::string::npos) << rig.storedBody();
}

// Typing and tree edits have separate histories. The rename is committed first, so an undo that
// reached the wrong history would bring the old title back.
TEST(NotePane, CtrlZInTheBodyUndoesTypingAndLeavesTheTreeEditAlone)
{
    PaneRig rig({noteNode("a", "")});
    ASSERT_TRUE(rig.owner.state.commitTreeEdit([](const Project& p) { return renameNode(p, "a", "新しい名前"); }));
    QTest::keyClicks(rig.body(), "abc");
    QTest::keyClick(rig.body(), Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z takes back all three letters, since typing them in a row forms a single step. The
    // body in the state follows the undo as well.
    EXPECT_EQ(rig.body()->toPlainText(), QString());
    EXPECT_EQ(rig.storedBody().find("abc"), std::string::npos) << rig.storedBody();
    EXPECT_EQ(rig.node().title, "新しい名前");
    // The rename can still be undone, which shows that Ctrl+Z in the body did not use up the
    // tree's step.
    EXPECT_TRUE(rig.owner.state.canUndo());
    QTest::keyClick(rig.body(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(rig.storedBody().find("\"abc\""), std::string::npos) << rig.storedBody();
}

// The pane edits its own document and does not watch the state's body. Code that replaces a body
// from outside has to raise a content refresh, or the pane goes on showing the old text.
TEST(NotePane, AContentRefreshReloadsAndUndoBringsTheOldBodyBack)
{
    PaneRig rig({noteNode("a", "old")});
    rig.owner.state.updateActiveProject([](const Project& p) -> std::optional<Project> {
        Project next = p;
        next.nodes[0].body = makeBody(markdownToBody("new text"));
        return next;
    });
    EXPECT_EQ(rig.body()->toPlainText(), QStringLiteral("old")); // the pane's own reports aside, bodies are not reread
    rig.owner.state.raiseContentRefresh();
    EXPECT_EQ(rig.body()->toPlainText(), QStringLiteral("new text"));
    // The reload is a step in the editor's own history, so undo restores "old" in the view and
    // also writes it back over the new body in the state.
    QTest::keyClick(rig.body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.body()->toPlainText(), QStringLiteral("old"));
    EXPECT_NE(rig.storedBody().find("\"old\""), std::string::npos);
}

// Runs a toolbar button through a full cycle: applied to a selection, shown as active, taken off
// again. It ends with a block format undone from the toolbar.
TEST(NotePane, BoldFromTheToolbarTogglesShowsActiveAndReturnsTheFocus)
{
    PaneRig rig({noteNode("a", "hello world")});
    QToolButton* bold = rig.pane->toolbar()->button(NoteTool::Bold);
    EXPECT_EQ(bold->toolTip(), QStringLiteral("太字"));
    EXPECT_EQ(bold->accessibleName(), QStringLiteral("太字"));
    // Selects the first word from the start of the note. The selection has to survive both clicks
    // on the button, because the second click removes bold from the same text.
    QTest::keyClick(rig.body(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // Moves the focus away on purpose. Without this the later focus check would pass even if the
    // button never gave the focus back to the body.
    rig.pane->searchBar()->field()->setFocus();
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_NE(rig.storedBody().find("bold"), std::string::npos) << rig.storedBody();
    EXPECT_TRUE(rig.pane->toolbar()->isActive(NoteTool::Bold));
    EXPECT_FALSE(rig.pane->toolbar()->isActive(NoteTool::Italic));
    EXPECT_TRUE(rig.body()->hasFocus());
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_EQ(rig.storedBody().find("bold"), std::string::npos) << rig.storedBody();
    EXPECT_FALSE(rig.pane->toolbar()->isActive(NoteTool::Bold));

    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::Heading1), Qt::LeftButton);
    EXPECT_NE(rig.storedBody().find("heading"), std::string::npos);
    EXPECT_TRUE(rig.pane->toolbar()->isActive(NoteTool::Heading1));
    // Undo takes back the latest step alone, the heading.
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::Undo), Qt::LeftButton);
    EXPECT_EQ(rig.storedBody().find("heading"), std::string::npos);
}

// Walks the search bar through matches, wrapping in both directions, edits under an active search,
// no match and a search sent from outside. The spy shows that highlights, which are extra
// selections and not formats in the document, are never reported as an edit.
TEST(NotePane, SearchCountsHighlightsWrapsAndReportsNothing)
{
    PaneRig rig({noteNode("a", "ab x ab x ab")});
    QSignalSpy notes(&rig.owner.state, &WorkspaceState::noteChanged);
    NoteSearchBar* search = rig.pane->searchBar();
    QTest::keyClicks(search->field(), "ab");
    EXPECT_EQ(search->counter()->text(), QStringLiteral("1/3"));
    EXPECT_TRUE(search->nextButton()->isVisibleTo(rig.pane.get()));
    QList<QTextEdit::ExtraSelection> marks = rig.body()->extraSelections();
    ASSERT_EQ(marks.size(), 3);
    // The current match has its own colour and the other matches share a second one. The text
    // holds "ab" at positions 0, 5 and 10, and the first is current after typing the search.
    EXPECT_EQ(marks[0].format.background().color(), QColor(0xff, 0xd5, 0x4f));
    EXPECT_EQ(marks[1].format.background().color(), QColor(0xa9, 0x43, 0x32));
    EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("ab"));

    QTest::keyClick(search->field(), Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Return steps backwards, so from match 1 it wraps to 3. The Return that follows steps
    // forwards and wraps from 3 to 1.
    EXPECT_EQ(search->counter()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(rig.body()->extraSelections()[2].format.background().color(), QColor(0xff, 0xd5, 0x4f));
    QTest::keyClick(search->field(), Qt::Key_Return);
    EXPECT_EQ(search->counter()->text(), QStringLiteral("1/3"));

    // Highlights follow edits of the document.
    QTest::keyClick(rig.body(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(rig.body(), " ab");
    // The typed " ab" adds a fourth match at the end, and the current one stays the first.
    EXPECT_EQ(search->counter()->text(), QStringLiteral("1/4"));
    const int reportsOfTyping = notes.count();
    // Three keys give three reports. The number is kept as the baseline for the check at the end
    // of the test.
    EXPECT_EQ(reportsOfTyping, 3);

    QTest::keyClicks(search->field(), "z");
    // The field now holds "abz", which occurs nowhere. The counter says so in words, and the step
    // button and the highlights disappear.
    EXPECT_EQ(search->counter()->text(), QStringLiteral("0件"));
    EXPECT_FALSE(search->nextButton()->isVisibleTo(rig.pane.get()));
    EXPECT_TRUE(rig.body()->extraSelections().isEmpty());
    // Escape empties the field, which also hides the counter.
    QTest::keyClick(search->field(), Qt::Key_Escape);
    EXPECT_TRUE(search->field()->text().isEmpty());
    EXPECT_FALSE(search->counter()->isVisibleTo(rig.pane.get()));

    // The hand-over from the global search puts the text in, first match active.
    rig.owner.state.sendEditorSearch(QStringLiteral("AB"));
    EXPECT_EQ(search->field()->text(), QStringLiteral("AB"));
    // The body holds "ab" in small letters, so four matches for "AB" show that the search ignores
    // case.
    EXPECT_EQ(search->counter()->text(), QStringLiteral("1/4"));
    // Searching never changed the body.
    EXPECT_EQ(notes.count(), reportsOfTyping);
}

// Follows one tag from the input method through storing, a repeated entry, the length limit and
// removal by a click on its chip.
TEST(NotePane, TagsAreAddedTrimmedWithoutDuplicatesAndRemovedByTheirChip)
{
    PaneRig rig({noteNode("a", "")});
    QLineEdit* field = rig.pane->tagsRow()->field();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("タグを追加して整理"));
    field->setFocus();
    commit(field, QStringLiteral("  #仕事 "));
    QTest::keyClick(field, Qt::Key_Return);
    // The surrounding spaces and the leading "#" are dropped before storing. The chip puts the "#"
    // back for display only.
    EXPECT_EQ(rig.node().tags, std::vector<std::string>{"仕事"});
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("タグを追加"));
    commit(field, QStringLiteral("仕事"));
    QTest::keyClick(field, Qt::Key_Return);
    // Adding the same tag again leaves the list as it was, but the field is emptied all the same.
    EXPECT_EQ(rig.node().tags, std::vector<std::string>{"仕事"});
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QString(40, u'x'));
    // Of 40 typed letters the field keeps 32, its maximum length.
    EXPECT_EQ(field->text().size(), 32);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    // Escape throws the typed text away and does not add it as a tag.
    EXPECT_EQ(rig.node().tags.size(), 1u);

    ASSERT_EQ(rig.pane->tagsRow()->chips().size(), 1u);
    QToolButton* chip = rig.pane->tagsRow()->chips()[0];
    EXPECT_EQ(chip->text(), QStringLiteral("#仕事"));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("仕事 を外す"));
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(rig.node().tags.empty());
}

// The selector shows a display name while the node stores a short key: the last of the five
// entries reads "Grok風" and is stored as "grok". The heading above the note changes with it.
TEST(NotePane, TheThemeSelectorStoresTheThemeAndTheHeadingNamesIt)
{
    PaneRig rig({noteNode("a", "")});
    EXPECT_EQ(rig.pane->themeHeading()->text(), QStringLiteral("NOTE"));
    QComboBox* themes = rig.pane->themeSelector();
    ASSERT_EQ(themes->count(), 5);
    EXPECT_EQ(themes->itemText(4), QStringLiteral("Grok風"));
    themes->setFocus();
    QTest::keyClick(themes, Qt::Key_End);
    EXPECT_EQ(rig.node().theme, "grok");
    EXPECT_EQ(rig.pane->themeHeading()->text(), QStringLiteral("GROK THEME"));
}

TEST(NotePane, ZoomSetsTheTextSizeAndTabStopsAreDigitZeroWidths)
{
    PaneRig rig({noteNode("a", "")});
    rig.owner.state.setZoom(200);
    EXPECT_EQ(rig.body()->font().pixelSize(), 30);
    rig.owner.settings.setTabWidth(4);
    // The digit is measured after the zoom, because the tab distance has to follow the enlarged
    // font: 4 times the width of "0" at 30 pixels.
    const qreal zero = QFontMetricsF(rig.body()->font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_DOUBLE_EQ(rig.body()->tabStopDistance(), 4 * zero);
    // Zoom and tab width belong to the view and the settings, so neither may mark the project as
    // changed.
    EXPECT_FALSE(rig.owner.state.activeProject().dirty);
}

namespace {

// Holds one of each block kind the drawing tests need: heading, paragraph, bullet list, numbered
// list starting at 3, task, quote, code and table. The tests find blocks by their exact text, so
// "Title", "Plain paragraph" and "apple" must stay as they are and occur once.
const char* const kStructuredNote = "# Title\n\n"
                                    "Plain paragraph\n\n"
                                    "- apple\n- pear\n\n"
                                    "3. third\n4. fourth\n\n"
                                    "- [x] done\n\n"
                                    "> quoted\n\n"
                                    "```\ncode line\n```\n\n"
                                    "| k | v |\n|---|---|\n| 1 | 2 |\n\n"
                                    "end\n";

// Returns the first block whose complete text equals the given one.
QTextBlock blockWithText(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text) return block;
    // The function returns a value, which rules out a fatal assertion here. The failure is
    // recorded, and the invalid block that follows is for the caller to check before using it.
    ADD_FAILURE() << "no block " << text.toStdString();
    return {};
}

} // namespace

// Styling, painting and zooming must leave the document alone. A format written into it while
// drawing would show up in contentsChanged, even where the state got no report.
TEST(NoteBodyLook, OpeningAndDrawingAStructuredNoteChangesNothing)
{
    PaneRig rig({noteNode("a", kStructuredNote)});
    const std::string stored = rig.storedBody();
    QSignalSpy notes(&rig.owner.state, &WorkspaceState::noteChanged);
    QSignalSpy documentChanges(&rig.pane->engine().document(), &QTextDocument::contentsChanged);
    // grab() renders into a pixmap straight away, so the paint code runs without waiting for a
    // paint event.
    rig.body()->viewport()->grab(); // a full paint
    QCoreApplication::processEvents();
    rig.owner.state.setZoom(150); // headings are laid out again at the new size
    rig.body()->viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.count(), 0);
    EXPECT_EQ(documentChanges.count(), 0);
    EXPECT_FALSE(rig.owner.state.activeProject().dirty);
    EXPECT_EQ(rig.storedBody(), stored);
    // What the document holds still serialises to the stored body.
    EXPECT_EQ(boost::json::serialize(serializeDocument(rig.pane->engine().document())), stored);
}

// The left edges of a table's cells in its first row, in viewport pixels.
std::vector<int> columnEdges(NoteBodyView* body, int tableIndex)
{
    // Collects the tables that lie directly in the root frame, in document order. A table inside
    // another frame is not counted in the index.
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : body->document()->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
    // Throws when there is no such table, which ends the test with an error and not with a wild
    // pointer.
    QTextTable* table = tables.at(std::size_t(tableIndex));
    std::vector<int> edges;
    for (int column = 0; column < table->columns(); ++column) {
        QTextCursor at(body->document());
        // The x of the first cursor position includes the cell's inner margin. The margin cancels
        // out once two neighbouring edges are subtracted, and the tests use such differences.
        at.setPosition(table->cellAt(0, column).firstPosition());
        edges.push_back(body->cursorRect(at).x());
    }
    return edges;
}

// The first note has a table of short cells and one with a very long cell; the second note has a
// table too wide for the pane. Columns keep a minimum of 90 pixels in each case, and only the wide
// table may make the view scroll sideways.
TEST(NoteBodyLook, TableCellsAreAtLeastNinetyWideLongCellsWrapAndAWideTableScrolls)
{
    std::string words;
    // 120 words of five characters make a cell of 600 characters, far more than fits on one line.
    for (int i = 0; i < 120; ++i) words += "word ";
    std::string wide = "|";
    std::string rule = "|";
    std::string cells = "|";
    // Builds the heading row, the rule and the data row together, so the three have the same 14
    // columns, as a Markdown table needs.
    for (int i = 0; i < 14; ++i) {
        wide += " h |";
        rule += "---|";
        cells += " " + std::to_string(i) + " |";
    }
    const std::string markdown = "| abcdefg | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n\n"
                                 "| x | text | y |\n|---|---|---|\n| 1 | " + words + " | 2 |\n\n";
    PaneRig rig({noteNode("a", markdown), noteNode("b", wide + "\n" + rule + "\n" + cells + "\n")});
    QSignalSpy notes(&rig.owner.state, &WorkspaceState::noteChanged);
    // Waits for the first column to reach its minimum, as the widths need not be final when the
    // window is first exposed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return columnEdges(rig.body(), 0)[1] - columnEdges(rig.body(), 0)[0] >= 90; }));

    // A column's width is the distance to the next column's edge, so the last column has none:
    // three columns give two widths.
    const auto widths = [&](int table) {
        const std::vector<int> edges = columnEdges(rig.body(), table);
        std::vector<int> result;
        for (std::size_t i = 1; i < edges.size(); ++i) result.push_back(edges[i] - edges[i - 1]);
        return result;
    };
    // Short cells: every column the minimum, no wider.
    for (int width : widths(0)) {
        EXPECT_GE(width, 90);
        EXPECT_LE(width, 100);
    }
    // A long cell wraps inside the note's width while its neighbour keeps the minimum.
    EXPECT_GE(widths(1)[0], 90);
    // The long cell gets far more than the minimum, and the missing scroll range checked next
    // shows that its text wraps and does not push the table out of view.
    EXPECT_GT(widths(1)[1], 300);
    EXPECT_EQ(rig.body()->horizontalScrollBar()->maximum(), 0);

    // A larger text size is measured again: the first column's word no longer fits in 90.
    rig.owner.state.setZoom(200);
    QCoreApplication::processEvents();
    for (int width : widths(0)) EXPECT_GE(width, 90);
    // At zoom 200 the word "abcdefg" needs more than the minimum, so its column has to grow past
    // 90.
    EXPECT_GT(widths(0)[0], 110);
    EXPECT_EQ(rig.body()->horizontalScrollBar()->maximum(), 0);

    // Measuring and widening columns is no edit.
    EXPECT_EQ(notes.count(), 0);
    EXPECT_FALSE(rig.owner.state.activeProject().dirty);

    // Fourteen columns of 90 do not fit in 900 pixels: the table scrolls sideways.
    rig.owner.state.setZoom(100);
    rig.owner.state.selectNode("b");
    NotePane wideNote(rig.owner.state, "b");
    wideNote.resize(900, 600);
    wideNote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wideNote));
    // 14 columns of 90 pixels need 1260, against a pane of 900, so a scroll range must appear once
    // the widths are set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wideNote.body()->horizontalScrollBar()->maximum() > 0; }));
    const std::vector<int> edges = columnEdges(wideNote.body(), 0);
    // The minimum also holds when the table overflows. The 14 edges give 13 widths to check.
    for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_GE(edges[i] - edges[i - 1], 90) << i;
    EXPECT_FALSE(rig.owner.state.activeProject().dirty);
}

TEST(NoteBodyLook, HeadingsAreLargerListsIndentedAndMarkersDrawn)
{
    PaneRig rig({noteNode("a", kStructuredNote)});
    const QTextDocument& doc = rig.pane->engine().document();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QTextBlock heading = blockWithText(doc, QStringLiteral("Title"));
    const QTextBlock paragraph = blockWithText(doc, QStringLiteral("Plain paragraph"));
    const QTextBlock item = blockWithText(doc, QStringLiteral("apple"));
    ASSERT_TRUE(heading.isValid() && paragraph.isValid() && item.isValid());
    // The first line's height stands for the text size, so the heading has to be at least 1.4
    // times as tall as a plain line.
    EXPECT_GT(heading.layout()->lineAt(0).height(), 1.4 * paragraph.layout()->lineAt(0).height());
    // The block's box and the line's offset inside it add up to the left edge of the text. The
    // item is measured the same way, so the difference is its indent.
    const qreal paragraphLeft = layout->blockBoundingRect(paragraph).x() + paragraph.layout()->lineAt(0).x();
    const qreal itemLeft = layout->blockBoundingRect(item).x() + item.layout()->lineAt(0).x();
    EXPECT_GE(itemLeft - paragraphLeft, 20);

    // The bullet sits left of the item's text, in the accent colour, where the document has
    // no text at all.
    const QImage shot = rig.body()->viewport()->grab().toImage();
    const QRectF itemBox = layout->blockBoundingRect(item);
    // The strip runs from the paragraph's left edge to the item's text and is as high as the item.
    // Layout coordinates belong to the document, so the scroll values are subtracted to reach the
    // pixels of the picture.
    const QRect markerArea = QRectF(paragraphLeft, itemBox.top(), itemLeft - paragraphLeft, itemBox.height())
                                 .toAlignedRect()
                                 .translated(-rig.body()->horizontalScrollBar()->value(),
                                             -rig.body()->verticalScrollBar()->value());
    // The strip's top left corner serves as the background colour, on the assumption that the
    // bullet does not reach into it.
    const QColor background = shot.pixelColor(markerArea.left(), markerArea.top());
    // Counts the pixels that differ from the background. More than 4 of them must differ, so that
    // a stray pixel does not pass for a bullet.
    int marked = 0;
    for (int y = markerArea.top(); y < markerArea.bottom(); ++y)
        for (int x = markerArea.left(); x < markerArea.right(); ++x)
            if (shot.pixelColor(x, y) != background) ++marked;
    EXPECT_GT(marked, 4);
}

TEST(NoteBodyLook, MarkersFollowTheListKindTheNumberAndTheTaskStatus)
{
    struct Case {
        bool ordered;
        qint64 number;
        int depth;
        const char* type;
        const char* task;
        const char16_t* expected;
    };
    // Depth changes the bullet's shape. A letter list goes on after z with two letters: 28 is 26 +
    // 2 and gives "ab". A task status wins over the number, so the ordered item 2 that is
    // unchecked shows a box and not "2.".
    const Case cases[] = {
        {false, 1, 0, "", "", u"•"},           {false, 1, 1, "", "", u"◦"},   {true, 3, 0, "", "", u"3."},
        {true, 28, 0, "a", "", u"ab."},        {true, 4, 0, "I", "", u"IV."}, {false, 1, 0, "", "checked", u"☑  "},
        {true, 2, 0, "", "unchecked", u"□  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            listMarkerText(c.ordered, c.number, c.depth, QString::fromLatin1(c.type), QString::fromLatin1(c.task)),
            QString::fromUtf16(c.expected))
            << c.number << c.type << c.task;
}

// The badge is drawn, not stored, so its room has to come from the spacing after the anchor's last
// letter. That spacing must not show up when the document is serialised.
TEST(NoteBodyLook, AnAnchorIsFollowedByRoomForItsBadgeAndOpensUnchanged)
{
    OutlineNode node = noteNode("a", "");
    node.body = makeBody(
        boost::json::parse(R"({"type":"doc","content":[{"type":"paragraph","content":[)"
                           R"({"type":"text","text":"see","marks":[{"type":"outlineAnchor","attrs":{"id":"sec"}}]},)"
                           R"({"type":"text","text":"xx"}]}]})"));
    PaneRig rig({node});
    const std::string stored = rig.storedBody();
    QSignalSpy notes(&rig.owner.state, &WorkspaceState::noteChanged);
    rig.body()->viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.count(), 0);
    // Compares parsed values, in which the order of an object's keys plays no part.
    EXPECT_EQ(serializeDocument(rig.pane->engine().document()), boost::json::parse(stored));

    // "x" right after the anchor takes as much room as the second "x"; the anchor's last
    // letter takes its own width plus the badge's.
    const QTextLine line = rig.pane->engine().document().firstBlock().layout()->lineAt(0);
    // In "seexx" the anchor's last letter lies between positions 2 and 3, and the second "x"
    // between 4 and 5.
    const qreal lastAnchorLetter = line.cursorToX(3) - line.cursorToX(2);
    const qreal plainLetter = line.cursorToX(5) - line.cursorToX(4);
    const QFont font = rig.pane->engine().document().defaultFont();
    EXPECT_NEAR(lastAnchorLetter - QFontMetricsF(font).horizontalAdvance(QLatin1Char('e')),
                anchorBadgeRoom(font, QStringLiteral("sec")), 1.0);
    // Guards against the extra spacing spreading to the plain text after the anchor.
    EXPECT_LT(plainLetter, lastAnchorLetter / 2);
}

// Following a node link changes the selection and not the note, so it has to work whether or not
// the note is locked.
TEST(NotePaneLinks, ClickingANodeLinkSelectsItsTargetAlsoInALockedNote)
{
    for (const bool locked : {false, true}) {
        PaneRig rig({markedNode("a",
                                R"({"type":"text","text":"go "},)"
                                R"({"type":"text","text":"there","marks":[{"type":"outlineLink","attrs":)"
                                R"({"targetNodeId":"b","targetAnchorId":"sec","targetText":null}}]})",
                                locked),
                     noteNode("b", "target")});
        QSignalSpy links(&rig.owner.state, &WorkspaceState::nodeLinkNotified);
        clickCharacter(rig.body(), 1); // plain text: nothing is followed
        EXPECT_EQ(links.count(), 0);
        // In "go there" the link covers positions 3 to 7, so character 5 is inside it, while
        // character 1 clicked before is plain text.
        clickCharacter(rig.body(), 5);
        ASSERT_EQ(links.count(), 1) << locked;
        ASSERT_NE(rig.owner.state.selectedNode(), nullptr);
        EXPECT_EQ(rig.owner.state.selectedNode()->id, "b") << locked;
        // The target anchor is left in the state as a request, which the pane of the target node
        // picks up.
        EXPECT_EQ(rig.owner.state.searchLinks().anchorRequestId, "sec");
        // The click did nothing else: the cursor stayed where the plain click put it.
        EXPECT_EQ(rig.body()->textCursor().position(), rig.pane->engine().selection().position);
    }
}

TEST(NotePaneLinks, AWebLinkOpensThroughTheHostAndAFailureIsShown)
{
    // The second piece of JSON uses the raw string delimiter j, because the address in it contains
    // a closing bracket followed by a quote, which would end a plain raw string early.
    PaneRig rig({markedNode("a",
                            R"({"type":"text","text":"site","marks":[{"type":"externalLink","attrs":)"
                            R"({"href":" https://Example.com/a b "}}]},)"
                            R"({"type":"text","text":"bad","marks":[{"type":"externalLink","attrs":)"
                            R"j({"href":"javascript:alert(1)"}}]})j")});
    // The fake records the calls and leaves them pending, so the test can look at the arguments
    // first and then decide how a call ends.
    FakeHostCalls calls;
    HostApi host(calls.caller());
    rig.pane->setHost(host, rig.owner.dialogs);

    // The text reads "sitebad", so character 5 is in the second link and character 1 in the first.
    clickCharacter(rig.body(), 5); // "bad": not an http(s) address, never sent
    EXPECT_TRUE(calls.callsOf("open_external_url").empty());
    clickCharacter(rig.body(), 1);
    const auto sent = calls.callsOf("open_external_url");
    ASSERT_EQ(sent.size(), 1u);
    // The address is normalised before it is sent: outer spaces trimmed, the host in small letters
    // and the inner space written as %20.
    EXPECT_NE(boost::json::serialize(sent.front()->arguments).find("https://example.com/a%20b"), std::string::npos)
        << boost::json::serialize(sent.front()->arguments);
    // Ends the pending call with an error. The message shown is a fixed opening followed by the
    // host's own text.
    ASSERT_TRUE(calls.fail("open_external_url", "no browser"));
    ASSERT_EQ(rig.owner.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.owner.dialogs.messages.front(), QStringLiteral("外部リンクを開けませんでした: no browser"));
}

// A mark of type "link" behaves differently from "externalLink" or "outlineLink": clicking it in a
// locked note sends nothing to the host.
TEST(NotePaneLinks, ATypedAddressOpensFromAnEditableNoteOnly)
{
    const std::string texts = R"({"type":"text","text":"x.org","marks":[{"type":"link","attrs":)"
                              R"({"href":"http://x.org","target":"_blank"}}]})";
    for (const bool locked : {false, true}) {
        PaneRig rig({markedNode("a", texts, locked)});
        FakeHostCalls calls;
        HostApi host(calls.caller());
        rig.pane->setHost(host, rig.owner.dialogs);
        clickCharacter(rig.body(), 2);
        EXPECT_EQ(calls.callsOf("open_external_url").size(), locked ? 0u : 1u) << locked;
    }
}

TEST(NotePaneLinks, AnAnchorRequestPutsTheCursorOnTheAnchorOnOpeningAndWhenRaised)
{
    // In the second node "intro " takes positions 0 to 5, so the anchor "sec" starts at 6. "here"
    // and " and " follow, which puts the anchor "two" at 15.
    PaneRig rig(
        {noteNode("a", "first"),
         markedNode("b",
                    R"({"type":"text","text":"intro "},)"
                    R"({"type":"text","text":"here","marks":[{"type":"outlineAnchor","attrs":{"id":"sec"}}]},)"
                    R"({"type":"text","text":" and "},)"
                    R"({"type":"text","text":"two","marks":[{"type":"outlineAnchor","attrs":{"id":"two"}}]})")});
    // Following a link into this note's own anchor: the request arrives while the pane is open.
    rig.owner.state.followNodeLink("a", "", "");
    // The new pane is built before the old one is destroyed, so for a moment two panes share the
    // state.
    rig.pane = std::make_unique<NotePane>(rig.owner.state, "b");
    rig.pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.pane.get()));
    rig.owner.state.followNodeLink("b", "two", "");
    // The jump happens in a later turn of the event loop, so the position must not have changed
    // yet. Code that follows a link cannot count on the cursor right after the call.
    EXPECT_NE(rig.pane->engine().selection().position, 15); // not before the next turn
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.pane->engine().selection().position == 15; }));
    EXPECT_EQ(rig.body()->textCursor().position(), 15);

    // A pane built while a request is in force opens on it; an unknown id leaves the cursor.
    rig.owner.state.followNodeLink("b", "sec", "");
    // This time the request is already in the state when the pane is built, and the pane has to
    // look for it while opening.
    rig.pane = std::make_unique<NotePane>(rig.owner.state, "b");
    rig.pane->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.pane->engine().selection().position == 6; }));
    rig.owner.state.followNodeLink("b", "missing", "");
    // Nothing can be awaited when nothing should happen, so the event loop runs briefly to give a
    // wrong jump the chance to show.
    QTest::qWait(20);
    EXPECT_EQ(rig.pane->engine().selection().position, 6);
}

// The picker works on the range that was selected when it opened. Confirming replaces the node
// link on that range with the web link, since the text must not carry both.
TEST(NotePaneLinks, TheWebLinkPickerLinksTheRememberedSelection)
{
    PaneRig rig({markedNode("a",
                            R"({"type":"text","text":"alpha "},)"
                            R"({"type":"text","text":"beta","marks":[{"type":"outlineLink","attrs":)"
                            R"({"targetNodeId":"a","targetAnchorId":"x","targetText":null}}]})")});
    QTextCursor select(rig.body()->document());
    // Positions 6 to 10 cover "beta", the text after "alpha ".
    select.setPosition(6);
    select.setPosition(10, QTextCursor::KeepAnchor);
    rig.body()->setTextCursor(select);
    WebLinkPicker* picker = rig.pane->webLinkPicker();
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::WebLink), Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->addressField()->hasFocus());
    EXPECT_FALSE(picker->confirmButton()->isEnabled());

    // The cursor moves meanwhile; the picker keeps the range it opened on.
    QTextCursor elsewhere(rig.body()->document());
    elsewhere.setPosition(1);
    rig.body()->setTextCursor(elsewhere);
    // Moving the cursor in the body is followed by focusing the field again, so the picker is
    // tested with the body's cursor in a different place.
    picker->addressField()->setFocus();
    QTest::keyClicks(picker->addressField(), "ftp://x");
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    picker->addressField()->clear();
    QTest::keyClicks(picker->addressField(), "https://example.com");
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);

    EXPECT_FALSE(picker->isVisible());
    const std::string stored = rig.storedBody();
    // The address is stored in normalised form, with the "/" after the host that was not typed.
    // The search string depends on the order in which the serialiser writes the keys, marks before
    // text.
    EXPECT_NE(stored.find(R"("marks":[{"type":"externalLink","attrs":{"href":"https://example.com/"}}],"text":"beta")"),
              std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("outlineLink"), std::string::npos) << stored;
    // The neighbouring text keeps no mark, so the link did not spread beyond the remembered range.
    EXPECT_NE(stored.find(R"({"type":"text","text":"alpha "})"), std::string::npos) << stored;
}

// An id must be made of allowed characters and be new in the note. The field filters the
// characters as they arrive, and the button guards against duplicates.
TEST(NotePaneLinks, TheAnchorFieldKeepsIdCharactersAndRefusesAnExistingId)
{
    PaneRig rig({markedNode("a",
                            R"({"type":"text","text":"one ","marks":[{"type":"outlineAnchor","attrs":{"id":"sec"}}]},)"
                            R"({"type":"text","text":"two"})")});
    QTextCursor select(rig.body()->document());
    select.setPosition(4);
    select.setPosition(7, QTextCursor::KeepAnchor);
    rig.body()->setTextCursor(select);
    AnchorPicker* picker = rig.pane->anchorPicker();
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::Anchor), Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    QTest::keyClicks(picker->idField(), "s e/c");
    // The space and the slash are dropped while typing, which leaves "sec". That id already
    // belongs to "one ", so it cannot be confirmed.
    EXPECT_EQ(picker->idField()->text(), QStringLiteral("sec"));
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    // Sends the text as an input method would, so the filter has to work on the text and not on
    // single keys. The accented letter is dropped and "-2" is appended.
    commit(picker->idField(), QStringLiteral("é-2"));
    EXPECT_EQ(picker->idField()->text(), QStringLiteral("sec-2"));
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_NE(rig.storedBody().find(R"("marks":[{"type":"outlineAnchor","attrs":{"id":"sec-2"}}],"text":"two")"),
              std::string::npos)
        << rig.storedBody();
}

// A node link needs both a node and one of its anchors, so the button stays disabled until both
// are chosen. Confirming replaces the web link on the same text.
TEST(NotePaneLinks, TheNodeLinkPickerNeedsANodeAndAnAnchorAndReplacesAWebLink)
{
    PaneRig rig(
        {markedNode("a",
                    R"({"type":"text","text":"web","marks":[{"type":"externalLink","attrs":)"
                    R"({"href":"https://example.com/"}}]})"),
         markedNode("b", R"({"type":"text","text":"Part","marks":[{"type":"outlineAnchor","attrs":{"id":"p1"}}]})")});
    QTextCursor select(rig.body()->document());
    select.setPosition(0);
    select.setPosition(3, QTextCursor::KeepAnchor);
    rig.body()->setTextCursor(select);
    NodeLinkPicker* picker = rig.pane->nodeLinkPicker();
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::NodeLink), Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    // Here the body keeps the focus, whereas the web link picker moves it to its address field.
    EXPECT_TRUE(rig.body()->hasFocus());
    // Preset to the first target (this note, without anchors): nothing to link to yet.
    EXPECT_EQ(picker->nodeChoice()->currentIndex(), 1);
    // The single entry is the one that stands before any real anchor. Node "b" gives two entries,
    // and its anchor is at index 1.
    EXPECT_EQ(picker->anchorChoice()->count(), 1);
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    picker->nodeChoice()->setCurrentIndex(2);
    ASSERT_EQ(picker->anchorChoice()->count(), 2);
    EXPECT_EQ(picker->anchorChoice()->itemText(1), QStringLiteral("p1 — Part"));
    // Choosing another node does not pick an anchor along with it.
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    picker->anchorChoice()->setCurrentIndex(1);
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    const std::string stored = rig.storedBody();
    EXPECT_NE(stored.find(R"("targetNodeId":"b","targetAnchorId":"p1")"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("externalLink"), std::string::npos) << stored;

    // The button opens and closes the picker.
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::NodeLink), Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    QTest::mouseClick(rig.pane->toolbar()->button(NoteTool::NodeLink), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
}

// The menu for marks appears only over marked text. In a locked note it still shows the anchor's
// id, but its entries are disabled.
TEST(NotePaneLinks, TheMarkMenuShowsTheIdAndRemovesMarksUnlessLocked)
{
    const std::string texts = R"({"type":"text","text":"plain "},)"
                              R"({"type":"text","text":"both","marks":[{"type":"externalLink","attrs":)"
                              R"({"href":"https://example.com/"}},{"type":"outlineAnchor","attrs":{"id":"s-1"}}]})";
    for (const bool locked : {true, false}) {
        PaneRig rig({markedNode("a", texts, locked)});
        const auto rightClick = [&](int position) {
            // The cursor rectangle is a thin line at the left of the character. The point is moved
            // 3 pixels to the right so that it falls on the character and not on the border with
            // the one before.
            const QPoint at = rig.body()
                                  ->cursorRect([&] {
                                      QTextCursor cursor(rig.body()->document());
                                      cursor.setPosition(position);
                                      return cursor;
                                  }())
                                  .center()
                + QPoint(3, 0);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, rig.body()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(rig.body()->viewport(), &event);
        };
        rightClick(1); // plain text: the standard menu, not ours
        EXPECT_EQ(rig.pane->markMenu(), nullptr);
        // "plain " takes positions 0 to 5, so position 8 is inside "both", which carries the web
        // link and the anchor.
        rightClick(8);
        QMenu* menu = rig.pane->markMenu();
        ASSERT_NE(menu, nullptr);
        const auto* label = menu->findChild<QLabel*>(QStringLiteral("markMenuAnchorId"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("ID: <code>s-1</code>"));
        QStringList entries;
        for (QAction* action : menu->actions()) {
            // Actions without text are not commands, so they are left out of the comparison.
            if (action->text().isEmpty()) continue;
            entries << action->text();
            EXPECT_EQ(action->isEnabled(), !locked) << action->text().toStdString();
        }
        EXPECT_EQ(entries, (QStringList{QStringLiteral("外部リンクを削除"), QStringLiteral("ページ内リンクIDを削除")}));
        if (locked) {
            menu->close();
            continue;
        }
        // The last entry removes the anchor mark. The web link lies on the same text and has to
        // survive.
        menu->actions().last()->trigger();
        const std::string stored = rig.storedBody();
        EXPECT_EQ(stored.find("outlineAnchor"), std::string::npos) << stored;
        EXPECT_NE(stored.find("externalLink"), std::string::npos) << stored;
    }
}

// There are 120 paragraphs on each side of the anchor, so the view has room to centre it and is
// not stopped by either end of the note.
TEST(NotePaneLinks, AnAnchorFarDownIsScrolledToTheMiddle)
{
    std::string paragraphs;
    for (int i = 0; i < 120; ++i) paragraphs += R"({"type":"paragraph","content":[{"type":"text","text":"line"}]},)";
    OutlineNode node = noteNode("a", "");
    // The repeated paragraphs end in a comma, so the array is closed with an empty paragraph to
    // stay valid JSON.
    node.body = makeBody(boost::json::parse(
        R"({"type":"doc","content":[)" + paragraphs
        + R"({"type":"paragraph","content":[{"type":"text","text":"goal","marks":[{"type":"outlineAnchor","attrs":{"id":"end"}}]}]},)"
        + paragraphs + R"({"type":"paragraph"}]})"));
    PaneRig rig({node});
    rig.owner.state.followNodeLink("a", "end", "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.body()->verticalScrollBar()->value() > 0; }));
    // The first wait only proves that scrolling began. This one waits until the cursor's centre is
    // within 20 pixels of the middle of the view.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(rig.body()->cursorRect().center().y() - rig.body()->viewport()->height() / 2) <= 20; }, 2000));
    // Each paragraph takes four letters and one break, so the anchor starts at 120 * 5 = 600.
    EXPECT_EQ(rig.pane->engine().selection().position, 120 * 5);
}

// Checks which clipboard flavour wins, how the pasted blocks join the existing text and when the
// theme changes. A paste sets the theme only in an empty note; a note that already has text keeps
// its own.
TEST(NotePanePaste, CtrlVConvertsMarkdownAndHtmlKeepsPlainTextPlainAndThemesAnEmptyNote)
{
    struct Case {
        const char* name;
        std::string startMarkdown; // the note before the paste ("" = empty note)
        QString html;
        QString text;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::string theme; // the stored theme after the paste; the note starts as "grok"
        bool suggested;
    };
    // In the chat cases the plain text has no list syntax, so a bulletList in the result must come
    // from the HTML. An empty note gets "plain" with a suggestion when no chat is recognised, and
    // the chat's theme without a suggestion when one is. "oldopenai" shows that the first pasted
    // paragraph joins the one at the cursor.
    const std::vector<Case> cases = {
        {"html list",
         "",
         QStringLiteral("<ul><li>a</li><li>b</li></ul>"),
         QStringLiteral("a\nb"),
         {"bulletList", "\"a\"", "\"b\""},
         {},
         "plain",
         true},
        {"chat page",
         "",
         QStringLiteral("<div data-message-author-role=\"x\">openai</div><ul><li>a</li></ul>"),
         QStringLiteral("a\nz"),
         {"bulletList"},
         {},
         "chatgpt",
         false},
        {"chat page into a written note",
         "old",
         QStringLiteral("<div data-message-author-role=\"x\">openai</div><ul><li>a</li></ul>"),
         QStringLiteral("a\nz"),
         {"bulletList", "\"oldopenai\""},
         {},
         "grok",
         false},
        // Markdown plain text wins over the HTML flavour.
        {"markdown",
         "",
         QStringLiteral("<p># T</p>"),
         QStringLiteral("# T\n- x"),
         {"\"heading\"", "bulletList", "\"T\""},
         {"# T"},
         "plain",
         true},
        // A one-line paste of one paragraph flows into the current one.
        {"one-line html",
         "old",
         QStringLiteral("<p>x<b>y</b></p>"),
         QStringLiteral("xy"),
         {"\"oldx\"", "\"bold\""},
         {},
         "grok",
         false},
        {"plain text",
         "",
         QString(),
         QStringLiteral("one\ntwo"),
         {"hardBreak", "\"one\"", "\"two\""},
         {"heading", "bulletList"},
         "plain",
         true},
        {"plain text into a written note",
         "old",
         QString(),
         QStringLiteral("two words\nmore"),
         {"\"old", "two words"},
         {"\"heading\""},
         "grok",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineNode node = noteNode("a", c.startMarkdown);
        // Starts from a theme that is not "plain", so a paste that resets it is visible.
        node.theme = "grok";
        PaneRig rig({node});
        // Puts the cursor behind the existing text, where the expected joins such as "oldx" take
        // place.
        QTest::keyClick(rig.body(), Qt::Key_End, Qt::ControlModifier);
        const std::string before = rig.storedBody();
        auto* data = new QMimeData;
        if (!c.html.isEmpty()) data->setHtml(c.html);
        data->setText(c.text);
        rig.paste(data);
        const std::string body = rig.storedBody();
        for (const std::string& part : c.present)
            EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
        for (const std::string& part : c.absent)
            EXPECT_EQ(body.find(part), std::string::npos) << part << " in " << body;
        EXPECT_EQ(rig.node().theme, c.theme);
        EXPECT_EQ(rig.pane->themeSuggested(), c.suggested);
        EXPECT_EQ(rig.pane->themeHeading()->text(), themeHeading(c.theme));
        // The paste is one undo step.
        QTest::keyClick(rig.body(), Qt::Key_Z, Qt::ControlModifier);
        // The body must return to exactly what it was after a single undo, however many blocks the
        // paste brought in.
        EXPECT_EQ(rig.storedBody(), before);
    }
}

// Deeply nested HTML parses slowly (with the square of its depth): it converts off the
// interface thread, the note stays editable meanwhile, and it goes in whole where it was pasted.
TEST(NotePanePaste, ADeeplyNestedPasteConvertsInTheBackgroundAndGoesInWhole)
{
    QString nested;
    for (int i = 0; i < 4000; ++i) nested += QStringLiteral("<div>");
    nested += QStringLiteral("deep text");
    for (int i = 0; i < 4000; ++i) nested += QStringLiteral("</div>");
    // Makes new data for each paste, because the clipboard owns what it was given and may already
    // have deleted the earlier object.
    const auto clipboard = [&] {
        auto* data = new QMimeData;
        data->setHtml(nested);
        data->setText(QStringLiteral("deep text"));
        QGuiApplication::clipboard()->setMimeData(data);
    };

    PaneRig rig({noteNode("a", "start")});
    QTest::keyClick(rig.body(), Qt::Key_End, Qt::ControlModifier);
    clipboard();
    QTest::keyClick(rig.body(), Qt::Key_V, Qt::ControlModifier);
    // Checked right after the key press, with no events processed in between: the paste is waiting
    // and the note has not changed yet.
    EXPECT_EQ(rig.body()->pendingPastes(), 1);
    EXPECT_EQ(rig.storedBody().find("deep text"), std::string::npos);
    // Typing goes on meanwhile, at the start of the note.
    QTest::keyClick(rig.body(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(rig.body(), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.body()->pendingPastes() == 0; }, 30000));
    // The paste was made at position 5, behind "start". The "x" typed at the front moves that
    // place to 6, so the text still lands at the end and not inside the word.
    EXPECT_EQ(rig.body()->toPlainText(), QStringLiteral("xstartdeep text"));
    EXPECT_NE(rig.storedBody().find("deep text"), std::string::npos);

    // A pane closed before the conversion ends takes nothing and nothing breaks.
    clipboard();
    QTest::keyClick(rig.body(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rig.body()->pendingPastes(), 1);
    const std::string before = rig.storedBody();
    rig.pane.reset();
    // Lets the background conversion finish after its pane is gone. Processing events then
    // delivers whatever it posted, which must not reach the note.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.storedBody(), before);
}

// A flavour over the limit is not pasted: HTML falls back to the plain text, and when nothing
// fits the note is left alone with a message.
TEST(NotePanePaste, AFlavourOverTheLimitFallsBackOrIsRefusedWithAMessage)
{
    // One byte over the limit, the smallest size that has to be refused. The letter "a" takes one
    // byte, so the number of characters equals the number of bytes.
    const std::string big(kPasteLimitBytes + 1, 'a');
    struct Case {
        const char* name;
        QString html;
        QString text;
        const char* present; // in the stored body, or nullptr when refused
    };
    // The first case has a usable plain text to fall back on, so it ends without a message. In the
    // other two no flavour fits, marked by a null pointer for the expected text.
    const Case cases[] = {
        {"large html, small text", QStringLiteral("<p>") + QString::fromStdString(big) + QStringLiteral("</p>"),
         QStringLiteral("small text"), "small text"},
        {"large text only", QString(), QString::fromStdString(big), nullptr},
        {"both large", QString::fromStdString(big), QString::fromStdString(big), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneRig rig({noteNode("a", "start")});
        FakeHostCalls calls;
        HostApi host(calls.caller());
        rig.pane->setHost(host, rig.owner.dialogs);
        const std::string before = rig.storedBody();
        auto* data = new QMimeData;
        if (!c.html.isEmpty()) data->setHtml(c.html);
        data->setText(c.text);
        rig.paste(data);
        // Waits until no paste is pending before the body and the messages are checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.body()->pendingPastes() == 0; }, 30000));
        if (c.present) {
            EXPECT_NE(rig.storedBody().find(c.present), std::string::npos);
            EXPECT_TRUE(rig.owner.dialogs.messages.empty());
        } else {
            EXPECT_EQ(rig.storedBody(), before);
            ASSERT_EQ(rig.owner.dialogs.messages.size(), 1u);
            EXPECT_EQ(rig.owner.dialogs.messages[0], QString::fromUtf8(kPasteTooLargeMessage));
        }
    }
}

namespace {

// A small red picture as PNG bytes.
QByteArray redPng()
{
    // Small enough to convert quickly, yet a real picture that the decoder accepts.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here. If saving failed,
    // the array would stay empty or incomplete.
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

TEST(NotePanePaste, CtrlVOfAnImageInsertsItAndItsTextFlavourIsIgnored)
{
    PaneRig rig({noteNode("a", "old")});
    const QByteArray png = redPng();
    // Stops early if no PNG could be written, so a missing image encoder is not mistaken for a
    // failure of the paste.
    ASSERT_FALSE(png.isEmpty());
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    // This text is valid Markdown and would become a heading if it were used, so its absence shows
    // that the picture took precedence.
    data->setText(QStringLiteral("# not pasted"));
    rig.paste(data);
    // The conversion runs off the main thread.
    for (int i = 0; i < 500 && rig.storedBody().find("clipboardImage") == std::string::npos; ++i) QTest::qWait(10);
    const std::string body = rig.storedBody();
    EXPECT_NE(body.find("clipboardImage"), std::string::npos) << body;
    EXPECT_NE(body.find("data:image/"), std::string::npos) << body;
    EXPECT_EQ(body.find("not pasted"), std::string::npos) << body;
    // The existing text is still one complete piece, so the picture went beside it.
    EXPECT_NE(body.find("\"old\""), std::string::npos) << body;
}

// Typing while a pasted picture converts moves the place it goes to with the text.
TEST(NotePanePaste, APictureConvertingWhileTypingGoesWhereItWasPasted)
{
    PaneRig rig({noteNode("a", "old")});
    QTest::keyClick(rig.body(), Qt::Key_End, Qt::ControlModifier);
    const QByteArray png = redPng();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    rig.paste(data);
    QTest::keyClick(rig.body(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(rig.body(), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.storedBody().find("clipboardImage") != std::string::npos; }));
    // "xold" in one piece means the picture went in behind the text. At the present cursor it
    // would have split "x" from "old", and at the old position 3 it would have split "xol" from
    // "d".
    EXPECT_NE(rig.storedBody().find("\"xold\""), std::string::npos) << rig.storedBody();
}

TEST(NotePanePaste, ARefusedImageShowsWhyAndLeavesTheNoteAlone)
{
    struct Case {
        QString mediaType;
        QByteArray bytes;
        QString messageStart;
    };
    // The first case has a type that is not supported; its length is given so that the zero byte
    // is kept. The second has an accepted type but bytes that are no picture, so its message is
    // compared only up to the part where the details begin.
    const std::vector<Case> cases = {
        {QStringLiteral("image/tiff"), QByteArray("II*\0", 4), QString::fromUtf8(kUnsupportedImageMessage)},
        {QStringLiteral("image/png"), QByteArray("not a picture"), QStringLiteral("画像を読み込めませんでした: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediaType.toStdString());
        PaneRig rig({noteNode("a", "old")});
        FakeHostCalls calls;
        HostApi host(calls.caller());
        rig.pane->setHost(host, rig.owner.dialogs);
        const std::string before = rig.storedBody();
        auto* data = new QMimeData;
        data->setData(c.mediaType, c.bytes);
        rig.paste(data);
        // The message may come only after the conversion has failed in the background, so it is
        // awaited for about five seconds.
        for (int i = 0; i < 500 && rig.owner.dialogs.messages.empty(); ++i) QTest::qWait(10);
        ASSERT_EQ(rig.owner.dialogs.messages.size(), 1u);
        EXPECT_TRUE(rig.owner.dialogs.messages.front().startsWith(c.messageStart))
            << rig.owner.dialogs.messages.front().toStdString();
        // A refused image leaves the body as it was, with no empty image node behind.
        EXPECT_EQ(rig.storedBody(), before);
    }
}

// The search finds and counts the matches of the complete note, but highlights are made only
// around the visible part, which keeps a long note cheap. Scrolling has to rebuild them.
TEST(NotePane, ALongNoteHighlightsTheMatchesOnScreenAndScrollingBringsTheRest)
{
    std::string markdown;
    // Each paragraph holds "word" once, so 400 paragraphs give 400 matches over far more than one
    // screen.
    for (int i = 0; i < 400; ++i) markdown += "word " + std::to_string(i) + "\n\n";
    PaneRig rig({noteNode("a", markdown)});
    rig.pane->searchBar()->field()->setText(QStringLiteral("word"));
    ASSERT_EQ(rig.pane->searchBar()->search().count(), 400);
    const auto highlighted = [&] {
        std::vector<int> at;
        for (const QTextEdit::ExtraSelection& s : rig.body()->extraSelections()) at.push_back(s.cursor.selectionStart());
        return at;
    };
    const std::vector<int> first = highlighted();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 400u);
    // The view is at the top, so the highlights begin with the note's first match.
    EXPECT_EQ(first.front(), rig.pane->searchBar()->search().matches().front().position);
    QScrollBar* bar = rig.body()->verticalScrollBar();
    // The new highlights are read right after the scroll bar moves, without processing events, so
    // they have to be rebuilt directly in response to it.
    bar->setValue(bar->maximum());
    const std::vector<int> last = highlighted();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), rig.pane->searchBar()->search().matches().back().position);
}
