/*
 * Paints the texts of a menu that cannot be chosen: either a thin line with a small label under
 * it, or one line of plain text. sizeHint() and paintEvent() build on the same constants, so a
 * change to one must be matched in the other.
 */
#include "ui/shell/widgets/menus/menu_label.h"

#include "ui/look/widgets/fonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace nivora {

namespace {

constexpr int kPadding = 10;
constexpr int kLineGap = 6; // above the divider's line, and between it and the label
constexpr int kLabelBottom = 4;
constexpr int kNoteHeight = 30;

} // namespace

MenuLabel::MenuLabel(Kind kind, const Palette& palette, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_palette(palette)
{
    setFont(kind == Kind::Divider ? interfaceFont(10.5, QFont::DemiBold) : interfaceFont(12, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuLabel::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MenuLabel::setColors(const Palette& palette)
{
    m_palette = palette;
    update();
}

QSize MenuLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = 2 * kPadding + metrics.horizontalAdvance(m_text);
    if (m_kind == Kind::Note) return {width, kNoteHeight};
    // Without a text the divider is just its line, 6 + 1 + 6 = 13 high. With a font 14 high the
    // label adds 14 + 4, so 31 in all: the line at 6, the text from 13 to 27.
    const int label = m_text.isEmpty() ? 0 : metrics.height() + kLabelBottom;
    return {width, kLineGap + 1 + kLineGap + label};
}

void MenuLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    painter.setFont(font());
    painter.setPen(m_palette.muted);
    if (m_kind == Kind::Note) {
        const QRect box(kPadding, 0, width() - 2 * kPadding, height());
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(m_text, Qt::ElideRight, box.width()));
        return;
    }
    // The line reaches to 2 pixels from either side, further out than the padded label.
    painter.fillRect(QRect(2, kLineGap, width() - 4, 1), m_palette.line);
    const QRect box(kPadding, kLineGap + 1 + kLineGap, width() - 2 * kPadding, metrics.height());
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(m_text, Qt::ElideRight, box.width()));
}

} // namespace nivora
