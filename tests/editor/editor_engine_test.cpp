/*
 * Drives an EditorEngine through loading, typing, commands, undo, redo and reload, and checks what
 * it hands back to its owner. Bodies go in through open or reload and come out through onChange or
 * currentBody, often compared as serialized JSON. Tests that expect a change to be reported rely
 * on an order of calls: open the note, let the event loop turn once so that the loading flag
 * clears, then edit. Undo steps depend on the time between changes, so tests that count them
 * advance a clock of their own. The later tests check that reports reuse untouched elements and
 * still match the document.
 */
#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/body_json.h"
#include "tests/support/ui/editor_fixture.h"
#include "ui/body/body_document.h"
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/editor_engine.h"
#include "ui/body/note_totals.h"
#include "ui/editor/editor_serializer.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QCoreApplication>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <stdexcept>

namespace nivora {
namespace {

namespace json = boost::json;
using testing_support::EditorFixture;
using testing_support::expectedBody;
using testing_support::fixtureBody;

// Accepts both forms that the tests use, a short Markdown-like text such as "text" or a whole
// document as JSON; fixtureBody tells them apart and makeBody wraps the result in the handle that
// the engine takes.
Body bodyOf(std::string_view text)
{
    return makeBody(fixtureBody(text));
}

// Collects what the engine reports: bodies as JSON text and cursor figures as values. The
// callbacks hold this object's address, so a recorder has to stay where it was built for as long
// as the engine may report. It sees nothing that happened before it was attached, so the place
// where a test declares it decides which reports count.
struct Recorder {
    explicit Recorder(EditorEngine& engine)
    {
        engine.onChange = [this](const Body& body) { reports.push_back(json::serialize(*body)); };
        engine.onCursorMetricsChange = [this](const EditorCursorMetrics& metrics) { figures.push_back(metrics); };
    }
    std::vector<std::string> reports;
    std::vector<EditorCursorMetrics> figures;
};

// A body that ends in a table gets a paragraph after it while loading. That addition must stay out
// of the reports, or merely opening a note would look like a change to it. The cursor figures, in
// contrast, are reported once by the open itself.
TEST(EditorEngine, LoadingIsNotReportedAndTheFlagClearsOnTheNextTurn)
{
    EditorEngine engine;
    Recorder recorder(engine);
    const Body stored = bodyOf(
        R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph"}]}]}]}]})");
    ASSERT_TRUE(engine.open(stored, false));
    EXPECT_TRUE(engine.isLoading());
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(recorder.figures.size(), 1u);
    // open returns with the loading flag still set, and one turn of the event loop clears it.
    // Without this call the edit below would still count as part of loading and would not be
    // reported.
    QCoreApplication::processEvents();
    EXPECT_FALSE(engine.isLoading());
    // The trailing paragraph reaches the owner with the first change.
    engine.setSelection(engine.document().characterCount() - 1, engine.document().characterCount() - 1);
    engine.typeText("x");
    ASSERT_EQ(recorder.reports.size(), 1u);
    // The stored body ended with the table; the report holds the added paragraph as well, now with
    // the typed "x" in it.
    EXPECT_EQ(
        recorder.reports[0],
        expectedBody(
            R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph"}]}]}]},{"type":"paragraph","content":[{"type":"text","text":"x"}]}]})"));
}

TEST(EditorEngine, EveryChangeReportsTheWholeBodyAtOnce)
{
    EditorFixture f("a‸");
    QCoreApplication::processEvents();
    // Attached after the note has settled, so the counts below start at the first typed letter.
    Recorder recorder(*f.engine);
    f.engine->typeText("b");
    f.engine->typeText("c");
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1], expectedBody("abc"));
    // A command that changes nothing reports nothing.
    f.engine->setSelection(0, 3);
    // Both toggles change the body: the first makes "abc" bold and the second takes the mark off
    // again. That adds two reports to the two from typing, four in total, and the last body equals
    // the one from before the toggles.
    ASSERT_TRUE(f.run(toggleMark("bold")));
    ASSERT_TRUE(f.run(toggleMark("bold")));
    EXPECT_EQ(recorder.reports.size(), 4u);
    EXPECT_EQ(recorder.reports.back(), expectedBody("abc"));
}

