#pragma once

#include <QEvent>

namespace nivora {

// Events a pointer (mouse, pen, touch) sends: what a layer over the window keeps from the
// widgets under it.
inline bool isPointerInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::NativeGesture: return true;
        default: return false;
    }
}

} // namespace nivora
