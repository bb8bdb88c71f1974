/*
 * Translates one key press into a binding that the caller carries out; nothing is executed here.
 * The tests run from top to bottom and the first match returns, so a new shortcut must not be
 * caught by an earlier test. Undo and redo come back as actions without a command, while the other
 * matches carry a command built for that key.
 */
#include "ui/editor/commands/editor_keymap.h"

#include "ui/editor/commands/editor_commands.h"

namespace nivora {

namespace {

EditorKeyBinding run(Command command, bool nativeFallback = false)
{
    return {EditorKeyAction::Run, std::move(command), nativeFallback};
}

} // namespace

EditorKeyBinding editorKeyBinding(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says where a key is, not what it means.
    modifiers &= ~Qt::KeypadModifier;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool plain = modifiers == Qt::NoModifier;

    if (ctrl && !alt) {
        if (key == Qt::Key_Z) return {shift ? EditorKeyAction::Redo : EditorKeyAction::Undo, {}, false};
        if (key == Qt::Key_Y && !shift) return {EditorKeyAction::Redo, {}, false};
    }
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms lead to the same command.
    if (key == Qt::Key_Tab && !ctrl && !alt) return shift ? run(liftListItem()) : run(insertTab());
    if (key == Qt::Key_Backtab && !ctrl && !alt) return run(liftListItem());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !alt) {
        if (shift || ctrl) return run(hardBreakOrExitCode());
        return run(enter());
    }
    if (ctrl && !alt && !shift) {
        switch (key) {
            case Qt::Key_B: return run(toggleMark("bold"));
            case Qt::Key_I: return run(toggleMark("italic"));
            case Qt::Key_U: return run(toggleMark("underline"));
            case Qt::Key_E: return run(toggleMark("code"));
            default: break;
        }
    }
    if (ctrl && shift && !alt) {
        switch (key) {
            case Qt::Key_S: return run(toggleMark("strike"));
            case Qt::Key_B: return run(toggleBlockquote());
            // Shift+8 and Shift+7 arrive as the shifted characters on many layouts.
            case Qt::Key_8:
            case Qt::Key_Asterisk: return run(toggleBulletList());
            case Qt::Key_7:
            case Qt::Key_Ampersand:
            case Qt::Key_Slash: return run(toggleOrderedList());
            default: break;
        }
    }
    if (ctrl && alt && !shift) {
        if (key == Qt::Key_0) return run(setParagraph());
        // The digit key codes are consecutive, so the difference is the heading level: Key_3 -
        // Key_0 is 3.
        if (key >= Qt::Key_1 && key <= Qt::Key_6) return run(toggleHeading(key - Qt::Key_0));
        if (key == Qt::Key_C) return run(toggleCodeBlock());
    }
    // Only without modifiers: Shift+Down, for example, falls through to the empty binding. These
    // three pass true, so the key still acts natively where the command does not apply.
    if (plain) {
        if (key == Qt::Key_Backspace) return run(backspace(), true);
        if (key == Qt::Key_Down) return run(arrowDown(), true);
        if (key == Qt::Key_Up) return run(arrowUp(), true);
    }
    // The default binding has the action None and no command.
    return {};
}

} // namespace nivora
