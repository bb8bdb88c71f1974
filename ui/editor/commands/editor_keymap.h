#pragma once

// The note body's keys: which editor command, or the editor's own undo and redo, a key press
// stands for. Keys not listed keep the text view's native behaviour.

#include "ui/editor/editor_state.h"

#include <Qt>

namespace nivora {

enum class EditorKeyAction { None, Undo, Redo, Run };

struct EditorKeyBinding {
    EditorKeyAction action = EditorKeyAction::None;
    Command command;
    // The key falls back to its native behaviour when the command does not apply
    // (Backspace and the arrows act natively almost everywhere).
    bool nativeWhenNotApplying = false;
};

EditorKeyBinding editorKeyBinding(int key, Qt::KeyboardModifiers modifiers);

} // namespace nivora
