/*
 * Draws one small picture with a rounded frame and turns mouse input into signals. New pictures
 * and colours are stored and only schedule a repaint, so paintEvent works from the stored state
 * alone. With no image it draws a symbol, a different one after a failed decoding.
 */
#include "ui/images/widgets/gallery/gallery_thumbnail.h"

#include "ui/look/widgets/symbols.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace nivora {

GalleryThumbnail::GalleryThumbnail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("galleryThumbnail"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

void GalleryThumbnail::setImage(const QImage& image, bool failed)
{
    // A null image has cache key 0, so a waiting thumbnail given another null image repaints only
    // when the failed flag changes.
    if (image.cacheKey() == m_image.cacheKey() && failed == m_failed) return;
    m_image = image;
    m_failed = failed;
    update();
}

void GalleryThumbnail::setColors(const Palette& palette)
{
    m_palette = palette;
    update();
}

void GalleryThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 6, 6);
    painter.fillPath(clip, m_palette.dark ? m_palette.panel : m_palette.lineSoft);
    if (!m_image.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        // The box is 83 × 69 here, so a 166 × 69 picture becomes 83 × 34.5 and is centred; smaller
        // pictures are scaled up too.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, m_image);
        painter.restore();
    } else {
        const QString symbol = m_failed ? QStringLiteral("triangle-alert") : QStringLiteral("image");
        const QIcon icon = symbolIcon(symbol, m_palette.muted);
        icon.paint(&painter, QRect(rect().center() - QPoint(10, 10), QSize(20, 20)));
    }
    painter.setPen(QPen(m_palette.line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 6, 6);
}

void GalleryThumbnail::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressed = event->button() == Qt::LeftButton;
}

void GalleryThumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click needs a left press and a left release inside the widget; dragging off before
    // releasing cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) emit clicked();
}

void GalleryThumbnail::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit menuRequested(event->globalPos());
}

} // namespace nivora
