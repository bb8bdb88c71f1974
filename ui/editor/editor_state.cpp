/*
 * Reads and changes the structure of a note: the kind of a block, the containers around it and the
 * neighbours that share its region. Kind and container path are kept as properties of the block's
 * format (a table's path in the table's format), so a change copies the format, alters it and
 * writes it back. Sibling walks start from regionOf, and yield FrameItems in which a whole table
 * counts as one item. Blocks are inserted and removed through a QTextCursor, and typingFormat
 * works out the marks of new text from the characters next to it.
 */
#include "ui/editor/editor_state.h"

#include "ui/body/body_schema.h"
#include "ui/editor/note_document.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace nivora {

QTextCursor EditorState::cursor() const
{
    QTextCursor cursor(document);
    // characterCount includes the final block separator, so the last position a cursor can take is
    // one less. An empty document has a count of 1, which clamps both ends of the selection to 0;
    // a selection left over from a longer text is pulled back in the same way.
    const int last = document->characterCount() - 1;
    cursor.setPosition(std::clamp(selection.anchor, 0, last));
    cursor.setPosition(std::clamp(selection.position, 0, last), QTextCursor::KeepAnchor);
    return cursor;
}

BlockKind kindOf(const QTextBlock& block)
{
    return blockKind(block.blockFormat());
}

ContainerPath pathOf(const QTextBlock& block)
{
    return containerPath(block.blockFormat());
}

void setBlockPath(const QTextBlock& block, const ContainerPath& path)
{
    // setBlockFormat replaces the whole format, so the edit starts from a copy of the current one;
    // a fresh format would lose the block's kind and its other properties.
    QTextBlockFormat format = block.blockFormat();
    setContainerPath(format, path);
    QTextCursor(block).setBlockFormat(format);
}

void setBlockKind(const QTextBlock& block, BlockKind kind)
{
    QTextBlockFormat format = block.blockFormat();
    // A paragraph is stored as the absence of the kind property, so plain blocks carry no marker.
    // insertBlockAfter keeps to the same rule.
    if (kind == BlockKind::Paragraph)
        format.clearProperty(prop::BlockKind);
    else
        format.setProperty(prop::BlockKind, int(kind));
    // The heading level is held twice, in the editor's own property and in Qt's, and both must go
    // together or the block would still carry a level after it stopped being a heading.
    if (kind != BlockKind::Heading) {
        format.clearProperty(prop::HeadingLevel);
        format.clearProperty(QTextFormat::HeadingLevel);
    }
    if (kind != BlockKind::CodeBlock) format.clearProperty(prop::CodeLanguage);
    QTextCursor(block).setBlockFormat(format);
}

// Fillers count as text blocks too, so the empty block that removeBlock may leave behind still
// turns up in selectedTextBlocks.
bool isTextBlock(const QTextBlock& block)
{
    const BlockKind kind = kindOf(block);
    return kind == BlockKind::Paragraph || kind == BlockKind::Heading || kind == BlockKind::CodeBlock
        || kind == BlockKind::Filler;
}

bool isCodeBlock(const QTextBlock& block)
{
    return kindOf(block) == BlockKind::CodeBlock;
}

// Compares the id of the innermost list item with the id at the same depth in the preceding item's
// path. With a path of depth 2, a predecessor of depth 1 means the item opens here, and so does
// one whose second id differs; an equal second id means the block continues the item, even if the
// predecessor is nested deeper.
bool opensListItem(const QTextBlock& block)
{
    const ContainerPath path = pathOf(block);
    if (path.items.isEmpty() || path.items.last().kind != ContainerKind::ListItem) return false;
    const std::vector<FrameItem> items = regionItems(block);
    const int index = itemIndex(items, block);
    if (index <= 0) return true;
    const ContainerPath previous = items[std::size_t(index - 1)].path();
    const qsizetype depth = path.items.size();
    return previous.items.size() < depth || previous.items[depth - 1].id != path.items.last().id;
}

