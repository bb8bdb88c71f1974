/*
 * Lets tests write an editor's content and selection as one text with marks in it, and read the
 * result back as JSON. The constructor loads the text into an engine, notes where the marks
 * landed, removes them, reloads the content and sets the selection. bodyWithSelection goes the
 * other way and puts marks into a copy of the document. expectedBody brings a text without marks
 * into the form used for comparison.
 */
#include "tests/support/editor_fixture.h"

#include "ui/notes/body_document.h"
#include "ui/notes/body_lists.h"
#include "ui/notes/body_schema.h"
#include "ui/notes/editor_serializer.h"
#include "ui/notes/markdown.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QTextCursor>
#include <QTextDocument>

namespace nivora::testing_support {

namespace json = boost::json;

namespace {

const QString caretMark = QStringLiteral("‸");
const QString anchorMark = QStringLiteral("«");
const QString headMark = QStringLiteral("»");

// Recursively merges neighbouring text nodes with equal marks, so that a run split in two compares
// equal to one whole run. A missing marks list counts as an empty one.
json::value joinedTexts(const json::value& node)
{
    if (!node.is_object())
        return node;
    json::object out = node.get_object();
    if (auto* content = out.if_contains("content"); content && content->is_array()) {
        json::array merged;
        for (const json::value& child : content->get_array()) {
            json::value next = joinedTexts(child);
            if (!merged.empty() && nodeType(merged.back()) == "text" && nodeType(next) == "text") {
                const json::value* a = merged.back().as_object().if_contains("marks");
                const json::value* b = next.as_object().if_contains("marks");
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

// Gives the document position of the first occurrence, or -1 if the marker is absent.
int markerPosition(QTextDocument& document, const QString& marker)
{
    const QTextCursor found = document.find(marker);
    return found.isNull() ? -1 : found.selectionStart();
}

void removeMarker(QTextDocument& document, const QString& marker)
{
    QTextCursor found = document.find(marker);
    if (!found.isNull())
        found.removeSelectedText();
}

} // namespace

json::value fixtureBody(std::string_view text)
{
    if (!text.empty() && text.front() == '{')
        return json::parse(text);
    return markdownToBody(text);
}

json::value editorForm(const json::value& body)
{
    // Runs from the inside out: lists are merged first, then the trailing paragraph is added, and
    // texts are joined last, on the normalised body.
    return joinedTexts(normalizeBody(withTrailingParagraph(mergeSplitLists(body))));
}

std::string expectedBody(std::string_view text)
{
    std::string cleaned(text);
    for (const char* marker : {"‸", "«", "»"}) {
        // The marks take several bytes in UTF-8, so the erased length is the marker's byte size,
        // not 1.
        for (std::size_t at = cleaned.find(marker); at != std::string::npos; at = cleaned.find(marker))
            cleaned.erase(at, std::string_view(marker).size());
    }
    return json::serialize(editorForm(fixtureBody(cleaned)));
}

EditorFixture::EditorFixture(std::string_view text, bool locked)
{
    // Both callbacks capture this, so the fixture must stay at its address while the engine is in
    // use.
    engine = std::make_unique<EditorEngine>([this] { return now; });
    engine->onChange = [this](const Body&) { ++reports; };
    // Loaded unlocked at first; the caller's locked flag takes effect at the second open.
    const auto opened = engine->open(makeBody(fixtureBody(text)), false);
    if (!opened)
        throw std::runtime_error("fixture does not load: " + opened.error());
    NoteDocument& document = engine->document();
    int anchor = markerPosition(document, anchorMark);
    int head = markerPosition(document, headMark);
    const int caret = markerPosition(document, caretMark);
    // Positions were taken with the marks still in place, and each mark is one character, so the
    // later end moves back by one. In a«bc»d the marks are at 1 and 4, which gives anchor 1 and
    // head 3.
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
    for (const QString& marker : {anchorMark, headMark, caretMark})
        removeMarker(document, marker);
    // The markers' removal is part of the fixture, not a change.
    engine->open(makeBody(serializeDocument(document)), locked);
    engine->setSelection(anchor, head);
    // Reset last, so that reports raised during set-up are not counted.
    reports = 0;
}

std::string EditorFixture::body() const
{
    return json::serialize(*engine->currentBody());
}

std::string EditorFixture::bodyWithSelection() const
{
    const EditorSelection selection = engine->selection();
    const QTextDocument* document = &engine->document();
    // Mark on a clone so that the engine's document stays as it is.
    std::unique_ptr<QTextDocument> clone(document->clone());
    QTextCursor marks(clone.get());
    if (selection.anchor == selection.position) {
        marks.setPosition(selection.position);
        marks.insertText(caretMark);
    } else {
        const bool forward = selection.anchor < selection.position;
        // The later end is marked first, because inserting there leaves the earlier position
        // valid. For a backward selection the two marks swap places.
        marks.setPosition(std::max(selection.anchor, selection.position));
        marks.insertText(forward ? headMark : anchorMark);
        marks.setPosition(std::min(selection.anchor, selection.position));
        marks.insertText(forward ? anchorMark : headMark);
    }
    return json::serialize(serializeDocument(*clone));
}

} // namespace nivora::testing_support
