#pragma once

#include <QColor>
#include <QPalette>

#include <string_view>

namespace nivora {

// The nine colours every surface of the window is drawn from.
enum class PaletteRole { Chrome, Panel, Sheet, Ink, Muted, Line, LineSoft, Accent, AccentWash };

struct Palette {
    QColor chrome; // window frame, header, active tab, note pane
    QColor panel; // tab strip, tree pane, status line
    QColor sheet; // note paper, menus, input fields
    QColor ink; // main text
    QColor muted; // secondary text, idle buttons
    QColor line; // borders and dividers
    QColor lineSoft; // light separators, button hover
    QColor accent; // marks, focus, selection accents
    QColor accentWash; // selected row, chosen menu entry
    bool dark = false;

    QColor role(PaletteRole role) const;
};

const Palette& lightPalette();
const Palette& darkPalette();

// Dark when the mode is "dark", or "system" while the system prefers dark; light otherwise
// (an unknown mode included).
bool resolvedDark(std::string_view colorMode, bool systemPrefersDark);

inline const Palette& resolvedPalette(std::string_view colorMode, bool systemPrefersDark)
{
    return resolvedDark(colorMode, systemPrefersDark) ? darkPalette() : lightPalette();
}

// A full Qt palette (every role of every colour group set) so that standard widgets follow.
QPalette toQPalette(const Palette& palette);

// Whether a Qt palette is a dark one: its window background is darker than its text.
bool paletteLooksDark(const QPalette& palette);

} // namespace nivora