QTextFrame* frameOf(const QTextBlock& block)
{
    return QTextCursor(block).currentFrame();
}

ContainerPath FrameItem::path() const
{
    return table ? containerPath(table->format(), prop::TablePath) : pathOf(block);
}

void FrameItem::setPath(const ContainerPath& path) const
{
    if (table) {
        QTextTableFormat format = table->format();
        setContainerPath(format, path, true);
        table->setFormat(format);
    } else {
        setBlockPath(block, path);
    }
}

namespace {

// The frame iterator over the region (document, frame or table cell) that holds the block.
struct Region {
    QTextFrame::iterator begin;
    QTextFrame* frame = nullptr;
    int cellRow = -1;
    int cellColumn = -1;

    // The iterator is left out of the comparison. All cells of a table share one frame, so row and
    // column tell them apart; outside a table both stay -1 and the frame alone decides.
    bool operator==(const Region& other) const
    {
        return frame == other.frame && cellRow == other.cellRow && cellColumn == other.cellColumn;
    }
};

Region regionOf(const QTextBlock& block)
{
    Region region;
    region.frame = frameOf(block);
    if (auto* table = qobject_cast<QTextTable*>(region.frame)) {
        const QTextTableCell cell = table->cellAt(block.position());
        region.cellRow = cell.row();
        region.cellColumn = cell.column();
        region.begin = cell.begin();
    } else {
        region.begin = region.frame->begin();
    }
    return region;
}

bool containsBlock(QTextTable* table, const QTextBlock& block)
{
    return block.position() >= table->firstPosition() && block.position() <= table->lastPosition();
}

} // namespace

// Expects `first` not to come after `last`: the walk stops at the item holding `last`, so in
// reverse order it ends before anything is collected. When both are the same block, the result is
// that one item.
std::vector<FrameItem> itemsBetween(const QTextBlock& first, const QTextBlock& last)
{
    std::vector<FrameItem> items;
    const Region region = regionOf(first);
    if (!(region == regionOf(last))) return items;
    bool inside = false;
    for (auto it = region.begin; !it.atEnd(); ++it) {
        FrameItem item;
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            item.table = table;
        else if (it.currentFrame())
            continue;
        else
            item.block = it.currentBlock();
        const bool holdsFirst = item.table ? containsBlock(item.table, first) : item.block == first;
        const bool holdsLast = item.table ? containsBlock(item.table, last) : item.block == last;
        if (holdsFirst) inside = true;
        if (inside) items.push_back(item);
        if (holdsLast) break;
    }
    return items;
}

std::vector<FrameItem> regionItems(const QTextBlock& block)
{
    std::vector<FrameItem> items;
    const Region region = regionOf(block);
    for (auto it = region.begin; !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            items.push_back({QTextBlock(), table});
        else if (!it.currentFrame())
            items.push_back({it.currentBlock(), nullptr});
    }
    return items;
}

int itemIndex(const std::vector<FrameItem>& items, const QTextBlock& block)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FrameItem& item = items[i];
        if (item.table ? containsBlock(item.table, block) : item.block == block) return int(i);
    }
    return -1;
}

std::vector<FrameItem> selectedItems(const EditorState& state)
{
    const QTextBlock first = state.document->findBlock(state.from());
    const QTextBlock last = state.document->findBlock(state.to());
    return itemsBetween(first, last);
}

std::vector<QTextBlock> selectedTextBlocks(const EditorState& state)
{
    std::vector<QTextBlock> blocks;
    const QTextBlock last = state.document->findBlock(state.to());
    // Follows the document's block order instead of a region's items, which is how it enters table
    // cells that selectedItems would report as a single table.
    for (QTextBlock block = state.document->findBlock(state.from()); block.isValid(); block = block.next()) {
        if (isTextBlock(block)) blocks.push_back(block);
        if (block == last) break;
    }
    return blocks;
}

QTextBlock blockAfter(QTextTable* table)
{
    QTextCursor cursor = table->lastCursorPosition();
    // The last cursor position lies in the last cell, so one step to the next block leaves the
    // table.
    cursor.movePosition(QTextCursor::NextBlock);
    return cursor.block();
}

