#pragma once

#include "ui/shell/palette.h"

#include <QString>

class QWidget;

namespace nivora {

// The style sheet for the window's standard widgets (tool tips, menus, line edits, scroll bars,
// combo boxes) in the given palette. Widgets with their own object names are styled by their
// owners.
QString windowStyleSheet(const Palette& palette);

// Lets a top-level pop-up (a QMenu, a combo box's list) show the sheet's rounded corners: its
// window becomes frameless with a transparent background outside the rounded shape.
void prepareRoundedPopup(QWidget* popup);

} // namespace nivora
