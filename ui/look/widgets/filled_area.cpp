/*
 * Fills the exposed part of the widget with one colour; setting an equal colour schedules no
 * repaint, and full transparency draws nothing.
 */
#include "ui/look/widgets/filled_area.h"

#include <QPaintEvent>
#include <QPainter>

namespace nivora {

FilledArea::FilledArea(QWidget* parent) : QWidget(parent) {}

void FilledArea::setFill(const QColor& color)
{
    if (color == m_fill) return;
    m_fill = color;
    update();
}

void FilledArea::paintEvent(QPaintEvent* event)
{
    if (m_fill.alpha() == 0) return;
    QPainter painter(this);
    painter.fillRect(event->rect(), m_fill);
}

} // namespace nivora
