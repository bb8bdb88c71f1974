#pragma once

#include <QChar>
#include <Qt>

namespace nivora {

enum class WindowShortcut { None, Undo, Redo, Save, ZoomIn, ZoomOut, ZoomReset, ToggleFold, CollapseAll, ExpandAll };

// A key press as the window-wide handler sees it.
struct KeyPress {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QChar character; // what the key produces, if anything
};

// The window-wide shortcut a key press means, by one focus rule: undo and redo belong to the
// window only while the focus is outside the note pane and every text field. Only Control
// counts as a modifier besides Shift; Alt and the system key are not looked at.
WindowShortcut windowShortcutFor(const KeyPress& press, bool focusInTextOrNote);

} // namespace nivora
