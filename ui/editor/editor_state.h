#pragma once

// What every editing command works on, and the one shape all commands share: a command called
// without a dispatch only answers whether it applies here (the toolbar's enabled and active
// states come from that); called with one it also makes its edit.

#include "ui/editor/editor_format.h"
#include "ui/editor/editor_history.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <optional>
#include <vector>

class QTextFrame;
class QTextTable;

namespace nivora {

class NoteDocument;

struct EditorState {
    NoteDocument* document = nullptr;
    EditorSelection selection;
    bool locked = false;
    // The format the next typed text gets when a mark was toggled on a caret.
    std::optional<QTextCharFormat> storedFormat;

    int from() const { return std::min(selection.anchor, selection.position); }
    int to() const { return std::max(selection.anchor, selection.position); }
    bool empty() const { return selection.anchor == selection.position; }
    QTextCursor cursor() const;
    void select(int anchor, int position) { selection = {anchor, position}; }
    void placeCaret(int position) { selection = {position, position}; }
};

// Handed to a command that should act.
struct Dispatch {
    // Set by commands whose edit should start a new undo step even right after typing.
    bool separateStep = false;
};

using Command = std::function<bool(EditorState&, Dispatch*)>;

// ---- Blocks and their structure. ----

BlockKind kindOf(const QTextBlock& block);
ContainerPath pathOf(const QTextBlock& block);
void setBlockPath(const QTextBlock& block, const ContainerPath& path);
void setBlockKind(const QTextBlock& block, BlockKind kind);
// Paragraph, heading or code block: a block that holds text.
bool isTextBlock(const QTextBlock& block);
bool isCodeBlock(const QTextBlock& block);
// Whether the block is the first of its list item: a list item starts with a paragraph, so that
// block keeps its type.
bool opensListItem(const QTextBlock& block);
QTextFrame* frameOf(const QTextBlock& block);

// A child of a frame in document order: a block or a table.
struct FrameItem {
    QTextBlock block;
    QTextTable* table = nullptr;

    ContainerPath path() const;
    void setPath(const ContainerPath& path) const;
};

// The children of the frame from the one holding `first` to the one holding `last`; empty when
// the two blocks lie in different frames (a selection across a table's edge).
std::vector<FrameItem> itemsBetween(const QTextBlock& first, const QTextBlock& last);
// Every child of the region (document, or table cell) that holds the block.
std::vector<FrameItem> regionItems(const QTextBlock& block);
// Index of the item that is or holds the block, or -1.
int itemIndex(const std::vector<FrameItem>& items, const QTextBlock& block);
// The blocks the selection touches, in one frame; empty when it spans frames.
std::vector<FrameItem> selectedItems(const EditorState& state);
// Text blocks the selection touches (also inside tables in the range), in order.
std::vector<QTextBlock> selectedTextBlocks(const EditorState& state);

// The first block after the table (Qt keeps one there).
QTextBlock blockAfter(QTextTable* table);
QTextBlock blockBefore(QTextTable* table);

// A new empty paragraph inserted after `block` with the given path; returns it.
QTextBlock insertBlockAfter(const QTextBlock& block, const ContainerPath& path, BlockKind kind = BlockKind::Paragraph);
// Removes a whole block (its text and its separator).
void removeBlock(const QTextBlock& block);

// Character formats: the marks of text typed at `position`, following the extension rules
// (`externalLink`, `outlineLink` and `outlineAnchor` do not extend at their end).
QTextCharFormat typingFormat(const QTextDocument& document, int position);
// A format without marks and without block-level character properties.
QTextCharFormat plainFormat();

} // namespace nivora
