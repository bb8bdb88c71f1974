#include "ui/shell/widgets/theme/popup_frame.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nivora {

namespace {

// The shadow: rings of faint black widening outwards, shifted down a little, so that their sum
// fades from the card's edge to nothing.
constexpr int kShadowSpread = 10;
constexpr int kShadowDrop = 3;
constexpr int kContentPadding = 4;

int shadowStepAlpha(const Palette& palette)
{
    // A dark window needs a denser shadow to show at all.
    return palette.dark ? 12 : 4;
}

} // namespace

PopupFrame::PopupFrame(QWidget* parent) : QWidget(parent), m_palette(lightPalette()), m_content(new QVBoxLayout(this))
{
    const QMargins shadow = shadowMargins();
    const int inset = 1 + kContentPadding;
    m_content->setContentsMargins(shadow.left() + inset, shadow.top() + inset, shadow.right() + inset,
                                  shadow.bottom() + inset);
    m_content->setSpacing(0);
    setPalette(m_palette);
}

void PopupFrame::setPalette(const Palette& palette)
{
    m_palette = palette;
    QWidget::setPalette(toQPalette(palette));
    update();
}

QMargins PopupFrame::shadowMargins()
{
    return {kShadowSpread, kShadowSpread - kShadowDrop, kShadowSpread, kShadowSpread + kShadowDrop};
}

QRect PopupFrame::cardRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

void PopupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, shadowStepAlpha(m_palette)));
    for (int step = 1; step <= kShadowSpread; ++step) {
        const QRectF ring = card.adjusted(-step, -step, step, step).translated(0, kShadowDrop);
        painter.drawRoundedRect(ring, kRadius + step, kRadius + step);
    }

    // The border's one pixel is drawn on the half-pixel so that it covers exactly one row.
    painter.setPen(QPen(m_palette.line, 1));
    painter.setBrush(m_palette.sheet);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

} // namespace nivora
