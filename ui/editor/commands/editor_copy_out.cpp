#include "ui/editor/commands/editor_copy_out.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/editor_serializer.h"
#include "ui/editor/note_document.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace nivora {

namespace json = boost::json;

namespace {

bool inTable(const QTextBlock& block)
{
    return qobject_cast<QTextTable*>(frameOf(block)) != nullptr;
}

void makeFiller(const QTextBlock& block)
{
    QTextBlockFormat format;
    format.setProperty(prop::BlockKind, int(BlockKind::Filler));
    QTextCursor(block).setBlockFormat(format);
}

} // namespace

std::vector<json::value> selectedElements(const EditorState& state)
{
    if (!state.document || state.empty()) return {};
    // Qt widens a selection that leaves a table to the whole table.
    const QTextCursor selection = state.cursor();
    const QTextBlock sourceFirst = state.document->findBlock(selection.selectionStart());
    const QTextBlock sourceLast = state.document->findBlock(selection.selectionEnd());

    NoteDocument copy;
    copy.setUndoRedoEnabled(false);
    copy.setLayoutEnabled(false);
    copy.sharePicturesFrom(*state.document);
    QTextCursor into(&copy);
    into.insertFragment(QTextDocumentFragment(selection));

    // The fragment brings its first block's text but not the block's own format: a partly
    // selected heading, code block or list item would come out as a plain paragraph.
    const QTextBlock first = copy.firstBlock();
    const bool startsInCell = inTable(sourceFirst);
    const bool withinOneCell = startsInCell
        && QTextCursor(sourceFirst).currentTable() == QTextCursor(sourceLast).currentTable()
        && qobject_cast<QTextTable*>(frameOf(sourceFirst))->cellAt(sourceFirst.position())
            == qobject_cast<QTextTable*>(frameOf(sourceLast))->cellAt(sourceLast.position());
    if (!inTable(first)) {
        if (!startsInCell || withinOneCell)
            QTextCursor(first).setBlockFormat(sourceFirst.blockFormat());
        else if (first.length() <= 1)
            makeFiller(first); // Qt's block before a table the selection starts with
    }
    // Likewise the empty block Qt keeps after a table the selection ends with.
    const QTextBlock last = copy.lastBlock();
    if (last != first && last.length() <= 1 && inTable(last.previous())) makeFiller(last);

    // An end marker: the serialiser then adds no trailing paragraph of its own, and the
    // marker itself is the last element.
    QTextCursor end(&copy);
    end.movePosition(QTextCursor::End);
    end.insertBlock(QTextBlockFormat(), QTextCharFormat());

    const json::value body = serializeDocument(copy);
    const auto content = contentOf(body);
    return std::vector<json::value>(content.begin(), content.empty() ? content.end() : content.end() - 1);
}

CopiedContent copyOutSelection(const EditorState& state)
{
    const std::vector<json::value> elements = selectedElements(state);
    return copySelection(elements);
}

bool noteCountsAsEmpty(const QTextDocument& document)
{
    // One empty text block; an empty heading or code block is followed by the trailing
    // paragraph the editor always keeps, which does not count.
    std::vector<QTextBlock> blocks;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame()) return false; // a table
        const QTextBlock block = it.currentBlock();
        if (kindOf(block) == BlockKind::Filler && block.length() <= 1) continue;
        blocks.push_back(block);
        if (blocks.size() > 2) return false;
    }
    auto emptyOf = [](const QTextBlock& block, std::initializer_list<BlockKind> kinds) {
        return block.length() <= 1 && pathOf(block).items.isEmpty()
            && std::find(kinds.begin(), kinds.end(), kindOf(block)) != kinds.end();
    };
    if (blocks.size() == 1) return emptyOf(blocks[0], {BlockKind::Paragraph, BlockKind::Heading, BlockKind::CodeBlock});
    return blocks.size() == 2 && emptyOf(blocks[0], {BlockKind::Heading, BlockKind::CodeBlock})
        && emptyOf(blocks[1], {BlockKind::Paragraph});
}

} // namespace nivora
