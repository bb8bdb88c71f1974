#pragma once

#include "ui/shell/palette.h"

namespace nivora {

// Puts the palette on the whole application: the Qt palette and the window style sheet. Both go
// on the application rather than on the window because a style sheet makes widgets take their
// palette from the application, and because menus and tool tips are windows of their own. The
// system colour-scheme source recognises these palettes and does not mistake them for the
// system's.
void applyApplicationLook(const Palette& palette);

} // namespace nivora
