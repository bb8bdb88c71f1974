/*
 * Shows a button's state through two things, its icon and its opacity. The event handlers record
 * whether the pointer is over it or notice a change of enabling, then call follow(), which works
 * out both afresh.
 */
#include "ui/shell/widgets/tree/fading_button.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace nivora {

FadingButton::FadingButton(QWidget* parent) : QToolButton(parent)
{
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0.25);
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    setAutoRaise(true);
}

void FadingButton::setIcons(const QIcon& normal, const QIcon& hovered)
{
    m_normal = normal;
    m_hovered = hovered;
    follow();
}

void FadingButton::follow()
{
    m_fade->setEnabled(!isEnabled());
    // A disabled button keeps the normal icon even under the pointer, as does one whose hovered
    // icon is null.
    setIcon(m_over && isEnabled() && !m_hovered.isNull() ? m_hovered : m_normal);
}

void FadingButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) follow();
}

void FadingButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    m_over = true;
    follow();
}

void FadingButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    m_over = false;
    follow();
}

} // namespace nivora
