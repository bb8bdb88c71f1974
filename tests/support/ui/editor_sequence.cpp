/*
 * Turns a string of bytes into a run of editor operations and stops at the first broken
 * expectation. The first bytes choose the options and seed of a generated start body; after that
 * each step takes a time advance, an operation number and that operation's own arguments from the
 * same stream. Two kinds of check share one failure text: the change handler examines the reported
 * bodies in a second document, and the loop compares the live document with the engine's current
 * body. Only the first failure is kept, and it ends the loop.
 */
#include "tests/support/ui/editor_sequence.h"

#include "tests/support/ui/editor_dry_run.h"
#include "tests/support/ui/random_body.h"
#include "ui/body/body_document.h"
#include "ui/body/body_lists.h"
#include "ui/body/body_schema.h"
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/editor/editor_loader.h"
#include "ui/editor/editor_serializer.h"

#include <boost/json/serialize.hpp>

#include <QCoreApplication>
#include <QTextCursor>

namespace nivora::testing_support {

namespace json = boost::json;

namespace {

// Reads the caller's bytes without copying or owning them. Past the end it yields zeros, so a step
// cut short by the end of the input still completes.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Joins three bytes, so the result lies between 0 and 0xffffff.
    std::uint32_t next32() { return std::uint32_t(next()) | std::uint32_t(next()) << 8 | std::uint32_t(next()) << 16; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Returns an empty string when the body holds, otherwise the reason with the body. A body has to
// pass the loadable check and load into a fresh document before the round trip is compared, so the
// message names the earliest stage that failed.
std::string checkReported(const Body& body)
{
    if (auto loadable = checkBodyLoadable(*body); !loadable)
        return "reported an unloadable body (" + loadable.error() + "): " + json::serialize(*body);
    NoteDocument document;
    if (auto loaded = loadBody(document, body); !loaded)
        return "reported a body the editor refuses (" + loaded.error() + "): " + json::serialize(*body);
    const std::string again = json::serialize(serializeDocument(document));
    // The report is brought to the editor's form before comparing: lists merged, then the trailing
    // paragraph, then normalised. A report that differs from its loaded form only in these points
    // passes.
    const std::string expected = json::serialize(normalizeBody(withTrailingParagraph(mergeSplitLists(*body))));
    if (again != expected) return "reported body does not load back to itself:\n" + expected + "\n" + again;
    return {};
}

// Mostly single characters with a meaning in Markdown, so that typing them one after another can
// build up markup. The rest add a tab, non-ASCII text, a character of two UTF-16 units and a whole
// URL in one insertion.
const char* const typed[] = {
    "a", " ", "*", "_", "`", "~", "#", "-", ">", "1", ".", "\t", "é", "😀", "[", "]", "http://x.example"};
const char* const marks[] = {"bold", "italic", "underline", "strike", "code", "link"};

} // namespace

std::string runEditorSequence(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    RandomBodyOptions options;
    options.maxDepth = 2;
    options.maxBlocks = 3;
    // The lowest bit of the first byte is the option, the next three bytes are the seed. Empty
    // input still opens a body, from seed 0, and then runs no step.
    options.allowEmptyContainers = (bytes.next() & 1) != 0;
    const Body start = makeBody(randomValidBody(bytes.next32(), options));
    qint64 now = 0;
    // The engine reads the clock through a reference to `now`, so time stands still within a step.
    EditorEngine engine([&now] { return now; });
    std::string failure;
    engine.onChange = [&](const Body& body) {
        if (failure.empty()) failure = checkReported(body);
    };
    if (!engine.open(start, false)) return "the generated body does not load: " + json::serialize(*start);
    QCoreApplication::processEvents();

    // Every command's dry run first, as the toolbar asks it on every selection change.
    auto run = [&](const Command& command) {
        // The change handler may already have set a failure during this call; that earlier one is
        // kept.
        const CheckedRun checked = runWithDryRun(engine, command);
        if (failure.empty() && !checked.fault.empty()) failure = checked.fault;
    };

    // The limit of 200 bounds long inputs. Steps use differing numbers of bytes, and the last may
    // finish on zeros.
    for (int step = 0; step < 200 && !bytes.atEnd() && failure.empty(); ++step) {
        // Moves the clock by 0 to 2040 in steps of 8; a byte of 10 adds 80.
        now += bytes.next() * 8;
        // Qt counts the final paragraph separator, so this is at least 1 and the modulo below
        // never divides by zero. Positions run from 0 to characters - 1. It is read anew for each
        // step because the one before may have changed the length.
        const int characters = engine.document().characterCount();
        auto position = [&] { return int(bytes.next32() % std::uint32_t(characters)); };
        const std::uint8_t op = bytes.next() % 27;
        switch (op) {
            case 0: engine.typeText(QString::fromUtf8(typed[bytes.next() % std::size(typed)])); break;
            case 1: engine.setSelection(position(), position()); break;
            case 2: run(enter()); break;
            case 3: run(hardBreakOrExitCode()); break;
            case 4: run(insertTab()); break;
            case 5: run(backspace()); break;
            case 6: run(arrowDown()); break;
            case 7: run(arrowUp()); break;
            case 8: run(toggleMark(marks[bytes.next() % std::size(marks)])); break;
            case 9: run(toggleHeading(1 + bytes.next() % 6)); break;
            case 10: run(setParagraph()); break;
            case 11: run(toggleCodeBlock()); break;
            case 12: run(toggleBlockquote()); break;
            case 13: run(toggleBulletList()); break;
            case 14: run(toggleOrderedList()); break;
            case 15: run(liftListItem()); break;
            case 16: run(setExternalLink(position(), position(), "https://x.example/")); break;
            case 17: run(setOutlineLink(position(), position(), "n1", "a")); break;
            case 18: run(setOutlineAnchor(position(), position(), "a")); break;
            case 19: run(removeMark(0, characters - 1, markTypeAt(bytes.next() % markCount))); break;
            case 20:
            case 21: {
                // Undo and redo give back exactly the bodies they left.
                const bool undoing = op == 20;
                auto body = [&engine] { return json::serialize(*engine.currentBody()); };
                const std::string before = body();
                // Having nothing to undo or redo is no failure; the step just ends.
                if (!(undoing ? engine.undo() : engine.redo())) break;
                const std::string after = body();
                // If an undo leads from body A to B, the redo must give A and a second undo B
                // again. The step therefore ends where its first move went.
                if (!(undoing ? engine.redo() : engine.undo()) || body() != before)
                    failure = "stepping back after an undo or redo does not give back the body at step "
                        + std::to_string(step);
                else if (!(undoing ? engine.undo() : engine.redo()) || body() != after)
                    failure = "stepping again does not give back the same body at step " + std::to_string(step);
                break;
            }
            case 22: {
                // The paste edits through the state and not through a command, so the engine is
                // told afterwards and needs the selection from before the change. When nothing was
                // inserted, nothing is reported.
                const EditorSelection before = engine.selection();
                if (pastePlainText(engine.state(), QStringLiteral("one\n\ntwo\nthree"))) engine.nativeEditDone(before);
                break;
            }
            case 23: {
                // The fragment uses the same options as the start body, so pasted content can hold
                // nested lists, tables and images.
                const Body fragment = makeBody(randomValidBody(bytes.next32(), options));
                const EditorSelection before = engine.selection();
                const auto content = contentOf(*fragment);
                if (insertContent(engine.state(), content, fragment)) engine.nativeEditDone(before);
                break;
            }
            case 24: {
                // A native deletion of whatever is selected, across blocks, items and tables.
                const EditorSelection before = engine.selection();
                QTextCursor cursor = engine.state().cursor();
                if (cursor.hasSelection()) {
                    cursor.removeSelectedText();
                    // The local cursor is a copy, so the state's caret is placed explicitly where
                    // the removal left it, before the engine is told.
                    engine.state().placeCaret(cursor.position());
                    engine.nativeEditDone(before);
                }
                break;
            }
            case 25: run(wrapInOrderedList(1 + bytes.next() % 4)); break;
            case 26:
                (void)engine.reload(engine.currentBody(), false);
                // The user acts after the event loop has turned (changes while loading are no steps).
                QCoreApplication::processEvents();
                break;
        }
        if (failure.empty()) {
            // The document and what was last reported agree.
            const std::string now = json::serialize(serializeDocument(engine.document()));
            const std::string reported = json::serialize(*engine.currentBody());
            if (now != reported)
                failure = "the document and the last report differ after step " + std::to_string(step) + " (operation "
                    + std::to_string(op) + "):\n" + now + "\n" + reported;
        }
    }
    return failure;
}

} // namespace nivora::testing_support
