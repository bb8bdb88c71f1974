#include "ui/shell/window_shortcuts.h"

namespace nivora {

namespace {

// The key that carries "." or ",": Shift turns it into ">" or "<" on most layouts, and some
// layouts report the unshifted key code with Shift held.
bool isPeriodKey(int key)
{
    return key == Qt::Key_Period || key == Qt::Key_Greater;
}

bool isCommaKey(int key)
{
    return key == Qt::Key_Comma || key == Qt::Key_Less;
}

} // namespace

WindowShortcut windowShortcutFor(const KeyPress& press, bool focusInTextOrNote)
{
    if (!press.modifiers.testFlag(Qt::ControlModifier)) return WindowShortcut::None;
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
    const int key = press.key;
    if (!focusInTextOrNote) {
        if (key == Qt::Key_Z) return shift ? WindowShortcut::Redo : WindowShortcut::Undo;
        if (key == Qt::Key_Y) return WindowShortcut::Redo;
    }
    if (key == Qt::Key_S) return WindowShortcut::Save;
    // Zoom keys by the character they produce, so the keypad's keys work too.
    const QChar c = press.character;
    if (c == u'+' || c == u'=' || key == Qt::Key_Plus || key == Qt::Key_Equal) return WindowShortcut::ZoomIn;
    if (c == u'-' || key == Qt::Key_Minus) return WindowShortcut::ZoomOut;
    if (c == u'0' || key == Qt::Key_0) return WindowShortcut::ZoomReset;
    if (isPeriodKey(key) && shift) return WindowShortcut::CollapseAll;
    if (isCommaKey(key) && shift) return WindowShortcut::ExpandAll;
    if (key == Qt::Key_Period && !shift) return WindowShortcut::ToggleFold;
    return WindowShortcut::None;
}

} // namespace nivora
