#pragma once

// The editing commands. Each has the shape of `Command`: called without a dispatch it answers
// whether it applies at the current selection; with one it also acts. None applies in a locked
// note (the engine does not call them there).

#include "ui/editor/editor_format.h"
#include "ui/editor/editor_state.h"

#include <boost/json/object.hpp>

#include <optional>
#include <string_view>

namespace nivora {

// ---- Marks (bold, italic, underline, strike, code). ----
// Toggles the mark on the selection, or on the text typed next when the selection is empty.
Command toggleMark(std::string_view markType);
// Whether the selection (or the caret's typing format) carries the mark: the toolbar's active state.
bool markActive(const EditorState& state, std::string_view markType);

// Links and anchors on a range (the pickers remember their range).
// `externalLink` with the href; removes `outlineLink` from the range.
Command setExternalLink(int from, int to, const std::string& href);
// `outlineLink` to a node and anchor; removes `externalLink` from the range.
Command setOutlineLink(int from, int to, const std::string& targetNodeId, const std::string& targetAnchorId);
Command setOutlineAnchor(int from, int to, const std::string& id);
// Removes one mark type from a range.
Command removeMark(int from, int to, std::string_view markType);

// ---- Block types. ----
Command setParagraph();
// Toggles the selected text blocks between a heading of the level and a paragraph.
Command toggleHeading(int level);
Command toggleCodeBlock();
// The selected blocks as a code block with a language (typed ``` shortcut).
Command setCodeBlock(std::optional<QString> language);
bool headingActive(const EditorState& state, int level);
bool codeBlockActive(const EditorState& state);

// ---- Containers. ----
Command toggleBlockquote();
Command toggleBulletList();
Command toggleOrderedList();
// Wraps the selected blocks in an ordered list starting at `start`, or continues the ordered
// list right before them when `start` follows its last number (typed "3. " shortcut).
Command wrapInOrderedList(qint64 start);
Command wrapInBlockquote();
Command wrapInBulletList();
// Shift+Tab: moves the selected list items one level out.
Command liftListItem();
// The kind of the innermost list holding the whole selection, if any (both list buttons' state
// from one look).
std::optional<ContainerKind> activeListKind(const EditorState& state);
bool bulletListActive(const EditorState& state);
bool orderedListActive(const EditorState& state);
bool blockquoteActive(const EditorState& state);

// ---- Keys. ----
Command enter();
// Shift+Enter, Ctrl+Enter: a hard break, or out of a code block.
Command hardBreakOrExitCode();
Command insertTab();
Command backspace();
Command arrowDown();
Command arrowUp();
// Horizontal rule in place of the current block (typed "---").
Command replaceBlockWithRule();

// The text of a block, and block helpers shared by commands and typed shortcuts.
QString blockText(const QTextBlock& block);

} // namespace nivora
