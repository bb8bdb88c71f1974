/*
 * Turns Enter, Escape and the loss of focus into requests to its owner, and leaves all other
 * editing to QLineEdit. event() claims the keys at the shortcut stage so that they arrive in
 * keyPressEvent().
 */
#include "ui/shell/widgets/tree/rename_field.h"

#include <QKeyEvent>

namespace nivora {

RenameField::RenameField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("treeRenameField"));
}

bool RenameField::event(QEvent* event)
{
    // Escape must not close a dialog or trigger a window shortcut first.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void RenameField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: emit commitRequested(); return event->accept();
        case Qt::Key_Escape: emit cancelRequested(); return event->accept();
        default: QLineEdit::keyPressEvent(event);
    }
}

void RenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A field no longer visible asks for nothing. One still visible after Enter asks again when it
    // loses the focus, so the owner may get two requests.
    if (event->reason() != Qt::PopupFocusReason && isVisible()) emit commitRequested();
}

} // namespace nivora
