/*
 * Checks how a colour mode and the system preference choose between the light and the dark
 * palette, which colours the two hold, and how they are turned into a QPalette. Readability is
 * measured with a contrast ratio computed here, so it does not rely on the code under test. The
 * last test covers the fake colour scheme source, which must send its signal only when the
 * preference really changes.
 */
#include "ui/shell/palette.h"

#include "tests/support/ui/fake_color_scheme_source.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <string>

using namespace nivora;

namespace {

// The relative luminance of WCAG, from 0 for black to 1 for white. Each sRGB channel is made
// linear first, dark values by a division and the others by a power curve, and then weighted; the
// weights add up to 1.
double relativeLuminance(const QColor& color)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The lighter colour always goes on top, so the order of the arguments does not matter. The ratio
// runs from 1 for equal colours to 1.05 / 0.05 = 21 for white and black, and the 0.05 keeps the
// divisor above zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Palette, ResolvesTheColourModeAgainstTheSystemPreference)
{
    struct Case {
        const char* mode;
        bool systemPrefersDark;
        bool dark;
    };
    // The mode is matched exactly. "Dark" and the empty string are no known modes and give the
    // light palette, even when the system prefers dark.
    const Case cases[] = {
        {"system", false, false}, {"system", true, true}, {"light", false, false}, {"light", true, false},
        {"dark", false, true},    {"dark", true, true},   {"Dark", true, false},   {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvedDark(c.mode, c.systemPrefersDark), c.dark) << c.mode << " " << c.systemPrefersDark;
        // Compares addresses, not colours: the result must be one of the two shared palettes and
        // not a copy.
        EXPECT_EQ(&resolvedPalette(c.mode, c.systemPrefersDark), c.dark ? &darkPalette() : &lightPalette());
    }
}

TEST(Palette, BothPalettesCarryTheNineRoleColours)
{
    struct Row {
        PaletteRole role;
        const char* light;
        const char* dark;
    };
    const Row table[] = {
        {PaletteRole::Chrome, "#f5f3ee", "#20221f"},     {PaletteRole::Panel, "#eeece6", "#252824"},
        {PaletteRole::Sheet, "#fdfcf9", "#2b2e2a"},      {PaletteRole::Ink, "#292b29", "#e7e7e1"},
        {PaletteRole::Muted, "#777a74", "#9ca096"},      {PaletteRole::Line, "#d8d4ca", "#3c4039"},
        {PaletteRole::LineSoft, "#e7e3da", "#353832"},   {PaletteRole::Accent, "#667964", "#9aaf96"},
        {PaletteRole::AccentWash, "#dfe6dc", "#384337"},
    };
    for (const Row& row : table) {
        const int index = static_cast<int>(row.role);
        EXPECT_EQ(lightPalette().role(row.role).name().toStdString(), row.light) << index;
        EXPECT_EQ(darkPalette().role(row.role).name().toStdString(), row.dark) << index;
        // The names compared above have the form #rrggbb and would hide a transparent colour, so
        // alpha is checked separately.
        EXPECT_EQ(lightPalette().role(row.role).alpha(), 255) << index;
    }
    EXPECT_FALSE(lightPalette().dark);
    EXPECT_TRUE(darkPalette().dark);
    // The named fields and the roles are the same colours.
    EXPECT_EQ(darkPalette().accentWash, darkPalette().role(PaletteRole::AccentWash));
    EXPECT_EQ(lightPalette().lineSoft, lightPalette().role(PaletteRole::LineSoft));
}

TEST(Palette, QtPaletteKeepsTextReadableInEveryGroup)
{
    for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
        const QPalette qt = toQPalette(*palette);
        // The QPalette carries no dark flag, so darkness has to be recognisable from its colours
        // alone.
        EXPECT_EQ(paletteLooksDark(qt), palette->dark);
        EXPECT_EQ(qt.color(QPalette::Active, QPalette::Window), palette->chrome);
        EXPECT_EQ(qt.color(QPalette::Inactive, QPalette::Base), palette->sheet);
        EXPECT_EQ(qt.color(QPalette::Disabled, QPalette::Text), palette->muted);
        EXPECT_EQ(qt.color(QPalette::Active, QPalette::PlaceholderText), palette->muted);
        // 7 is the stricter WCAG level for normal text and 4.5 the usual one, which is enough for
        // selected text below.
        EXPECT_GE(contrast(qt.color(QPalette::Active, QPalette::Text), qt.color(QPalette::Active, QPalette::Base)), 7.0)
            << palette->dark;
        EXPECT_GE(contrast(qt.color(QPalette::Active, QPalette::HighlightedText),
                           qt.color(QPalette::Active, QPalette::Highlight)),
                  4.5)
            << palette->dark;
    }
}

TEST(Palette, LooksDarkWhenTheWindowIsDarkerThanItsText)
{
    // Only these two colours are set. Swapping them turns the result around, so the comparison
    // between them decides and not a fixed threshold.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#202020"));
    palette.setColor(QPalette::WindowText, QColor("#f0f0f0"));
    EXPECT_TRUE(paletteLooksDark(palette));
    palette.setColor(QPalette::Window, QColor("#f0f0f0"));
    palette.setColor(QPalette::WindowText, QColor("#202020"));
    EXPECT_FALSE(paletteLooksDark(palette));
}

TEST(ColorSchemeSource, TheFakeAnnouncesOnlyAFlip)
{
    testing_support::FakeColorSchemeSource source(false);
    QSignalSpy changed(&source, &ColorSchemeSource::changed);
    // The source already starts with false, so this call changes nothing and must stay silent.
    source.setPrefersDark(false);
    EXPECT_EQ(changed.count(), 0);
    source.setPrefersDark(true);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the new preference as its first argument.
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(source.prefersDark());
    source.setPrefersDark(false);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
}
