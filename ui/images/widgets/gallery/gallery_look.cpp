/*
 * Supplies the colours, style sheet and card painting for the gallery's layers. galleryPalette
 * picks the dark or light palette from the Qt palette in force; the caller then passes it to
 * galleryCardStyle for the child widgets and to paintGalleryCard for the frame behind them.
 * Nothing is stored here, so callers must ask again when the palette changes.
 */
#include "ui/images/widgets/gallery/gallery_look.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace nivora {

namespace {

constexpr qreal kCardRadius = 14;
constexpr int kShadowSpread = 12;

} // namespace

const Palette& galleryPalette(const QWidget* widget)
{
    // A null widget falls back to the application's palette. The reference keeps the temporary
    // this expression yields alive until the function returns.
    const QPalette& qt = widget ? widget->palette() : QApplication::palette();
    return paletteLooksDark(qt) ? darkPalette() : lightPalette();
}

QColor galleryBackdrop()
{
    return QColor::fromRgbF(10 / 255.0, 12 / 255.0, 16 / 255.0, 0.42);
}

QString galleryCardStyle(const Palette& p)
{
    // The role selectors match the dynamic property "role" set on the widgets. Order matters
    // between equally specific rules: checked comes after disabled, so a checked button keeps its
    // accent border and wash while disabled. The eight colours are filled in by one arg call, in
    // the order %1 to %8.
    return QStringLiteral(
               "QLabel { color: %1; background: transparent; }"
               "QLabel[role=\"muted\"] { color: %2; }"
               "QLabel[role=\"error\"] { color: #c0504d; font-weight: 600; }"
               "QLabel[role=\"title\"] { font-size: 17px; font-weight: 700; }"
               "QLineEdit { background: %3; color: %1; border: 1px solid %4; border-radius: 6px; padding: 3px 6px; }"
               "QLineEdit:focus { border-color: %5; }"
               "QLineEdit:disabled { color: %2; background: %6; }"
               "QToolButton, QPushButton { color: %1; background: %3; border: 1px solid %4; border-radius: 7px;"
               " padding: 4px 9px; font-size: 12px; font-weight: 600; }"
               "QToolButton:hover, QPushButton:hover { background: %6; }"
               "QToolButton:disabled, QPushButton:disabled { color: %2; border-color: %6; }"
               "QToolButton:checked, QPushButton:checked { background: %7; border-color: %5; }"
               "QToolButton[role=\"icon\"] { border: none; background: transparent; padding: 3px; }"
               "QToolButton[role=\"icon\"]:hover { background: %6; }"
               "QPushButton[role=\"primary\"] { color: %8; background: %5; border-color: %5; }"
               "QPushButton[role=\"primary\"]:disabled { color: %2; background: %6; border-color: %6; }"
               "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }")
        .arg(p.ink.name(), p.muted.name(), p.sheet.name(), p.line.name(), p.accent.name(), p.lineSoft.name(),
             p.accentWash.name(),
             // White on the light accent of the dark palette would hardly show.
             p.dark ? p.chrome.name() : QStringLiteral("white"));
}

void paintGalleryCard(QPainter& painter, const QRectF& card, const Palette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, palette.dark ? 14 : 6));
    // Six faint rectangles, grown by 1, 3, 5, 7, 9 and 11 pixels, overlap so the shadow is darkest
    // next to the card. Moved 3 down, it reaches 14 pixels below the card but only 8 above.
    for (int step = 1; step <= kShadowSpread; step += 2)
        painter.drawRoundedRect(card.adjusted(-step, -step, step, step).translated(0, 3), kCardRadius + step,
                                kCardRadius + step);
    painter.setPen(QPen(palette.line, 1));
    painter.setBrush(palette.chrome);
    // The half-pixel inset puts the one-pixel border on whole pixels instead of blurring it over
    // two. Drawn last, the card covers the middle of the shadow.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.restore();
}

} // namespace nivora