QTextBlock blockBefore(QTextTable* table)
{
    // The character just before the first cell's first position is the table's opening marker,
    // which belongs to the block in front of the table.
    return table->document()->findBlock(table->firstPosition() - 1);
}

QTextBlock insertBlockAfter(const QTextBlock& block, const ContainerPath& path, BlockKind kind)
{
    QTextCursor cursor(block);
    // Splitting at the end leaves all text in `block` and makes the new block empty.
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat format;
    if (kind != BlockKind::Paragraph) format.setProperty(prop::BlockKind, int(kind));
    setContainerPath(format, path);
    QTextCharFormat chars = plainFormat();
    if (kind == BlockKind::CodeBlock) {
        chars.setProperty(prop::CodeBlockTag, true);
        applyMarkLook(chars);
    }
    cursor.insertBlock(format, chars);
    return cursor.block();
}

void removeBlock(const QTextBlock& block)
{
    QTextDocument* document = const_cast<QTextDocument*>(block.document());
    const int start = block.position();
    const int end = start + block.length() - 1; // position of the separator
    // Preferred case: take the separator in front along with the text, so the previous block keeps
    // its format. With "ab" at 0 and "cd" at 3, removing "cd" deletes 2 to 5. At the start of a
    // table cell the character in front is a frame marker, not a separator, and must stay.
    if (start > 0 && document->characterAt(start - 1) == QChar::ParagraphSeparator) {
        QTextCursor cursor(document);
        cursor.setPosition(start - 1);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    if (document->characterAt(end) == QChar::ParagraphSeparator && block.next().isValid()) {
        // Removing the separator merges the next block into this one, so its formats are read
        // beforehand and put back afterwards; otherwise the surviving text could end up with the
        // removed block's kind and path.
        const QTextBlockFormat nextFormat = block.next().blockFormat();
        const QTextCharFormat nextChars = block.next().charFormat();
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(end + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(nextFormat);
        cursor.setBlockCharFormat(nextChars);
        return;
    }
    // Held in place by a table or a frame edge: it stays as an empty filler.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(prop::BlockKind, int(BlockKind::Filler));
    cursor.setBlockFormat(format);
}

QTextCharFormat plainFormat()
{
    return QTextCharFormat();
}

namespace {

std::optional<QTextCharFormat> formatOfCharacter(const QTextBlock& block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return std::nullopt;
}

} // namespace

// The character before the position decides, or the one after it at the start of a block. A mark
// that isn't inclusive is kept only if both neighbours carry it with the same value: inside a link
// it continues, while at either end of the link, or between two different links, it is dropped.
QTextCharFormat typingFormat(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    QTextCharFormat result = plainFormat();
    if (isCodeBlock(block)) {
        result.setProperty(prop::CodeBlockTag, true);
        applyMarkLook(result);
        return result;
    }
    std::optional<QTextCharFormat> before;
    std::optional<QTextCharFormat> after;
    if (position > block.position()) before = formatOfCharacter(block, position - 1);
    // The block's length counts its separator, which has no text format. For "ab" at 10 the length
    // is 3: position 10 has only a character after it, 11 has both, and 12 only one before.
    if (position < block.position() + block.length() - 1) after = formatOfCharacter(block, position);
    const std::optional<QTextCharFormat>& main = before ? before : after;
    const std::optional<QTextCharFormat>& other = before ? after : before;
    if (!main) return result;
    for (int rank = 0; rank < markCount; ++rank) {
        const QVariant value = main->property(markProperty(rank));
        if (!value.isValid()) continue;
        const bool inclusive = markSpecs()[std::size_t(rank)].inclusive;
        if (!inclusive && (!other || other->property(markProperty(rank)) != value)) continue;
        result.setProperty(markProperty(rank), value);
    }
    // Only mark properties were copied, so the visible look has to be derived from them once the
    // set is complete.
    applyMarkLook(result);
    return result;
}

} // namespace nivora