TEST(EditorEngine, HistoryKeepsAHundredStepsAndGroupsQuickChanges)
{
    EditorFixture f("‸");
    QCoreApplication::processEvents();
    for (int i = 0; i < 101; ++i) {
        // Changes less than 500 ms apart are grouped into one step, so a gap of 600 ms makes each
        // letter a step of its own.
        f.now += 600;
        f.engine->typeText("x");
    }
    int undos = 0;
    while (f.engine->undo()) ++undos;
    // Of the 101 recorded steps the history keeps the newest 100. The step out of the empty note
    // is dropped, so 100 undos end at the first "x" and not at an empty body.
    EXPECT_EQ(undos, 100);
    EXPECT_EQ(f.body(), expectedBody("x"));

    EditorFixture quick("‸");
    QCoreApplication::processEvents();
    for (const char* letter : {"a", "b", "c"}) {
        // With gaps of 100 ms "a", "b" and "c" form one step. The 600 ms before "d" close that
        // group, so the first undo removes "d" alone and the second removes "abc" at once.
        quick.now += 100;
        quick.engine->typeText(letter);
    }
    quick.now += 600;
    quick.engine->typeText("d");
    ASSERT_TRUE(quick.engine->undo());
    EXPECT_EQ(quick.body(), expectedBody("abc"));
    EXPECT_EQ(quick.engine->selection(), (EditorSelection{3, 3}));
    ASSERT_TRUE(quick.engine->undo());
    EXPECT_EQ(quick.body(), expectedBody("¶"));
    // Undoing a group restores the selection from before its first change, here the caret at 0,
    // while redoing it below restores the one after its last change, the caret at 3.
    EXPECT_EQ(quick.engine->selection(), (EditorSelection{0, 0}));
    EXPECT_FALSE(quick.engine->undo());
    ASSERT_TRUE(quick.engine->redo());
    EXPECT_EQ(quick.body(), expectedBody("abc"));
    EXPECT_EQ(quick.engine->selection(), (EditorSelection{3, 3}));
}

TEST(EditorEngine, AReloadIsAnUndoableStepAndUndoReportsTheRestoredBody)
{
    EditorFixture f("a‸");
    QCoreApplication::processEvents();
    f.engine->typeText("b");
    // Attached after "b" was typed, so that the single report expected further down can come from
    // the undo alone: the reload itself is not reported.
    Recorder recorder(*f.engine);
    ASSERT_TRUE(f.engine->reload(bodyOf("refreshed"), false));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(f.body(), expectedBody("refreshed"));
    QCoreApplication::processEvents();
    // The clock has not moved since "b" was typed. If the reload joined that group, this undo
    // would go back to "a"; landing on "ab" shows that a reload is a step of its own.
    ASSERT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), expectedBody("ab"));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0], expectedBody("ab"));
    // Redo after an undo and a further edit: the edit cleared the redo step.
    f.now += 1000;
    f.engine->typeText("c");
    EXPECT_FALSE(f.engine->redo());
}

