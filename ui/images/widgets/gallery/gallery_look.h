#pragma once

// Colours and small drawing helpers shared by the gallery's layers.

#include "ui/look/palette.h"

#include <QColor>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

namespace nivora {

// The window's palette as the application currently wears it (light or dark).
const Palette& galleryPalette(const QWidget* widget);

// The dimmed backdrop behind a modal layer.
QColor galleryBackdrop();

// The style sheet of a layer's card: labels, fields, buttons and the scroll area inside it.
QString galleryCardStyle(const Palette& palette);

// A rounded card in `sheet` with a one-pixel `line` border and a soft shadow.
void paintGalleryCard(QPainter& painter, const QRectF& card, const Palette& palette);

} // namespace nivora
