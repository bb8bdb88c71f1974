#pragma once

#include <QFont>

namespace nivora {

// Registers the bundled interface fonts (DM Sans 400/500/600/700, Source Serif 4 400/600/700)
// with the font database. Idempotent; needs a running QGuiApplication. The font functions below
// call it themselves.
void loadInterfaceFonts();

// DM Sans at the given size and weight, then Noto Sans JP / Noto Sans CJK JP for Japanese, then
// the system's sans-serif. A fractional pixel size is kept (set as points through the screen's
// logical resolution).
QFont interfaceFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// Source Serif 4, for the project heading; Japanese falls back to Noto Serif CJK JP.
QFont headingFont(qreal pixelSize, QFont::Weight weight = QFont::DemiBold);

} // namespace nivora
