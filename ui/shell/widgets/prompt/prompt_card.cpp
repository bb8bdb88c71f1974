/*
 * Builds the sheet of a prompt, paints it and cycles the keyboard focus among its buttons. Content
 * comes in through setContent, which swaps in a fresh row of buttons, while the colours stay in
 * members so that buttons made later match the labels. The card does not size itself: its owner
 * calls fitToWidth, which fixes the button widths and answers a height, and has to do so again
 * whenever the content or the width changes.
 */
#include "ui/shell/widgets/prompt/prompt_card.h"

#include "ui/shell/widgets/prompt/prompt_card_button.h"
#include "ui/shell/widgets/prompt/prompt_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace nivora {

namespace {

constexpr int kMargin = 24;
constexpr qreal kCornerRadius = 15;
constexpr qreal kBarHeight = 4;
constexpr int kButtonSpacing = 10;

QString labelStyle(const QColor& colour, int pixelSize, int weight)
{
    return QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: %3; background: transparent; }")
        .arg(colour.name(), QString::number(pixelSize), QString::number(weight));
}

} // namespace

PromptCard::PromptCard(QWidget* parent)
    : QWidget(parent),
      m_sheet(0xfd, 0xfc, 0xf9),
      m_ink(0x29, 0x2b, 0x29),
      m_muted(0x77, 0x7a, 0x74),
      m_line(0xd8, 0xd4, 0xca)
{
    // Not reachable by Tab or clicks, but it can hold the focus while every button is disabled.
    setFocusPolicy(Qt::NoFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    m_mark = new PromptMark(this);
    m_title = new QLabel(this);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    heading->addWidget(m_mark, 0, Qt::AlignVCenter);
    heading->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(heading);

    column->addSpacing(14);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    column->addWidget(m_message);

    column->addSpacing(22);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(kButtonSpacing);
    // The stretch stays the row's first item. setContent appends buttons after it, which is what
    // keeps them pushed to the right.
    m_buttonRow->addStretch(1);
    column->addLayout(m_buttonRow);

    // Has to come after both labels exist, since it styles them directly. There are no buttons to
    // colour yet.
    applyColors();
}

void PromptCard::setContent(const QString& title, const QString& message, const QString& symbol,
                            const QStringList& buttonTexts)
{
    m_mark->setSymbol(symbol);
    m_title->setText(title);
    m_message->setText(message);
    // The layout skips a hidden label, so an empty message takes no line of its own; the fixed
    // gaps around it remain.
    m_message->setVisible(!message.isEmpty());

    std::vector<PromptCardButton*> previous;
    // From here on m_buttons holds just the new buttons, so a focus move caused by hiding an old
    // one below can only land on a new one.
    previous.swap(m_buttons);
    for (int index = 0; index < buttonTexts.size(); ++index) {
        auto* button = new PromptCardButton(buttonTexts.at(index), index == 0, this);
        button->setColors(m_sheet, m_ink, m_line);
        m_buttonRow->addWidget(button);
        button->show(); // a layout would only show it on the next turn of the event loop
        m_buttons.push_back(button);
    }
    // Keep the tab order the reading order even when the card already held other buttons.
    for (std::size_t index = 1; index < m_buttons.size(); ++index)
        QWidget::setTabOrder(m_buttons[index - 1], m_buttons[index]);

    for (PromptCardButton* button : previous) {
        m_buttonRow->removeWidget(button);
        // The clicks are connected by position, so an old button left connected could run the new
        // content's action of the same index before it is deleted.
        button->disconnect();
        button->hide();
        button->deleteLater();
    }
}

void PromptCard::setColors(const QColor& sheet, const QColor& ink, const QColor& muted, const QColor& line)
{
    m_sheet = sheet;
    m_ink = ink;
    m_muted = muted;
    m_line = line;
    applyColors();
    update();
}

void PromptCard::applyColors()
{
    m_title->setStyleSheet(labelStyle(m_ink, 17, 600));
    m_message->setStyleSheet(labelStyle(m_muted, 13, 400));
    for (PromptCardButton* button : m_buttons) button->setColors(m_sheet, m_ink, m_line);
}

int PromptCard::fitToWidth(int width)
{
    // Equally wide buttons: as wide as the widest label needs, narrower only when the row would
    // not fit otherwise.
    const int count = static_cast<int>(m_buttons.size());
    if (count > 0) {
        int widest = 0;
        for (PromptCardButton* button : m_buttons) widest = std::max(widest, button->sizeHint().width());
        // With a width of 400 and three buttons this gives (400 - 48 - 20) / 3 = 110, so a widest
        // label needing 130 is cut to 110, while one needing 96 keeps 96. On a very narrow card
        // the result can be negative, hence the floor of 1 below.
        const int available = (width - 2 * kMargin - kButtonSpacing * (count - 1)) / count;
        const int each = std::max(1, std::min(widest, available));
        for (PromptCardButton* button : m_buttons) button->setFixedWidth(each);
    }
    // Drops the sizes the layout has cached, which may predate the button widths just set.
    layout()->invalidate();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
}

void PromptCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, m_sheet);

    // Without the clip the square ends of the bar would stick out past the rounded corners.
    painter.setClipPath(shape);
    QLinearGradient bar(0, 0, width(), 0);
    bar.setColorAt(0, QColor(0x76, 0x68, 0xc8));
    bar.setColorAt(1, QColor(0xa1, 0x8e, 0xe0));
    painter.fillRect(QRectF(0, 0, width(), kBarHeight), bar);
}

// Answers true in every case, which tells Qt the move is done and keeps it from looking for a
// target outside the card.
bool PromptCard::focusNextPrevChild(bool next)
{
    std::vector<PromptCardButton*> reachable;
    for (PromptCardButton* button : m_buttons)
        if (button->isEnabled() && button->isVisible()) reachable.push_back(button);
    if (reachable.empty()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The card itself may hold the focus, and then nothing is found: Tab starts at the first
    // button and Shift+Tab at the last.
    const auto current = std::find(reachable.begin(), reachable.end(), window()->focusWidget());
    const int count = static_cast<int>(reachable.size());
    int index = 0;
    if (current != reachable.end()) {
        const int at = static_cast<int>(current - reachable.begin());
        // Stepping back is written as adding count - 1 so the index never turns negative: with
        // three buttons, going back from 0 gives (0 + 2) % 3 = 2.
        index = (at + (next ? 1 : count - 1)) % count;
    } else if (!next) {
        index = count - 1;
    }
    reachable[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace nivora
