/*
 * Paints one clickable menu row by hand and turns mouse and key events into activated() or
 * contextRequested(). The setters store their value and schedule a repaint; those that change the
 * wanted width also call updateGeometry(), so the layout asks sizeHint() again. sizeHint() and
 * paintEvent() add up the same paddings, gaps and symbol sizes and have to be changed together, or
 * the text is cut short. Hover and focus are read at paint time, so the enter, leave and focus
 * handlers mainly ask for a repaint.
 */
#include "ui/shell/widgets/menus/menu_entry.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/symbols.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace nivora {

namespace {

constexpr qreal kTextPixels = 12.5;
constexpr qreal kMarkPixels = 10.5;
constexpr int kRowHeight = 30;
constexpr int kButtonHeight = 26;
constexpr int kSymbolSize = 15;
constexpr int kGap = 8;
constexpr qreal kRowRadius = 5;
constexpr qreal kButtonRadius = 6;

} // namespace

MenuEntry::MenuEntry(const Palette& palette, QWidget* parent, Look look)
    : QWidget(parent), m_palette(palette), m_look(look)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(interfaceFont(kTextPixels, look == Look::Button ? QFont::Medium : QFont::Normal));
    setSizePolicy(look == Look::Row ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MenuEntry::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    // The text is only painted, so assistive tools would not find it otherwise.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MenuEntry::setSymbol(const QString& lucideName)
{
    m_symbol = lucideName;
    updateGeometry();
    update();
}

void MenuEntry::setTrailingSymbol(const QString& lucideName, PaletteRole role)
{
    m_trailingSymbol = lucideName;
    // The role is kept, not a colour, so that a new palette takes effect at the next paint.
    m_trailingRole = role;
    updateGeometry();
    update();
}

void MenuEntry::setMark(const QString& mark)
{
    m_mark = mark;
    updateGeometry();
    update();
}

void MenuEntry::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    update();
}

void MenuEntry::setColors(const Palette& palette)
{
    m_palette = palette;
    update();
}

int MenuEntry::horizontalPadding() const
{
    return m_look == Look::Row ? 10 : 9;
}

QFont MenuEntry::markFont() const
{
    return interfaceFont(kMarkPixels, QFont::DemiBold);
}

QSize MenuEntry::sizeHint() const
{
    // Example: a row with 100 pixels of text and both symbols wants 20 + 100 + 23 + 23 = 166.
    int width = 2 * horizontalPadding() + QFontMetrics(font()).horizontalAdvance(m_text);
    if (!m_symbol.isEmpty()) width += kSymbolSize + kGap;
    if (!m_mark.isEmpty()) width += kGap + QFontMetrics(markFont()).horizontalAdvance(m_mark);
    if (!m_trailingSymbol.isEmpty()) width += kGap + kSymbolSize;
    return {width, m_look == Look::Row ? kRowHeight : kButtonHeight};
}

QSize MenuEntry::minimumSizeHint() const
{
    // Long file names are elided rather than widening the menu without end.
    const QSize full = sizeHint();
    // A wanted width of 166 becomes 120 here, while a row that wants 90 keeps its 90.
    return {std::min(full.width(), 120), full.height()};
}

void MenuEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool hot = underMouse() || hasFocus();
    QColor background = Qt::transparent;
    if (m_highlighted)
        background = m_palette.accentWash;
    else if (hot)
        background = m_palette.lineSoft;
    // Half a pixel in, a pen one pixel wide covers whole pixels instead of blurring over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look == Look::Button) {
        painter.setPen(QPen(hasFocus() ? m_palette.accent : m_palette.line, 1));
        // A button with no tint is filled with the sheet colour, unlike a row, which then stays
        // see-through.
        painter.setBrush(background == Qt::transparent ? m_palette.sheet : background);
        painter.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(box, kRowRadius, kRowRadius);
        // The highlight takes the place of the focus tint, so the focus needs an outline to show
        // here.
        if (hasFocus() && m_highlighted) {
            painter.setPen(QPen(m_palette.accent, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, kRowRadius, kRowRadius);
        }
    }

    // left and right close in on the text as the parts are drawn; the trailing symbol is outermost
    // and the mark sits inside it. For a row 166 wide with both symbols they end at 33 and 133,
    // which leaves 100 pixels for the text.
    int left = horizontalPadding();
    int right = width() - horizontalPadding();
    const int symbolTop = (height() - kSymbolSize) / 2;
    if (!m_symbol.isEmpty()) {
        symbolIcon(m_symbol, m_palette.muted).paint(&painter, QRect(left, symbolTop, kSymbolSize, kSymbolSize));
        left += kSymbolSize + kGap;
    }
    if (!m_trailingSymbol.isEmpty()) {
        right -= kSymbolSize;
        symbolIcon(m_trailingSymbol, m_palette.role(m_trailingRole))
            .paint(&painter, QRect(right, symbolTop, kSymbolSize, kSymbolSize));
        right -= kGap;
    }
    if (!m_mark.isEmpty()) {
        const QFont small = markFont();
        const int markWidth = QFontMetrics(small).horizontalAdvance(m_mark);
        right -= markWidth;
        painter.setFont(small);
        painter.setPen(m_palette.accent);
        painter.drawText(QRect(right, 0, markWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_mark);
        right -= kGap;
    }

    painter.setFont(font());
    painter.setPen(m_palette.ink);
    const QRect textBox(left, 0, std::max(0, right - left), height());
    // Elided in the middle, so that the start of a file name and its extension both stay readable.
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideMiddle, textBox.width());
    painter.drawText(textBox, Qt::AlignVCenter | (m_look == Look::Button ? Qt::AlignHCenter : Qt::AlignLeft), shown);
}

void MenuEntry::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        return;
    }
    if (event->button() == Qt::RightButton) emit contextRequested(event->globalPosition().toPoint());
}

void MenuEntry::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release of any button ends the pending press, and only a left release inside the entry
    // activates, so dragging off it cancels.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
        emit activated();
}

void MenuEntry::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key activates once: its repeats are accepted but do nothing.
            if (!event->isAutoRepeat()) emit activated();
            event->accept();
            return;
        // Other keys are ignored so that they pass on to the parent widget.
        default: event->ignore();
    }
}

void MenuEntry::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click was answered at the press; the menu key and Shift+F10 arrive only here. No
    // system menu ever shows, so the event stops here either way.
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) emit contextRequested(mapToGlobal(rect().center()));
}

void MenuEntry::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    update();
}

void MenuEntry::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A release that comes after the pointer has left must not activate.
    m_pressed = false;
    update();
}

void MenuEntry::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void MenuEntry::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace nivora
