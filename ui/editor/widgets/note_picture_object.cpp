/*
 * Sizes and paints the pictures embedded in a text document. The layout asks for a size first,
 * taken from the format or the decoded image and shrunk to fit, then passes the resulting
 * rectangle back for drawing. Both steps fetch the image from the document's resources by the
 * format's name.
 */
#include "ui/editor/widgets/note_picture_object.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace nivora {

namespace {

QImage pictureOf(QTextDocument& document, const QTextImageFormat& format)
{
    return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

} // namespace

// Only shrinks, keeping proportions; a bound of zero or less means no limit. For 800 by 600 within
// 400 by 200, width gives scale 0.5, the height of 300 is still too tall, so scale becomes 1/3 and
// the result is about 267 by 200.
QSizeF fittedPictureSize(QSizeF wanted, qreal maxWidth, qreal maxHeight)
{
    if (wanted.width() <= 0 || wanted.height() <= 0) return wanted;
    qreal scale = 1;
    if (maxWidth > 0 && wanted.width() > maxWidth) scale = maxWidth / wanted.width();
    if (maxHeight > 0 && wanted.height() * scale > maxHeight) scale = maxHeight / wanted.height();
    return wanted * scale;
}

QSizeF NotePictureObject::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    m_laidOut = true;
    const QTextImageFormat image = format.toImageFormat();
    QSizeF wanted(image.width(), image.height());
    // A recorded width of 300 with a 600 by 400 image gives a height of 200.
    if (wanted.width() <= 0 || wanted.height() <= 0) {
        const QImage picture = pictureOf(*document, image);
        if (wanted.width() <= 0 && wanted.height() <= 0) {
            wanted = picture.size();
        } else if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
            // One side given: the other follows the picture's proportions.
            if (wanted.width() <= 0) wanted.setWidth(wanted.height() * picture.width() / picture.height());
            else wanted.setHeight(wanted.width() * picture.height() / picture.width());
        }
    }
    // Text width is -1 while unset, which becomes 0, no limit. The margin is taken off both sides:
    // 600 with a margin of 4 leaves 592.
    const qreal textWidth = document->textWidth() > 0 ? document->textWidth() - 2 * document->documentMargin() : 0;
    return fittedPictureSize(wanted, textWidth, m_maxHeight);
}

void NotePictureObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                   const QTextFormat& format)
{
    const QImage picture = pictureOf(*document, format.toImageFormat());
    // An image that cannot be loaded leaves its space blank.
    if (picture.isNull()) return;
    // The painter is shared with the rest of the document, so the smoothing hint is undone
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, picture);
    painter->restore();
}

} // namespace nivora
