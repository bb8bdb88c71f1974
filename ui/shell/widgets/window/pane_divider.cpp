/*
 * Draws a vertical line that takes the accent colour while hovered or dragged, and turns a
 * left-button drag into a new pane width held by WorkspaceState.
 */
#include "ui/shell/widgets/window/pane_divider.h"

#include "ui/shell/workspace_state.h"

#include <QMouseEvent>
#include <QPainter>

namespace nivora {

PaneDivider::PaneDivider(WorkspaceState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setFixedWidth(5);
    setCursor(Qt::SplitHCursor);
}

void PaneDivider::setPalette(const Palette& palette)
{
    m_palette = palette;
    update();
}

void PaneDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(width() / 2, 0, 1, height()), m_hover || m_dragging ? m_palette.accent : m_palette.line);
}

void PaneDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_pressX = qRound(event->globalPosition().x());
    m_widthAtPress = m_state.workspace().paneWidth;
}

void PaneDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) return;
    // Adds the whole distance since the press, so a press at 800 with width 300 and a move to 850
    // asks for 350. Global coordinates are needed because the divider itself shifts as the pane
    // width changes.
    m_state.setPaneWidth(m_widthAtPress + qRound(event->globalPosition().x()) - m_pressX);
}

void PaneDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_dragging = false;
    update();
}

void PaneDivider::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void PaneDivider::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

} // namespace nivora
