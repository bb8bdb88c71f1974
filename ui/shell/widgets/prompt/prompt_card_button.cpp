/*
 * Paints a button by hand from three colours and its current state. QAbstractButton supplies the
 * text, the pressed and enabled states and the clicked signal; this class adds whether the pointer
 * is over it and whether the keyboard brought the focus. The event handlers only record those
 * flags, and paintEvent combines them with the inherited state.
 */
#include "ui/shell/widgets/prompt/prompt_card_button.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace nivora {

namespace {

constexpr int kHeight = 36;
constexpr int kPadding = 20;
constexpr int kMinimumWidth = 96;
constexpr qreal kRadius = 9;
const QColor kGradientStart(0x76, 0x68, 0xc8);
const QColor kGradientEnd(0x97, 0x81, 0xd5);

} // namespace

PromptCardButton::PromptCardButton(const QString& text, bool acting, QWidget* parent)
    : QAbstractButton(parent),
      m_acting(acting),
      m_sheet(0xfd, 0xfc, 0xf9),
      m_ink(0x29, 0x2b, 0x29),
      m_line(0xd8, 0xd4, 0xca)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Set on the widget itself because sizeHint and paintEvent both read font(); the measured and
    // the drawn text then have the same weight and size.
    QFont buttonFont = font();
    buttonFont.setPixelSize(13);
    buttonFont.setWeight(acting ? QFont::Bold : QFont::Medium);
    setFont(buttonFont);
    setAccessibleName(text);
}

void PromptCardButton::setColors(const QColor& sheet, const QColor& ink, const QColor& line)
{
    m_sheet = sheet;
    m_ink = ink;
    m_line = line;
    update();
}

QSize PromptCardButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // A text 40 pixels wide needs 80 with padding and is raised to 96; one of 100 gets 140.
    return {qMax(kMinimumWidth, textWidth + 2 * kPadding), kHeight};
}

void PromptCardButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PromptCardButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// The flag is not cleared when the focus leaves. paintEvent also asks hasFocus(), so a stale value
// draws nothing, and the default case below can rely on the earlier one.
void PromptCardButton::focusInEvent(QFocusEvent* event)
{
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason: m_keyboardFocus = true; break;
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason: m_keyboardFocus = false; break;
        default: break; // focus handed back (window activation, end of busy) keeps its ring
    }
    QAbstractButton::focusInEvent(event);
}

void PromptCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    // The half-pixel inset puts a one-pixel border on pixel centres, so it is drawn sharp and is
    // not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool active = isEnabled() && (m_hovered || isDown());
    const bool ring = hasFocus() && m_keyboardFocus;

    if (m_acting) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, isDown() ? kGradientStart.darker(108) : kGradientStart);
        gradient.setColorAt(1, isDown() ? kGradientEnd.darker(108) : kGradientEnd);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(box, kRadius, kRadius);
        // The light wash is for hovering only; a pressed button is darkened through its gradient
        // instead.
        if (active && !isDown()) {
            painter.setBrush(QColor(255, 255, 255, 22));
            painter.drawRoundedRect(box, kRadius, kRadius);
        }
        if (ring) {
            // A keyboard ring inside the fill: the fill itself already carries the accent.
            painter.setPen(QPen(QColor(255, 255, 255, 190), 1.2));
            painter.setBrush(Qt::NoBrush);
            // The radius shrinks by the same 2.5 as the box, which keeps the ring parallel to the
            // outer corners.
            painter.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 2.5, kRadius - 2.5);
        }
        painter.setPen(Qt::white);
    } else {
        QColor fill = m_sheet;
        // Hovering or pressing mixes 4% ink into the sheet, so the change follows the colour mode:
        // a red of 253 with ink 41 becomes about 244.5.
        if (active)
            fill = QColor::fromRgbF(fill.redF() * 0.96 + m_ink.redF() * 0.04,
                                    fill.greenF() * 0.96 + m_ink.greenF() * 0.04,
                                    fill.blueF() * 0.96 + m_ink.blueF() * 0.04);
        painter.setBrush(fill);
        painter.setPen(ring ? QPen(kGradientStart, 2) : QPen(m_line, 1));
        // The ring's pen is 2 wide and reaches 1 pixel outwards, so it needs another half pixel of
        // inset.
        painter.drawRoundedRect(ring ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, kRadius, kRadius);
        painter.setPen(m_ink);
    }
    // A row squeezed by a narrow window shortens the labels rather than overlapping them.
    painter.setFont(font());
    // Leaves 6 pixels on each side, less than the padding in sizeHint, so a button at its
    // preferred width shows its text in full.
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, qMax(0, width() - 12));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace nivora
