/*
 * Sets up an editor from short text with selection markers and gives its content back as JSON to
 * compare. The text is Markdown or body JSON, and ‸ marks a caret while « and » mark the anchor
 * and head of a selection. The constructor loads the text with its markers, notes their positions,
 * takes them out and loads the result again. The expected-body functions bring the same kind of
 * text into the editor's form without an editor, so both sides of a comparison can be written
 * alike.
 */
#include "tests/support/ui/editor_fixture.h"

#include "tests/support/ui/editor_dry_run.h"

#include "ui/body/body_document.h"
#include "ui/body/body_lists.h"
#include "ui/body/body_schema.h"
#include "ui/editor/editor_serializer.h"
#include "ui/convert/markdown.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QCoreApplication>

#include <stdexcept>
#include <QTextCursor>
#include <QTextDocument>

namespace nivora::testing_support {

namespace json = boost::json;

namespace {

// Each marker is one UTF-16 unit, which the constructor relies on when it shifts a position by
// one. stripMarkers() spells out the same characters, so change them together.
const QString caretMark = QStringLiteral("‸");
const QString anchorMark = QStringLiteral("«");
const QString headMark = QStringLiteral("»");

// Rebuilds a node with neighbouring text children merged when their marks are equal, so "ab"
// followed by "c" becomes "abc". Children are handled first, and values that are not objects come
// back as they are.
json::value joinedTexts(const json::value& node)
{
    if (!node.is_object()) return node;
    json::object out = node.get_object();
    if (auto* content = out.if_contains("content"); content && content->is_array()) {
        json::array merged;
        for (const json::value& child : content->get_array()) {
            json::value next = joinedTexts(child);
            if (!merged.empty() && nodeType(merged.back()) == "text" && nodeType(next) == "text") {
                const json::value* a = merged.back().as_object().if_contains("marks");
                const json::value* b = next.as_object().if_contains("marks");
                // A missing marks member counts as an empty list, so both ways of writing plain
                // text merge. Marks in another order do not.
                if ((a ? *a : json::value(json::array())) == (b ? *b : json::value(json::array()))) {
                    merged.back().as_object()["text"].as_string().append(next.at("text").as_string());
                    continue;
                }
            }
            merged.push_back(std::move(next));
        }
        out["content"] = std::move(merged);
    }
    return out;
}

int markerPosition(QTextDocument& document, const QString& marker)
{
    const QTextCursor found = document.find(marker);
    return found.isNull() ? -1 : found.selectionStart();
}

void removeMarker(QTextDocument& document, const QString& marker)
{
    QTextCursor found = document.find(marker);
    if (!found.isNull()) found.removeSelectedText();
}

// An element's content list to change in place, or null.
json::value* contentToEdit(json::value& node)
{
    json::value* content = node.is_object() ? node.as_object().if_contains("content") : nullptr;
    return content && content->is_array() ? content : nullptr;
}

// A paragraph that holds only "¶" stands for an empty paragraph, which Markdown cannot write.
void emptyPilcrows(json::value& node)
{
    json::value* content = contentToEdit(node);
    if (!content) return;
    json::object& object = node.as_object();
    if (nodeType(node) == "paragraph" && content->as_array().size() == 1
        && textOf(content->as_array().front()) == "¶") {
        // This frees the list that content points to, so the function must return at once.
        object.erase("content");
        return;
    }
    for (json::value& child : content->as_array()) emptyPilcrows(child);
}

} // namespace

json::value fixtureBody(std::string_view text)
{
    // JSON is taken literally, with no ¶ handling. The empty check guards front(); empty text goes
    // on as Markdown.
    if (!text.empty() && text.front() == '{') return json::parse(text);
    json::value body = markdownToBody(text);
    emptyPilcrows(body);
    return body;
}

json::value editorForm(const json::value& body)
{
    // The calls run from the inside out; joining comes last so that it also covers text nodes left
    // side by side by the steps before it.
    return joinedTexts(normalizeBody(withTrailingParagraph(mergeSplitLists(body))));
}

namespace {
// Removes the markers from the JSON itself, where they are UTF-8 strings of two or three bytes,
// hence the erase by size. Children are moved into a new list that then replaces the old one.
void stripMarkers(json::value& node)
{
    json::value* content = contentToEdit(node);
    if (!content) return;
    json::object& object = node.as_object();
    json::array kept;
    for (json::value& child : content->as_array()) {
        if (nodeType(child) == "text") {
            std::string text(textOf(child));
            for (const char* marker : {"‸", "«", "»"})
                for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
                    text.erase(at, std::string_view(marker).size());
            // A text node that held only markers disappears, and a parent left with no children
            // loses its content member: a paragraph "‸" ends as an empty paragraph.
            if (text.empty()) continue;
            child.as_object()["text"] = text;
        }
        stripMarkers(child);
        kept.push_back(std::move(child));
    }
    if (kept.empty())
        object.erase("content");
    else
        object["content"] = std::move(kept);
}
} // namespace

std::string expectedBody(std::string_view text)
{
    // The ¶ step runs while the markers are still there, so a paragraph "‸¶" keeps its ¶; write
    // "‸" alone for an empty paragraph with the caret.
    json::value body = fixtureBody(text);
    stripMarkers(body);
    return json::serialize(editorForm(body));
}

std::string expectedBodyWithMarkers(std::string_view text)
{
    // Leaves the markers in as ordinary text, the way bodyWithSelection() writes them.
    return json::serialize(editorForm(fixtureBody(text)));
}

EditorFixture::EditorFixture(std::string_view text, bool locked)
{
    // Both callbacks capture this, so the engine must not be used once the fixture is gone or has
    // moved. The clock reads now at each call, so a test can change the time.
    engine = std::make_unique<EditorEngine>([this] { return now; });
    engine->onChange = [this](const Body&) { ++reports; };
    // Opened with false whatever the caller asked for, because the markers still have to be edited
    // out; locked is applied by the second open.
    const auto opened = engine->open(makeBody(fixtureBody(text)), false);
    if (!opened) throw std::runtime_error("fixture does not load: " + opened.error());
    NoteDocument& document = engine->document();
    int anchor = markerPosition(document, anchorMark);
    int head = markerPosition(document, headMark);
    const int caret = markerPosition(document, caretMark);
    // Positions were read with both markers present, so the later one moves back by one. In
    // "a«bc»d" they are 1 and 4, and without markers the selection is 1 to 3. If « or » is
    // missing, the caret decides, or else the start of the document.
    if (anchor >= 0 && head >= 0) {
        if (anchor < head)
            --head;
        else
            --anchor;
    } else if (caret >= 0) {
        anchor = head = caret;
    } else {
        anchor = head = 0;
    }
    for (const QString& marker : {anchorMark, headMark, caretMark}) removeMarker(document, marker);
    // The markers' removal is part of the fixture, not a change.
    if (auto opened = engine->open(makeBody(serializeDocument(document)), locked); !opened)
        throw std::runtime_error("fixture body does not load: " + opened.error());
    // Set after the second open, since the positions belong to the document without markers.
    engine->setSelection(anchor, head);
    // Let the loading flag clear, as the event loop would before the user acts.
    QCoreApplication::processEvents();
    // Drops reports caused by the set-up, so a test counts only its own changes.
    reports = 0;
}

bool EditorFixture::run(const Command& command)
{
    const CheckedRun checked = runWithDryRun(*engine, command);
    // Every command a test runs here also has its dry run checked; a disagreement throws instead
    // of returning false, which would look like a command that did not apply.
    if (!checked.fault.empty()) throw std::runtime_error(checked.fault);
    return checked.applied;
}

std::string EditorFixture::body() const
{
    return json::serialize(*engine->currentBody());
}

std::string EditorFixture::bodyWithSelection() const
{
    // The markers go into the engine's own document for a moment (a copy of a QTextDocument
    // loses the first block's format) and come out again.
    const EditorSelection selection = engine->selection();
    QTextDocument& document = engine->document();
    struct Mark {
        int position;
        QString text;
    };
    std::vector<Mark> marks;
    // An empty selection is written as one caret, matching how the constructor reads it.
    if (selection.anchor == selection.position) {
        marks.push_back({selection.position, caretMark});
    } else {
        marks.push_back({selection.anchor, anchorMark});
        marks.push_back({selection.position, headMark});
    }
    // Inserts from the back, so the first insertion does not shift the second: for 1 and 3 in
    // "abcd", » goes in at 3 and then « at 1, giving "a«bc»d".
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.position > b.position; });
    for (const Mark& mark : marks) {
        QTextCursor cursor(&document);
        cursor.setPosition(mark.position);
        cursor.insertText(mark.text, typingFormat(document, mark.position));
    }
    // Must come before the markers are removed, as the text returned is meant to contain them.
    const std::string body = json::serialize(serializeDocument(document));
    for (const Mark& mark : marks) {
        (void)mark;
        for (const QString& marker : {caretMark, anchorMark, headMark}) removeMarker(document, marker);
    }
    return body;
}

} // namespace nivora::testing_support
