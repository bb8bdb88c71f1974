// Enter, Shift+Enter, Tab, Backspace and the arrow rules at code-block edges.

#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/commands/editor_input_rules.h"
#include "ui/editor/note_document.h"

#include <QTextDocument>

namespace nivora {

namespace {

// The length counts the closing separator, so this is the last caret position inside the block:
// one at 10 with four characters has length 5 and ends at 14. An empty block has length 1, which
// is why the tests for emptiness compare with 1.
int blockEnd(const QTextBlock& block)
{
    return block.position() + block.length() - 1;
}

// Whether the block is followed directly by another block of its region (no table edge).
bool followedInRegion(const QTextBlock& block)
{
    return block.next().isValid() && block.document()->characterAt(blockEnd(block)) == QChar::ParagraphSeparator;
}

// The edge of a table cell is held by another character than the paragraph separator, so the first
// block of a cell has no predecessor here even though the document has an earlier block.
bool precededInRegion(const QTextBlock& block)
{
    return block.position() > 0 && block.document()->characterAt(block.position() - 1) == QChar::ParagraphSeparator;
}

// Carries nothing but the container path, so the block that gets it is a plain paragraph without
// the kind or level of its neighbour.
QTextBlockFormat paragraphFormat(const ContainerPath& path)
{
    QTextBlockFormat format;
    setContainerPath(format, path);
    return format;
}

// Removes the selection and returns a cursor at the caret.
QTextCursor caretAfterDeleting(EditorState& state)
{
    QTextCursor cursor = state.cursor();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    // Writes the position back so that the state and the returned cursor agree after the removal.
    state.placeCaret(cursor.position());
    return cursor;
}

// Moves the items after `index` that still sit in the container at `depth` to a copy of it.
void splitContainerAfter(const std::vector<FrameItem>& items, int index, qsizetype depth, quint64 id)
{
    Container copy;
    bool made = false;
    for (int i = index + 1; i < int(items.size()); ++i) {
        ContainerPath path = items[std::size_t(i)].path();
        // The blocks of a container lie next to each other, so the first one outside it ends the
        // run.
        if (path.items.size() <= depth || path.items[depth].id != id) break;
        if (!made) {
            copy = path.items[depth];
            // Containers are told apart by id. One new id is shared by all the moved items, so
            // they stay together and no longer count as part of the container before them.
            copy.id = newContainerId();
            made = true;
        }
        path.items[depth] = copy;
        items[std::size_t(i)].setPath(path);
    }
}

// Expects the innermost container of the caret's block to be a list item. The text after the caret
// and any later blocks of that item go to a new item in the same list.
bool splitListItem(EditorState& state, QTextCursor& cursor)
{
    const QTextBlock block = cursor.block();
    ContainerPath path = pathOf(block);
    const qsizetype k = path.items.size() - 1;
    const std::vector<FrameItem> items = regionItems(block);
    const int index = itemIndex(items, block);
    const quint64 itemId = path.items[k].id;
    // True when the next block is missing, lies less deep or belongs to another item.
    const bool lastOfItem = index + 1 >= int(items.size()) || items[std::size_t(index + 1)].path().items.size() <= k
        || items[std::size_t(index + 1)].path().items[k].id != itemId;
    // Enter in an empty item moves it out of the list instead of adding one more empty item. An
    // empty block with further blocks after it in the item is still split.
    if (block.length() <= 1 && lastOfItem) {
        // The caller has already been asked to act, so a local dispatch makes the lift act too.
        Dispatch dispatch;
        return liftListItem()(state, &dispatch);
    }
    Container next = path.items[k];
    // Copying keeps the kind of container, while the fresh id is what makes it a separate item.
    next.id = newContainerId();
    // The rest of the item goes with the new one.
    for (int i = index + 1; i < int(items.size()); ++i) {
        ContainerPath following = items[std::size_t(i)].path();
        if (following.items.size() <= k || following.items[k].id != itemId) break;
        following.items[k] = next;
        items[std::size_t(i)].setPath(following);
    }
    path.items[k] = next;
    // At the end of a block the new item starts as a plain paragraph; in the middle, the text that
    // moves keeps its block format.
    const bool atEnd = cursor.position() == blockEnd(block);
    QTextBlockFormat format = block.blockFormat();
    if (atEnd)
        format = paragraphFormat(path);
    else
        setContainerPath(format, path);
    // The inserted block takes the new path while the block before the caret keeps the old one,
    // and this is what divides the item. Later blocks were moved above, while the gathered items
    // still matched the document.
    cursor.insertBlock(format, typingFormat(*block.document(), cursor.position()));
    state.placeCaret(cursor.position());
    return true;
}

} // namespace

Command enter()
{
    return [](EditorState& state, Dispatch* dispatch) {
        // Enter applies everywhere, so a query is answered before anything is touched.
        if (!dispatch) return true;
        // A line break after a typed address links it, as a space does.
        if (state.empty()) linkTypedAddressBefore(state, state.from());
        QTextCursor cursor = caretAfterDeleting(state);
        QTextBlock block = cursor.block();
        // The filler turns into a real paragraph first, so the branches below do not copy its kind
        // into a new block.
        if (kindOf(block) == BlockKind::Filler) setBlockKind(block, BlockKind::Paragraph);
        // Tested before the list item case, so Enter in code inside a list adds a line and does
        // not split the item.
        if (isCodeBlock(block)) {
            const QString text = block.text();
            const QString twoBreaks(2, QChar::LineSeparator);
            // Lines of code are divided by line separators within one block. With "a" and two
            // breaks typed, a third Enter at the end removes both breaks, leaves "a" as the code
            // and continues in a paragraph below.
            if (cursor.position() == blockEnd(block) && text.endsWith(twoBreaks)) {
                cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
                cursor.removeSelectedText();
                const QTextBlock paragraph = insertBlockAfter(block, pathOf(block));
                state.placeCaret(paragraph.position());
                return true;
            }
            cursor.insertText(QString(QChar::LineSeparator), typingFormat(*state.document, cursor.position()));
            state.placeCaret(cursor.position());
            return true;
        }
        const ContainerPath path = pathOf(block);
        if (!path.items.isEmpty() && path.items.last().kind == ContainerKind::ListItem)
            return splitListItem(state, cursor);
        if (block.length() <= 1 && !path.items.isEmpty()) {
            // An empty block leaves its innermost container.
            const std::vector<FrameItem> items = regionItems(block);
            const int index = itemIndex(items, block);
            const qsizetype k = path.items.size() - 1;
            // The later blocks get their own copy of the container before this one leaves.
            // Otherwise the same id would stand on both sides of a block that is no longer inside
            // it.
            splitContainerAfter(items, index, k, path.items[k].id);
            ContainerPath lifted = path;
            lifted.items.removeLast();
            setBlockPath(block, lifted);
            return true;
        }
        const bool atEnd = cursor.position() == blockEnd(block);
        QTextBlockFormat format = block.blockFormat();
        // Enter at the end of a heading continues with a paragraph, while Enter in its middle
        // leaves both halves as headings.
        if (atEnd && kindOf(block) != BlockKind::Paragraph) format = paragraphFormat(path);
        cursor.insertBlock(format, typingFormat(*state.document, cursor.position()));
        state.placeCaret(cursor.position());
        return true;
    };
}

Command hardBreakOrExitCode()
{
    return [](EditorState& state, Dispatch* dispatch) {
        if (!dispatch) return true;
        // Leaves a code block from any caret position, and a selection inside it is kept rather
        // than deleted.
        QTextBlock block = state.document->findBlock(state.from());
        if (isCodeBlock(block)) {
            const QTextBlock paragraph = insertBlockAfter(block, pathOf(block));
            state.placeCaret(paragraph.position());
            return true;
        }
        if (state.empty()) linkTypedAddressBefore(state, state.from());
        QTextCursor cursor = caretAfterDeleting(state);
        // A format chosen for the next typing wins over the one taken from the surrounding text.
        QTextCharFormat format = state.storedFormat ? *state.storedFormat
                                                    : typingFormat(*state.document, cursor.position());
        // The property tells a hard break from other uses of the same character; Enter in a code
        // block does not set it.
        format.setProperty(prop::HardBreak, true);
        cursor.insertText(QString(QChar::LineSeparator), format);
        state.placeCaret(cursor.position());
        return true;
    };
}

Command insertTab()
{
    return [](EditorState& state, Dispatch* dispatch) {
        if (!dispatch) return true;
        QTextCursor cursor = caretAfterDeleting(state);
        const QTextCharFormat format = state.storedFormat ? *state.storedFormat
                                                          : typingFormat(*state.document, cursor.position());
        cursor.insertText(QStringLiteral("\t"), format);
        state.placeCaret(cursor.position());
        return true;
    };
}

Command backspace()
{
    return [](EditorState& state, Dispatch* dispatch) {
        // The command covers only a caret at the start of a block, plus an empty code block;
        // elsewhere it answers that it does not apply.
        if (!state.empty()) return false;
        const int position = state.from();
        const QTextBlock block = state.document->findBlock(position);
        const bool atStart = position == block.position();
        if (isCodeBlock(block)) {
            // At the very start of the document nothing can be joined, so the code block loses its
            // kind instead.
            if (block.length() <= 1 || (atStart && block.position() == 0)) return setParagraph()(state, dispatch);
            return false;
        }
        if (!atStart) return false;
        const ContainerPath path = pathOf(block);
        const std::vector<FrameItem> items = regionItems(block);
        const int index = itemIndex(items, block);
        if (!path.items.isEmpty()) {
            const qsizetype k = path.items.size() - 1;
            const Container container = path.items[k];
            // Stays an empty path when the block is the first of its region, which makes it first
            // in its container too.
            const ContainerPath previous = index > 0 ? items[std::size_t(index - 1)].path() : ContainerPath();
            const bool firstInContainer = index == 0 || previous.items.size() <= k
                || previous.items[k].id != container.id;
            if (firstInContainer) {
                // The list sits one level above its item, hence the need for k of at least 1
                // before reading k - 1.
                if (container.kind == ContainerKind::ListItem && k >= 1) {
                    const quint64 list = path.items[k - 1].id;
                    // The block above belongs to an item of the same list. Without such an item
                    // this is the first one, and it is lifted out of the list.
                    const bool afterItem = index > 0 && previous.items.size() > k && previous.items[k - 1].id == list;
                    if (!afterItem) return liftListItem()(state, dispatch);
                    if (!dispatch) return true;
                    // The item joins the one before it as further blocks.
                    const Container into = previous.items[k];
                    // Every block of the item must move, not just the first, or the rest would
                    // remain as an item of their own.
                    for (int i = index; i < int(items.size()); ++i) {
                        ContainerPath following = items[std::size_t(i)].path();
                        if (following.items.size() <= k || following.items[k].id != container.id) break;
                        following.items[k] = into;
                        items[std::size_t(i)].setPath(following);
                    }
                    return true;
                }
                if (!dispatch) return true;
                // For other containers, such as a quote, only this block steps out by one level;
                // those after it stay wrapped in a copy.
                splitContainerAfter(items, index, k, container.id);
                ContainerPath lifted = path;
                lifted.items.removeLast();
                setBlockPath(block, lifted);
                return true;
            }
        }
        // Reached by a block outside any container or one that is not first in its own. Nothing is
        // joined across the edge of a table cell.
        if (!precededInRegion(block)) return false;
        const QTextBlock previousBlock = block.previous();
        if (!dispatch) return true;
        QTextCursor caret(state.document);
        // The cursor follows the edits below, so its position is still right when the text before
        // it has been removed.
        caret.setPosition(position);
        const BlockKind previousKind = kindOf(previousBlock);
        // These are removed whole, so the caret's text is not merged into a picture, a rule or an
        // empty filler.
        if (previousKind == BlockKind::ClipboardImage || previousKind == BlockKind::HorizontalRule
            || (previousKind == BlockKind::Filler && previousBlock.length() <= 1)) {
            removeBlock(previousBlock);
        } else {
            // Deletes the separator between the blocks, which joins this one to the block above.
            caret.deletePreviousChar();
        }
        state.placeCaret(caret.position());
        return true;
    };
}

Command arrowDown()
{
    return [](EditorState& state, Dispatch* dispatch) {
        if (!state.empty()) return false;
        const QTextBlock block = state.document->findBlock(state.from());
        // Applies only with the caret at the very end of a code block; on earlier lines the
        // command declines.
        if (!isCodeBlock(block) || state.from() != blockEnd(block)) return false;
        if (!dispatch) return true;
        // A sibling after the block takes the caret; a block last in its container gets a
        // paragraph after it.
        const ContainerPath path = pathOf(block);
        if (followedInRegion(block)) {
            const ContainerPath next = pathOf(block.next());
            bool sibling = next.items.size() >= path.items.size();
            // The next block must share every container of this one but may lie deeper: after code
            // in quote 1, a block in list 2 within quote 1 still counts.
            for (qsizetype i = 0; sibling && i < path.items.size(); ++i) sibling = next.items[i].id == path.items[i].id;
            if (sibling) {
                state.placeCaret(block.next().position());
                return true;
            }
        }
        // The new paragraph gets the same path, so the caret stays within the quote or list item.
        const QTextBlock paragraph = insertBlockAfter(block, path);
        state.placeCaret(paragraph.position());
        return true;
    };
}

Command arrowUp()
{
    return [](EditorState& state, Dispatch* dispatch) {
        if (!state.empty()) return false;
        const QTextBlock block = state.document->findBlock(state.from());
        // Applies only when the code block opens the document and the caret stands before its
        // first character, where no block above could take it.
        if (!isCodeBlock(block) || state.from() != block.position() || block.position() != 0) return false;
        if (!dispatch) return true;
        QTextCursor cursor(block);
        const QTextBlockFormat code = block.blockFormat();
        // Inserting at the start pushes the code into the second block, with its format passed
        // along, and leaves an empty block in front. That first block still looks like code until
        // the next lines reset it.
        cursor.insertBlock(code, typingFormat(*state.document, 0));
        QTextCursor first(state.document->firstBlock());
        first.setBlockFormat(paragraphFormat(pathOf(block)));
        // An empty block has no characters to hold a format, so the one for text typed there is
        // set on the block.
        first.setBlockCharFormat(plainFormat());
        state.placeCaret(0);
        return true;
    };
}

Command replaceBlockWithRule()
{
    return [](EditorState& state, Dispatch* dispatch) {
        const QTextBlock block = state.document->findBlock(state.from());
        if (!isTextBlock(block)) return false;
        if (!dispatch) return true;
        QTextCursor cursor(block);
        // Selects the text without its separator, so the block itself remains and can become the
        // rule.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        const ContainerPath path = pathOf(block);
        // Starts from an empty format, so a heading level or code language does not survive in the
        // rule.
        QTextBlockFormat format;
        format.setProperty(prop::BlockKind, int(BlockKind::HorizontalRule));
        setContainerPath(format, path);
        cursor.setBlockFormat(format);
        const QTextBlock next = block.next();
        // An empty paragraph already standing below in the same containers takes the caret, which
        // avoids adding a second blank one.
        if (followedInRegion(block) && kindOf(next) == BlockKind::Paragraph && next.length() <= 1
            && pathOf(next) == path) {
            state.placeCaret(next.position());
            return true;
        }
        const QTextBlock paragraph = insertBlockAfter(block, path);
        state.placeCaret(paragraph.position());
        return true;
    };
}

} // namespace nivora