// Loading merges lists split by an empty paragraph; the history must hold what is shown, or undo
// and redo cannot come back to it.
TEST(EditorEngine, UndoAndRedoComeBackToTheLoadedDocumentWhenLoadingMergedLists)
{
    // Two one-item lists with an empty paragraph between them, followed by the closing paragraph.
    // Loading joins the lists into the form below, in which the paragraph between them is gone and
    // the closing one stays.
    const std::string split = test::doc(R"({"type":"bulletList","content":[)" + test::item(test::para(test::text("a")))
                                        + R"(]},)" + test::para() + R"(,{"type":"bulletList","content":[)"
                                        + test::item(test::para(test::text("b"))) + "]}," + test::para());
    const std::string merged = test::doc(R"({"type":"bulletList","content":[)" + test::item(test::para(test::text("a")))
                                         + "," + test::item(test::para(test::text("b"))) + "]}," + test::para());
    // The first pass opens the split lists directly; the second opens a plain "x" and brings the
    // split lists in through reload. Both ways of loading have to leave the merged form in the
    // history.
    for (const bool reload : {false, true}) {
        qint64 now = 0;
        EditorEngine engine([&now] { return now; });
        ASSERT_TRUE(engine.open(reload ? makeBody(json::parse(test::doc(test::para(test::text("x")))))
                                       : makeBody(json::parse(split)),
                                false));
        QCoreApplication::processEvents();
        if (reload) {
            ASSERT_TRUE(engine.reload(makeBody(json::parse(split)), false));
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(json::serialize(*engine.currentBody()), merged) << "reload " << reload;
        // A full second is past the grouping limit, so the undo below takes back the typed "z"
        // alone and cannot take a preceding reload with it.
        now += 1000;
        engine.setSelection(1, 1);
        engine.typeText("z");
        ASSERT_TRUE(engine.undo());
        EXPECT_EQ(json::serialize(*engine.currentBody()), merged) << "reload " << reload;
        // Goes forward to the body with "z" and back again, so the merged document is reached a
        // second time, now by way of a redo.
        ASSERT_TRUE(engine.redo());
        ASSERT_TRUE(engine.undo());
        EXPECT_EQ(json::serialize(*engine.currentBody()), merged) << "reload " << reload;
    }
}

// Two ways for a note to refuse edits: the lock passed as the second argument of open, and a body
// that the editor cannot load. In both, typing does nothing and a command returns false.
TEST(EditorEngine, LockedAndUnloadableNotesNeverChange)
{
    EditorEngine engine;
    Recorder recorder(engine);
    ASSERT_TRUE(engine.open(bodyOf("text"), true));
    EXPECT_FALSE(engine.isEditable());
    engine.typeText("x");
    EXPECT_FALSE(engine.run(enter()));
    // The lock comes with each load and is not kept from the previous one: the same text reloaded
    // with false becomes editable.
    ASSERT_TRUE(engine.reload(bodyOf("text"), false));
    EXPECT_TRUE(engine.isEditable());

    EditorEngine broken;
    Recorder brokenRecorder(broken);
    // A node type that the editor does not load makes open return false and leaves a reason to
    // show. The engine stays usable, but not editable.
    const Body stored = bodyOf(R"({"type":"doc","content":[{"type":"video"}]})");
    EXPECT_FALSE(broken.open(stored, false));
    EXPECT_FALSE(broken.isEditable());
    EXPECT_FALSE(broken.unloadableReason().isEmpty());
    broken.typeText("x");
    EXPECT_FALSE(broken.run(enter()));
    // The stored body is still what the engine returns. If it returned an empty document instead,
    // an owner saving currentBody() would lose the content of a note that could not be shown.
    EXPECT_EQ(broken.currentBody(), stored);
    EXPECT_TRUE(brokenRecorder.reports.empty());
}

TEST(EditorEngine, CursorFigures)
{
    struct Case {
        const char* body;
        EditorCursorMetrics figures;
    };
    const Case cases[] = {
        {"‸", {0, 1, 0}},
        {"ab‸", {2, 1, 0}},
        // A paragraph of plain, bold and plain text with a hard break: the end is on line 2.
        {"a**b**c\\\nd‸", {4, 2, 0}},
        {"a\n\nb‸", {2, 2, 0}},
        {"«a\n\nb»", {0, 1, 2}},
        {"- a\n- b‸", {2, 2, 0}},
        {"😀‸", {1, 1, 0}},
        {"a\n\n---\n\n‸", {1, 4, 0}},
        // A table row is one line, as the note's line count has it.
        {"| a | b |\n| --- | --- |\n| c | d‸ |", {4, 2, 0}},
        {"x\n\n| a | b |\n| --- | --- |\n| c | d |\n\ny‸", {6, 4, 0}},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.body);
        const EditorCursorMetrics metrics = f.engine->cursorMetrics();
        EXPECT_EQ(metrics.positionCharacters, c.figures.positionCharacters) << c.body;
        EXPECT_EQ(metrics.positionLine, c.figures.positionLine) << c.body;
        EXPECT_EQ(metrics.selectionCharacters, c.figures.selectionCharacters) << c.body;
    }
}

