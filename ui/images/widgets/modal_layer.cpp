#include "ui/images/widgets/modal_layer.h"

#include "ui/look/widgets/pointer_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace nivora {

ModalLayer::ModalLayer(QWidget* host, QColor backdrop) : QWidget(host), m_host(host), m_backdrop(std::move(backdrop))
{
    Q_ASSERT(host);
    // Unhandled input would otherwise travel on to the host.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

void ModalLayer::open()
{
    if (!m_open) {
        QWidget* focused = window()->focusWidget();
        m_focusBefore = (focused && focused != this && !isAncestorOf(focused)) ? focused : nullptr;
    }
    m_open = true;
    followHost();
    show();
    raise();
    if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

void ModalLayer::dismiss()
{
    if (!m_open) return;
    m_open = false;
    hide();
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
    emit dismissed();
}

void ModalLayer::setBackdrop(const QColor& colour)
{
    m_backdrop = colour;
    update();
}

void ModalLayer::followHost()
{
    if (!m_host) return;
    setGeometry(m_host->rect());
    hostResized();
}

void ModalLayer::keepFocusInside(QWidget* now)
{
    if (!m_open || !now || now == this || isAncestorOf(now)) return;
    // Other windows (a save dialog, a message box, a menu) take the focus freely.
    if (now->window() != window()) return;
    // So does a layer of the same host stacked above this one (a question asked over it).
    QWidget* sibling = now;
    while (sibling && sibling->parentWidget() != parentWidget()) sibling = sibling->parentWidget();
    if (sibling && parentWidget()) {
        const QObjectList& order = parentWidget()->children();
        if (order.indexOf(sibling) > order.indexOf(this)) return;
    }
    setFocus(Qt::OtherFocusReason);
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        switch (event->type()) {
            case QEvent::Resize:
                if (m_open) followHost();
                break;
            // A widget added to the host later would stack above the backdrop.
            case QEvent::ChildAdded:
                if (m_open) raise();
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ModalLayer::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) return QWidget::event(event);
    if (isPointerInput(event->type())) {
        event->accept();
        return true;
    }
    // Accepting the override turns a would-be window shortcut into a plain key press.
    if (event->type() == QEvent::ShortcutOverride && m_open) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // The layer's own keys (Escape) act; none reaches the window under it.
        QWidget::event(event);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backdrop);
}

void ModalLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!contentRect().contains(event->position().toPoint())) emit backdropPressed();
}

} // namespace nivora
