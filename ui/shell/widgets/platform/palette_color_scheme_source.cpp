/*
 * Keeps one cached light-or-dark answer and emits changed only when a fresh look at the platform
 * differs from it. Application palette events, window theme events and, from Qt 6.5 on, the style
 * hints' signal all end in the same refresh, so several notices of one change announce it once.
 * Without a QGuiApplication nothing is watched and the answer stays light.
 */
#include "ui/shell/widgets/platform/palette_color_scheme_source.h"

#include "ui/shell/palette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace nivora {

namespace {

bool isOwnPalette(const QPalette& palette)
{
    for (const Palette* own : {&lightPalette(), &darkPalette()}) {
        if (palette.color(QPalette::Window) == own->chrome && palette.color(QPalette::Base) == own->sheet
            && palette.color(QPalette::WindowText) == own->ink)
            return true;
    }
    return false;
}

} // namespace

PaletteColorSchemeSource::PaletteColorSchemeSource(QObject* parent) : ColorSchemeSource(parent)
{
    if (!qGuiApp) return;
    // Passing the palette's own look as the previous answer gives a usable start even if one of
    // the window's palettes is already applied.
    m_prefersDark = current(paletteLooksDark(QGuiApplication::palette()));
    qGuiApp->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] { refresh(); });
#endif
}

bool PaletteColorSchemeSource::eventFilter(QObject* watched, QEvent* event)
{
    // A palette change reaches the application object (and every widget); a theme change reaches
    // each window. One look per change is enough.
    const bool paletteChanged = event->type() == QEvent::ApplicationPaletteChange && watched == qGuiApp;
    const bool themeChanged = event->type() == QEvent::ThemeChange && watched->isWindowType();
    if (paletteChanged || themeChanged) refresh();
    return ColorSchemeSource::eventFilter(watched, event);
}

void PaletteColorSchemeSource::refresh()
{
    const bool dark = current(m_prefersDark);
    if (dark == m_prefersDark) return;
    m_prefersDark = dark;
    emit changed(dark);
}

bool PaletteColorSchemeSource::current(bool previous)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown) return scheme == Qt::ColorScheme::Dark;
#endif
    const QPalette palette = QGuiApplication::palette();
    // If the window's dark palette is applied while the system is light, previous is false and
    // stays false, although the palette itself looks dark.
    return isOwnPalette(palette) ? previous : paletteLooksDark(palette);
}

} // namespace nivora