// At the end of a note, the cursor's figures are the note's totals in the status line.
TEST(EditorEngine, CursorFiguresAtTheEndAreTheNotesTotals)
{
    // Bodies that mix tables, hard breaks, lists, a quote and a code block, since these are the
    // places where counting over the open document and counting over the stored body could drift
    // apart.
    const char* bodies[] = {
        "a\n\n| h1 | h2 | h3 |\n| --- | --- | --- |\n| 1 | 2 | 3 |\n| x **y** | z\\\nw | v |\n\nend‸",
        "- a\n- b\n\n> q\n\n```\nc\nd\n```\n\ne‸",
        // Ending in a table: the cursor goes to the paragraph the editor keeps after it.
        "x\n\n| a | b |\n| --- | --- |\n| c‸ | d |",
    };
    for (const char* body : bodies) {
        EditorFixture f(body);
        // characterCount() includes the separator that ends the last block, so the last place for
        // a caret is one less.
        const int end = f.engine->document().characterCount() - 1;
        f.engine->setSelection(end, end);
        NoteTotals totals;
        // The totals are counted from the body's JSON, the cursor figures from the open document.
        // Agreement at the end therefore compares two separate ways of counting.
        withBodyValue(f.engine->currentBody(), [&](const boost::json::value& value) { totals = noteTotals(value); });
        const EditorCursorMetrics metrics = f.engine->cursorMetrics();
        EXPECT_EQ(metrics.positionCharacters, totals.characters) << body;
        EXPECT_EQ(metrics.positionLine, totals.lines) << body;
    }
}

// The figures kept per block agree with the text rebuilt from the start, at every position,
// before and after edits in earlier and later blocks.
TEST(EditorEngine, CursorFiguresKeptPerBlockMatchTheWholeText)
{
    const char* bodies[] = {
        "a\n\n---\n\nb **c**\\\nd\n\n- e\n- f\n\n| g | h |\n| --- | --- |\n| i | j‸ |\n\nk😀l",
        "```\ncode\nmore\n```\n\n> quote\n\n1. one\n2. two‸",
    };
    for (const char* body : bodies) {
        EditorFixture f(body);
        // Walks the caret over the whole document and compares the engine's figures with a count
        // made afresh by computeCursorMetrics. A fatal assertion in here leaves the lambda only,
        // so later comparisons still run; `when` and the position tell which one failed.
        const auto compareEverywhere = [&](const char* when) {
            const QTextDocument& document = f.engine->document();
            for (int at = 0; at < document.characterCount(); ++at) {
                f.engine->setSelection(at, at);
                const EditorCursorMetrics kept = f.engine->cursorMetrics();
                const EditorCursorMetrics whole = computeCursorMetrics(document, {at, at});
                ASSERT_EQ(kept.positionCharacters, whole.positionCharacters) << body << " " << when << " at " << at;
                ASSERT_EQ(kept.positionLine, whole.positionLine) << body << " " << when << " at " << at;
            }
        };
        compareEverywhere("as loaded");
        // An edit near the start shifts the totals of the blocks after it. In the first body "a"
        // becomes "axy", so figures kept for later blocks must grow by two characters.
        f.engine->setSelection(1, 1);
        f.engine->typeText(QStringLiteral("xy"));
        compareEverywhere("after typing near the start");
        // Position 2 lies inside the text just typed. In the first body this splits "axy" between
        // "x" and "y", which adds a line for the blocks that follow.
        f.engine->setSelection(2, 2);
        ASSERT_TRUE(f.engine->run(enter()));
        compareEverywhere("after splitting a block");
        // The clock stands still here, so the typing and the split may share one history step. Two
        // undos cover both cases, and their results are not checked because the second may find
        // nothing left to undo.
        f.engine->undo();
        f.engine->undo();
        compareEverywhere("after undo");
    }
}

} // namespace
} // namespace nivora

namespace nivora {
namespace {

// The picture's data is part of each comparison below, so a body that comes back from the history
// without it, or with a changed address, would fail.
TEST(EditorEngine, PicturesSurviveEditsAndUndoWithoutBeingCopiedIntoTheHistory)
{
    const std::string src
        = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    const std::string body
        = R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a‸"}]},{"type":"clipboardImage","attrs":{"src":")"
        + src + R"(","imageId":"i1"}},{"type":"paragraph"}]})";
    testing_support::EditorFixture f(body);
    f.now += 1000;
    f.engine->typeText("b");
    const std::string withData = testing_support::expectedBody(
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"ab"}]},{"type":"clipboardImage","attrs":{"src":")"
        + src + R"(","imageId":"i1"}},{"type":"paragraph"}]})");
    EXPECT_EQ(f.body(), withData);

    // Delete the picture natively, then bring it back.
    f.now += 1000;
    const EditorSelection before = f.engine->selection();
    // Edits the document with a plain QTextCursor, past the engine's commands. Positions 0 and 1
    // hold "ab", 2 is the end of that paragraph and 3 is the picture's block. Selecting from 2 to
    // 4 takes the paragraph end and the picture's one character, so the first paragraph and the
    // last one remain.
    QTextCursor cursor(&f.engine->document());
    cursor.setPosition(2);
    cursor.setPosition(f.engine->document().findBlock(3).position() + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    f.engine->state().placeCaret(2);
    // The engine has to be told about an edit it did not make itself. The selection passed in was
    // read before the deletion, since the cursor work has already changed the state by now.
    f.engine->nativeEditDone(before);
    EXPECT_EQ(f.body().find("clipboardImage"), std::string::npos);
    ASSERT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), withData);
    // The clock moved a second before the typing and again before the deletion, so these are
    // separate steps: the first undo brings the picture back and this one removes the "b".
    ASSERT_TRUE(f.engine->undo());
    EXPECT_EQ(f.body(), testing_support::expectedBody(body));
}

} // namespace
} // namespace nivora

