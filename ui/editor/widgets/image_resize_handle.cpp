/*
 * Draws a small square and turns left-button drags on it into start, move and end signals. The
 * handlers share m_dragging: a press sets it, and a release or hiding clears it and emits the end.
 */
#include "ui/editor/widgets/image_resize_handle.h"

#include <QMouseEvent>
#include <QPainter>

namespace nivora {

ImageResizeHandle::ImageResizeHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageResizeHandle"));
    setFixedSize(16, 16);
    // Shown as they are in every language.
    setToolTip(QStringLiteral("Resize image"));
    setAccessibleName(QStringLiteral("Resize image"));
    setCursor(Qt::SizeHorCursor);
    // Stays hidden until the body view has a hovered picture to place it on.
    hide();
}

void ImageResizeHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(m_accent);
    // The inset of one pixel keeps the outer half of the two-pixel pen inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void ImageResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    event->accept();
    // Global x, because the handle itself moves during a drag and a local x would shift with it.
    emit dragStarted(event->globalPosition().x());
}

void ImageResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) return;
    event->accept();
    emit dragMoved(event->globalPosition().x());
}

void ImageResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves the drag running.
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    event->accept();
    emit dragEnded();
}

void ImageResizeHandle::hideEvent(QHideEvent* event)
{
    // A hidden handle cannot get its release: the drag ends here.
    if (m_dragging) {
        m_dragging = false;
        emit dragEnded();
    }
    QWidget::hideEvent(event);
}

} // namespace nivora
