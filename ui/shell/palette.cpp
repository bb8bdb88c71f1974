/*
 * Holds the light and dark colour sets and carries them over to Qt. A colour mode and the system's
 * preference decide which set applies, and toQPalette spreads the chosen set over Qt's own roles.
 * paletteLooksDark works from the other side, judging a finished Qt palette by lightness alone,
 * without knowing which set it came from.
 */
#include "ui/shell/palette.h"

namespace nivora {

QColor Palette::role(PaletteRole which) const
{
    switch (which) {
        case PaletteRole::Chrome: return chrome;
        case PaletteRole::Panel: return panel;
        case PaletteRole::Sheet: return sheet;
        case PaletteRole::Ink: return ink;
        case PaletteRole::Muted: return muted;
        case PaletteRole::Line: return line;
        case PaletteRole::LineSoft: return lineSoft;
        case PaletteRole::Accent: return accent;
        case PaletteRole::AccentWash: return accentWash;
    }
    // Reached only when the value matches no enumerator; the result is then an invalid QColor.
    // Leaving out a default case lets compilers warn when a new role is not handled above.
    return {};
}

const Palette& lightPalette()
{
    // Built on the first call and shared afterwards, so callers may keep the reference while the
    // program runs. Designated initializers must follow the declaration order of Palette's fields.
    static const Palette palette{
        .chrome = QColor(0xf5, 0xf3, 0xee),
        .panel = QColor(0xee, 0xec, 0xe6),
        .sheet = QColor(0xfd, 0xfc, 0xf9),
        .ink = QColor(0x29, 0x2b, 0x29),
        .muted = QColor(0x77, 0x7a, 0x74),
        .line = QColor(0xd8, 0xd4, 0xca),
        .lineSoft = QColor(0xe7, 0xe3, 0xda),
        .accent = QColor(0x66, 0x79, 0x64),
        .accentWash = QColor(0xdf, 0xe6, 0xdc),
        .dark = false,
    };
    return palette;
}

const Palette& darkPalette()
{
    static const Palette palette{
        .chrome = QColor(0x20, 0x22, 0x1f),
        .panel = QColor(0x25, 0x28, 0x24),
        .sheet = QColor(0x2b, 0x2e, 0x2a),
        .ink = QColor(0xe7, 0xe7, 0xe1),
        .muted = QColor(0x9c, 0xa0, 0x96),
        .line = QColor(0x3c, 0x40, 0x39),
        .lineSoft = QColor(0x35, 0x38, 0x32),
        .accent = QColor(0x9a, 0xaf, 0x96),
        .accentWash = QColor(0x38, 0x43, 0x37),
        .dark = true,
    };
    return palette;
}

// The comparison is exact and case-sensitive. "system" with a dark preference gives true, while
// "light" with the same preference gives false because the preference counts only for "system".
bool resolvedDark(std::string_view colorMode, bool systemPrefersDark)
{
    return colorMode == "dark" || (colorMode == "system" && systemPrefersDark);
}

QPalette toQPalette(const Palette& palette)
{
    // White reads well on the light accent's deep green; on the dark one (a pale green) the
    // chrome colour does.
    const QColor onAccent = palette.dark ? palette.chrome : QColor(Qt::white);
    // Black at alpha 60 of 255 would hardly show against dark surfaces, so the dark set uses 160.
    const QColor shadow = QColor(0, 0, 0, palette.dark ? 160 : 60);

    QPalette result;
    // Active and Inactive receive identical colours, so a selection looks the same when the window
    // loses focus. Only the text and highlight roles differ for Disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? palette.muted : palette.ink;
        result.setColor(group, QPalette::Window, palette.chrome);
        result.setColor(group, QPalette::WindowText, text);
        result.setColor(group, QPalette::Base, palette.sheet);
        result.setColor(group, QPalette::AlternateBase, palette.panel);
        result.setColor(group, QPalette::ToolTipBase, palette.sheet);
        result.setColor(group, QPalette::ToolTipText, palette.ink);
        result.setColor(group, QPalette::PlaceholderText, palette.muted);
        result.setColor(group, QPalette::Text, text);
        result.setColor(group, QPalette::Button, palette.panel);
        result.setColor(group, QPalette::ButtonText, text);
        result.setColor(group, QPalette::BrightText, palette.dark ? palette.ink : QColor(Qt::white));
        result.setColor(group, QPalette::Light, palette.sheet);
        result.setColor(group, QPalette::Midlight, palette.lineSoft);
        result.setColor(group, QPalette::Mid, palette.line);
        result.setColor(group, QPalette::Dark, palette.line);
        result.setColor(group, QPalette::Shadow, shadow);
        // A disabled selection drops the accent for a soft line colour, and its text must change
        // with it: onAccent is chosen for contrast with the accent, not with lineSoft.
        result.setColor(group, QPalette::Highlight, disabled ? palette.lineSoft : palette.accent);
        result.setColor(group, QPalette::HighlightedText, disabled ? palette.muted : onAccent);
        result.setColor(group, QPalette::Link, palette.accent);
        result.setColor(group, QPalette::LinkVisited, palette.accent);
    }
    return result;
}

bool paletteLooksDark(const QPalette& palette)
{
    // Comparing the two colours needs no fixed threshold. The light set has a window lightness of
    // about 241 against 42 for its text, giving false; the dark set has about 32 against 228,
    // giving true. Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace nivora