namespace nivora {
namespace {

const char* const kPixel
    = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Returns the paragraphs joined by commas but without brackets, so that they can be placed between
// other elements of a content array. A count of 2 gives "p0" and "p1"; 0 gives an empty string,
// and the caller must then avoid a stray comma.
std::string paragraphs(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + R"({"type":"paragraph","content":[{"type":"text","text":"p)"
            + std::to_string(i) + R"("}]})";
    return out;
}

// Nine stored paragraphs "p0".."p8", opened and settled, with the caret inside the fifth.
struct NineParagraphs {
    // Attaches onChange before opening, so a report made by loading would show up in `reports`.
    // The callback keeps the address of this object, which therefore must not move.
    explicit NineParagraphs(EditorEngine::Clock clock = {})
        : stored(makeBody(json::parse(R"({"type":"doc","content":[)" + paragraphs(9) + "]}"))), engine(std::move(clock))
    {
        engine.onChange = [this](const Body& body) { reports.push_back(body); };
        // Throws because the fatal assertions of GoogleTest cannot be used in a constructor; the
        // exception fails the test before it works on a note that did not load.
        if (!engine.open(stored, false)) throw std::runtime_error("nine paragraphs do not load");
        QCoreApplication::processEvents();
        // Blocks are numbered from 0. Each paragraph takes three positions, two characters and its
        // end, so the fifth starts at 12 and the caret stands at 13, between "p" and "4".
        inFifth = engine.document().findBlockByNumber(4).position() + 1;
        engine.setSelection(inFifth, inFifth);
    }
    Body stored;
    EditorEngine engine;
    std::vector<Body> reports;
    int inFifth = 0;
};

TEST(EditorEngine, AChangeSharesEveryElementItDidNotTouch)
{
    NineParagraphs f;
    for (const char* typed : {"x", "y"}) {
        f.engine.typeText(typed);
        ASSERT_FALSE(f.reports.empty());
        ASSERT_EQ(f.reports.back().elements().size(), 9u);
        // Reusing elements must not cost correctness: the report put together from old and new
        // elements has to equal a full serialization of the document.
        EXPECT_EQ(json::serialize(*f.reports.back()), json::serialize(serializeDocument(f.engine.document())));
    }
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(json::serialize(f.reports[1]->at("content").at(4)),
              R"({"type":"paragraph","content":[{"type":"text","text":"pxy4"}]})");
    // Every other element is the stored one, not a copy.
    for (std::size_t i = 0; i < 9; ++i) {
        if (i == 4) continue;
        EXPECT_EQ(f.reports[0].elements()[i], f.stored.elements()[i]) << i;
        EXPECT_EQ(f.reports[1].elements()[i], f.stored.elements()[i]) << i;
    }
    // The second letter produced a new fifth element and did not alter the one in the first
    // report. Reports share elements, so changing one in place would also rewrite bodies handed
    // out earlier.
    EXPECT_NE(f.reports[1].elements()[4], f.reports[0].elements()[4]);
}

