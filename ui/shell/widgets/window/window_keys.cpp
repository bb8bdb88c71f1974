#include "ui/shell/widgets/window/window_keys.h"

#include "ui/images/widgets/modal_layer.h"
#include "ui/shell/widgets/window/window_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace nivora {

WindowKeys::WindowKeys(QWidget* window, WindowView* view) : QObject(window), m_window(window), m_view(view)
{
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    if (qApp) qApp->removeEventFilter(this);
}

namespace {

bool insideModalLayer(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const auto* layer = qobject_cast<const ModalLayer*>(widget); layer && layer->isOpen()) return true;
        // Layers from a library loaded at run time (the print preview) say so by a property.
        if (widget->property(kModalLayerProperty).toBool() && widget->isVisible()) return true;
    }
    return false;
}

} // namespace

bool WindowKeys::inWindow(QObject* object) const
{
    const auto* widget = qobject_cast<QWidget*>(object);
    return widget && m_window && widget->window() == m_window;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_view || !inWindow(watched)) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Each press is seen once: by the widget it is sent to (not again by its parents).
            if (watched != QApplication::focusWidget() && QApplication::focusWidget()) return false;
            // A modal layer (the image gallery) keeps the window's shortcuts from the project under it.
            if (insideModalLayer(QApplication::focusWidget())) return false;
            const QString text = key->text();
            const KeyPress press{key->key(), key->modifiers(), text.size() == 1 ? text.at(0) : QChar()};
            const WindowShortcut shortcut = windowShortcutFor(press, m_view->focusInNoteOrText(QApplication::focusWidget()));
            if (shortcut == WindowShortcut::None) return false;
            // Keys the note editor binds as well (Ctrl+Shift+S strikes, Ctrl+Alt+0 makes a
            // paragraph) act in both places while the note has the focus: the window's shortcut
            // runs, and the press goes on to the note.
            const bool alsoForNote = m_view->focusInNote(QApplication::focusWidget());
            // Claiming the override keeps any QShortcut away and sends the press here.
            event->accept();
            if (event->type() == QEvent::KeyPress) m_view->runShortcut(shortcut);
            return event->type() == QEvent::KeyPress && !alsoForNote;
        }
        case QEvent::ContextMenu: {
            // Text fields outside the note pane would show the platform's menu.
            QObject* target = watched;
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->parentWidget()
                && (qobject_cast<QTextEdit*>(widget->parentWidget()) || qobject_cast<QPlainTextEdit*>(widget->parentWidget())))
                target = widget->parentWidget();
            const bool textField = qobject_cast<QLineEdit*>(target) || qobject_cast<QTextEdit*>(target)
                || qobject_cast<QPlainTextEdit*>(target);
            const auto* widget = qobject_cast<QWidget*>(target);
            if (textField && !(widget && m_view->noteColumn()->isAncestorOf(widget))) return true;
            return false;
        }
        default: return false;
    }
}

} // namespace nivora
