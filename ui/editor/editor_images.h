#pragma once

// Image blocks as document content: inserting them, resizing, their links and removal. Every
// command has the `Command` shape and acts on the image block at a document position (the
// position the image block's widget or context menu remembered); a position that no longer
// holds an image block makes the command not apply.

#include "ui/editor/editor_state.h"
#include "ui/editor/note_document.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

class QTextDocument;

namespace nivora {

// The smallest width a user can give an image.
inline constexpr int minImageWidth = 48;

// Inserts `clipboardImage` elements at the selection, replacing it, in one change. In a code
// block they go in where the caret splits it (before or after it at its edges), since a code
// block holds only text. Does not apply to an empty list or to anything but image blocks.
Command insertImageBlocks(std::vector<boost::json::value> imageBlocks);

// The width a resize drag gives: the starting width moved by the pointer, between
// minImageWidth and the upper bound (the note's text width), rounded.
int draggedImageWidth(qreal startWidth, qreal pointerTravel, qreal upperBound);
// Sets `width` (at least minImageWidth, else it does not apply).
Command setImageWidth(int blockPosition, int width);
// A web link: `linkHref` becomes the normalised address and the node link is cleared. Does not
// apply when the text is not an http or https address.
Command setImageWebLink(int blockPosition, std::string href);
// A node link: `targetNodeId` and `targetAnchorId` are set and `linkHref` is cleared. Does not
// apply without a node.
Command setImageNodeLink(int blockPosition, std::string nodeId, std::string anchorId);
// Clears all three link attributes; applies only when one is set.
Command clearImageLink(int blockPosition);
// Removes the whole image block.
Command removeImageBlock(int blockPosition);

// The eleven attributes of the image block at the position, `src` included, in stored order.
std::optional<boost::json::object> imageBlockAttrs(const QTextDocument& document, int blockPosition);
// The attributes without `src`, for what a pointer or a menu needs to know (links, sizes)
// without copying the picture's data.
std::optional<boost::json::object> imageBlockAttrsWithoutSource(const QTextDocument& document, int blockPosition);
// The block's data URL without copying it.
SharedSrc imageBlockSource(const QTextDocument& document, int blockPosition);

} // namespace nivora
