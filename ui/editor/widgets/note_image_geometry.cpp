/*
 * Works out, from the document's finished layout, the rectangle a picture covers, so that the
 * pointer can be tested against it. A point becomes the nearest text position, the position
 * becomes its block, and the block's image fragment yields a size and a place on its text line.
 * The point counts only if that rectangle holds it. Nothing is cached, so each call follows the
 * current layout, and an empty result means there is no picture there.
 */
#include "ui/editor/widgets/note_image_geometry.h"

#include "ui/editor/editor_format.h"
#include "ui/editor/editor_state.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>

namespace nivora {

std::optional<ImageBlockBox> imageBlockBox(const QTextDocument& document, int blockPosition)
{
    // The count includes the closing paragraph separator, so the last usable position is one below
    // it.
    if (blockPosition < 0 || blockPosition >= document.characterCount()) return std::nullopt;
    const QTextBlock block = document.findBlock(blockPosition);
    if (!block.isValid() || kindOf(block) != BlockKind::ClipboardImage || !block.layout()) return std::nullopt;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // Images without the key property are passed over; the first fragment that has it decides
        // the result.
        if (!format.isImageFormat() || !format.hasProperty(prop::ImageKey)) continue;
        const int inBlock = it.fragment().position() - block.position();
        // The size the layout gave the picture: its own object when the view fits pictures.
        QTextDocument& laidOut = const_cast<QTextDocument&>(document);
        // Starts as -1 by -1, so with no handler registered the recorded size below is used.
        QSizeF size;
        if (QTextObjectInterface* object = laidOut.documentLayout()->handlerForObject(QTextFormat::ImageObject))
            size = object->intrinsicSize(&laidOut, it.fragment().position(), format);
        if (size.width() <= 0 || size.height() <= 0) {
            const QTextImageFormat image = format.toImageFormat();
            size = QSizeF(image.width(), image.height());
            if (size.width() <= 0 || size.height() <= 0) {
                // No recorded size: the layout draws the decoded picture as it is.
                const QImage decoded
                    = laidOut.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                if (size.width() <= 0) size.setWidth(decoded.width());
                if (size.height() <= 0) size.setHeight(decoded.height());
            }
        }
        // Line lookup and cursorToX count from the start of the block, not of the document.
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        if (!line.isValid()) return std::nullopt;
        // Line coordinates are relative to the block, hence the added block corner. With a block
        // top of 100, line y 0, ascent 210 and height 200, the picture's top is 110.
        const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
        // Pictures stand on the line's baseline.
        const QPointF topLeft(blockRect.left() + line.cursorToX(inBlock),
                              blockRect.top() + line.y() + line.ascent() - size.height());
        return ImageBlockBox{block.position(), QRectF(topLeft, size)};
    }
    return std::nullopt;
}

std::optional<ImageBlockBox> imageBlockAt(const QTextDocument& document, const QPointF& documentPoint)
{
    // A fuzzy hit gives the nearest position even for a point beside the picture, which is why the
    // rectangle is tested afterwards.
    const int hit = document.documentLayout()->hitTest(documentPoint, Qt::FuzzyHit);
    if (hit < 0) return std::nullopt;
    std::optional<ImageBlockBox> box = imageBlockBox(document, hit);
    if (box && box->picture.contains(documentPoint)) return box;
    return std::nullopt;
}

QRectF resizeHandleRect(const QRectF& picture)
{
    // A picture ending at (300, 200) gets a handle from (282, 182) to (298, 198).
    constexpr qreal side = 16, inset = 2;
    return QRectF(picture.right() - inset - side, picture.bottom() - inset - side, side, side);
}

} // namespace nivora
