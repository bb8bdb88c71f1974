/*
 * Rebuilds a document from a note body. The document is cleared first and the body is checked in
 * full before anything is inserted, so a refused body leaves it empty, not half built. BlockWriter
 * then writes through its own cursor while a second cursor holds the edit block open around it.
 */
#include "ui/editor/editor_loader.h"

#include "ui/body/body_document.h"
#include "ui/body/body_schema.h"
#include "ui/editor/editor_block_writer.h"
#include "ui/editor/note_document.h"

#include <QTextCursor>

namespace nivora {

namespace json = boost::json;

namespace {

// Goes depth first and stops at the first failure, so a table nested in a cell, a quote or a list
// is checked as well.
Result<void> checkTables(const json::value& element)
{
    const std::string_view type = nodeType(element);
    if (type == "table" && contentOf(element).empty()) return fail("A table without rows cannot be edited.");
    if (type == "tableRow" && contentOf(element).empty()) return fail("A table row without cells cannot be edited.");
    for (const json::value& child : contentOf(element))
        if (auto checked = checkTables(child); !checked) return checked;
    return {};
}

} // namespace

Result<void> loadBody(NoteDocument& document, const Body& body, SplitLists lists)
{
    // Undo goes off before the clear, so neither the clearing nor the build is recorded. It is not
    // turned on again here.
    document.setUndoRedoEnabled(false);
    document.clear();
    if (!body) return fail("The note has no body.");
    if (auto loadable = checkBodyLoadable(body); !loadable) return loadable;
    // A body made of elements is read element by element: its whole value is never built.
    const bool shared = body.isDocument();
    if (shared) {
        for (const Body::Element& element : body.elements())
            if (auto tables = checkTables(*element); !tables) return tables;
    } else if (auto tables = checkTables(*body); !tables) {
        return tables;
    }

    const bool layout = document.isLayoutEnabled();
    document.setLayoutEnabled(false);
    // One edit block: Qt then lays out and announces the change once, not per insertion.
    QTextCursor group(&document);
    group.beginEditBlock();
    BlockWriter writer(document, body, QTextCursor(&document), true);
    bool endsWithParagraph = false;
    if (shared) {
        writer.loadTopLevel(body.elements(), lists == SplitLists::Merge);
        endsWithParagraph = !body.elements().empty() && nodeType(*body.elements().back()) == "paragraph";
    } else {
        const auto top = contentOf(*body);
        writer.loadBlocks(top, {}, lists == SplitLists::Merge);
        endsWithParagraph = !top.empty() && nodeType(top.back()) == "paragraph";
    }
    // The editor's document always ends with a paragraph.
    if (!endsWithParagraph) writer.startBlock(QTextBlockFormat());
    group.endEditBlock();
    // Layout returns only once the edit block is closed, and to its earlier state: a document that
    // came in with layout off keeps it off.
    document.setLayoutEnabled(layout);
    document.prunePictures();
    return {};
}

Result<void> checkBodyTables(const json::value& element)
{
    return checkTables(element);
}

} // namespace nivora
