#pragma once

#include <QFont>

#include <functional>

namespace nivora {

// Registers the bundled interface fonts (DM Sans 400/500/600/700, Source Serif 4 400/600/700)
// with the font database. Idempotent; needs a running QGuiApplication. The font functions below
// call it themselves.
void loadInterfaceFonts();

// Starts registering the bundled fonts on a background thread (the font database may be used
// from any thread), so that the start-up does other work meanwhile; firstInBackground runs on
// that thread before them, thenInBackground after them. loadInterfaceFonts, and so every font
// function below, waits for the fonts only. Needs a running QGuiApplication; the thread is one of
// the global thread pool's, which the caller waits for before the application goes.
void startLoadingInterfaceFonts(std::function<void()> thenInBackground = {},
                                std::function<void()> firstInBackground = {});

// DM Sans at the given size and weight, then Noto Sans JP / Noto Sans CJK JP (those installed) for
// Japanese, then the system's sans-serif. A fractional pixel size is kept (set as points through
// the screen's logical resolution).
QFont interfaceFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The interface font for a node's icon text (mostly emoji): the system's colour emoji family is
// named after the interface families, so an emoji is found there at once instead of at the end
// of a search through every installed family.
QFont iconFont(qreal pixelSize);

// Source Serif 4, for the project heading; Japanese falls back to Noto Serif JP / Noto Serif CJK JP
// / Noto Sans CJK JP, those installed.
QFont headingFont(qreal pixelSize, QFont::Weight weight = QFont::DemiBold);

} // namespace nivora