TEST(EditorEngine, UndoAndRedoRebuildOnlyTheBlocksTheStepChanged)
{
    qint64 now = 0;
    // The clock moves on by a second whenever it is read, which keeps the typing and the paragraph
    // split from being grouped.
    NineParagraphs f([&now] { return now += 1000; }); // every change a step of its own
    EditorEngine& engine = f.engine;
    const int inFifth = f.inFifth;
    engine.typeText("x");
    ASSERT_TRUE(engine.run(enter()));
    const std::string edited = json::serialize(*engine.currentBody());

    // Holds the lowest position that the document reports as changed. It starts at -1 for "no
    // change seen", which also fails the check below, so undos that touched nothing could not pass
    // by accident.
    int changedFrom = -1;
    QObject::connect(&engine.document(), &QTextDocument::contentsChange, [&changedFrom](int from, int, int) {
        changedFrom = changedFrom < 0 ? from : std::min(changedFrom, from);
    });
    // Read before the undos, although nothing ahead of the fifth paragraph moves: three paragraphs
    // of three positions put this at 9. The limit is the fourth block and not the fifth, which
    // leaves room for an undo to touch the block next to the change.
    const int fourthStarts = engine.document().findBlockByNumber(3).position();
    ASSERT_TRUE(engine.undo());
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(json::serialize(*f.reports.back()), json::serialize(*f.stored));
    EXPECT_EQ(json::serialize(*f.reports.back()), json::serialize(serializeDocument(engine.document())));
    EXPECT_EQ(engine.selection(), (EditorSelection{inFifth, inFifth}));
    // The first blocks were never rewritten.
    EXPECT_GE(changedFrom, fourthStarts);
    ASSERT_TRUE(engine.redo());
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(json::serialize(*engine.currentBody()), edited);
    EXPECT_EQ(edited, json::serialize(serializeDocument(engine.document())));
}

// Bodies whose elements do not map one to one onto the document as loaded, or whose elements
// hold pictures: every report still says what the document holds, after edits at both ends.
// (Elements no change touched are reported as they were stored, so these bodies, stored
// without their default attributes, are compared in canonical form.)
TEST(EditorEngine, ReportsEqualTheDocumentWhateverTheLoadedBodyLooksLike)
{
    const std::string picture = R"({"type":"clipboardImage","attrs":{"src":")" + std::string(kPixel)
        + R"(","imageId":"i1"}})";
    const std::string item
        = R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"i"}]}]})";
    const std::string table
        = R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]})";
    const std::string bodies[] = {
        // Split lists are merged while loading.
        R"({"type":"doc","content":[{"type":"bulletList","content":[)" + item
            + R"(]},{"type":"paragraph"},{"type":"bulletList","content":[)" + item + R"(]},)" + paragraphs(2) + "]}",
        // A leading table, and a list that ends the body (the editor adds a paragraph).
        R"({"type":"doc","content":[)" + table + "," + paragraphs(2)
            + R"(,{"type":"orderedList","attrs":{"start":3,"type":null},"content":[)" + item + "]}]}",
        // Pictures at the top level and inside a list item.
        R"({"type":"doc","content":[)" + picture + "," + paragraphs(1)
            + R"(,{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},)" + picture
            + "]}]}]}",
    };
    for (const std::string& text : bodies) {
        EditorEngine engine;
        std::vector<std::string> reports;
        // The callback stores the canonical form, because untouched elements keep their stored
        // shape without default attributes, while serializeDocument below writes the document
        // afresh.
        engine.onChange = [&reports](const Body& body) { reports.push_back(json::serialize(normalizeBody(*body))); };
        ASSERT_TRUE(engine.open(makeBody(json::parse(text)), false)) << text;
        QCoreApplication::processEvents();
        // Edits at the start, at the end and at the start again. The last round checks that
        // elements are still matched to the right blocks after the earlier rounds have added
        // blocks at both ends.
        for (bool atEnd : {false, true, false}) {
            const int position = atEnd ? engine.document().characterCount() - 1 : 0;
            engine.setSelection(position, position);
            engine.typeText("x");
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), json::serialize(serializeDocument(engine.document()))) << text;
            ASSERT_TRUE(engine.run(enter()));
            EXPECT_EQ(reports.back(), json::serialize(serializeDocument(engine.document()))) << text;
        }
        // No clock is passed to this engine, so how many of the quick edits one undo takes back is
        // left open. The check is that the report agrees with the document afterwards.
        ASSERT_TRUE(engine.undo());
        EXPECT_EQ(reports.back(), json::serialize(serializeDocument(engine.document()))) << text;
    }
}

} // namespace
} // namespace nivora
