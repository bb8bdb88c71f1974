#pragma once

// Where the pictures of image blocks sit in the laid-out note, for the pointer to find them.

#include <QRectF>

#include <optional>

class QTextDocument;
class QPointF;

namespace nivora {

struct ImageBlockBox {
    int blockPosition = -1; // what the image commands take
    QRectF picture; // in document coordinates
};

// The image block whose picture holds the point, if any.
std::optional<ImageBlockBox> imageBlockAt(const QTextDocument& document, const QPointF& documentPoint);
// The picture of the image block at the position, if it still is one.
std::optional<ImageBlockBox> imageBlockBox(const QTextDocument& document, int blockPosition);
// The 16-pixel resize handle, 2 pixels in from the picture's bottom right corner.
QRectF resizeHandleRect(const QRectF& picture);

} // namespace nivora
