/*
 * Shows one picture from a data URL over a checkerboard, at one picture pixel per device pixel,
 * and lets the user drag it. The offset is kept in units that the scale converts to this pane's
 * picture pixels. Dragging does not move the picture directly: it emits the wanted offset, and the
 * picture moves once setOffset is called with it. Decoding waits for the first paint, and its
 * result is kept for later ones.
 */
#include "ui/images/widgets/gallery/comparison_pane.h"

#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace nivora {

ComparisonPane::ComparisonPane(SharedText src, QPointF scale, QWidget* parent)
    : QWidget(parent), m_src(std::move(src)), m_scale(scale)
{
    setObjectName(QStringLiteral("comparisonPane"));
    setCursor(Qt::OpenHandCursor);
    setMinimumWidth(40);
}

void ComparisonPane::setOffset(QPointF offset)
{
    if (offset == m_offset) return;
    m_offset = offset;
    update();
}

const QImage& ComparisonPane::picture()
{
    if (!m_decoded) {
        // Set before the attempt, so a picture that cannot be decoded stays null and is not tried
        // again on every paint.
        m_decoded = true;
        if (const std::optional<QByteArray> bytes = decodeDataUrl(m_src))
            if (Result<QImage> image = decodeImage(*bytes)) m_picture = std::move(*image);
    }
    return m_picture;
}

QPointF ComparisonPane::pictureOrigin() const
{
    // Works in logical pixels. In a pane 400 wide at ratio 2, a picture 1000 wide shows as 500 and
    // starts at -50; an offset of 10 with scale 2 shifts it by 10, to -40.
    const qreal ratio = devicePixelRatioF();
    const QSizeF shown = QSizeF(m_picture.size()) / ratio;
    const QPointF shift(m_offset.x() * m_scale.x() / ratio, m_offset.y() * m_scale.y() / ratio);
    return QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2) + shift;
}

void ComparisonPane::setColors(const Palette& palette)
{
    m_palette = palette;
    update();
}

void ComparisonPane::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void ComparisonPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checkerboard shows what is transparent.
    const QColor light = m_palette.dark ? QColor(0x33, 0x36, 0x31) : QColor(0xf3, 0xf1, 0xec);
    const QColor dark = m_palette.dark ? QColor(0x2a, 0x2c, 0x28) : QColor(0xe6, 0xe3, 0xdc);
    constexpr int cell = 10;
    for (int y = 0; y < height(); y += cell)
        for (int x = 0; x < width(); x += cell)
            painter.fillRect(x, y, cell, cell, ((x / cell + y / cell) % 2) ? dark : light);
    const QImage& image = picture();
    if (!image.isNull()) {
        QImage shown = image;
        shown.setDevicePixelRatio(devicePixelRatioF());
        // Whole device pixels, so the picture is never resampled.
        const QPointF origin = pictureOrigin();
        const qreal ratio = devicePixelRatioF();
        // At ratio 1.5 an origin of 10.4 is device pixel 15.6, rounded to 16 and drawn at about
        // 10.67.
        painter.drawImage(QPointF(std::round(origin.x() * ratio) / ratio, std::round(origin.y() * ratio) / ratio),
                          shown);
    }
    if (!m_caption.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        // Only the size of this rectangle is used; the padding is 7 at the sides and 3 above and
        // below.
        const QRect text = painter.fontMetrics().boundingRect(m_caption).adjusted(-7, -3, 7, 3);
        const QRect badge(8, 8, text.width(), text.height());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawRoundedRect(badge, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_caption);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(m_palette.line);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so without the
    // adjustment those edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ComparisonPane::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_pressPosition = event->position();
    // Moves are measured from the offset at the press, because m_offset itself may change during
    // the drag and adding to it would count movement twice.
    m_pressOffset = m_offset;
    setCursor(Qt::ClosedHandCursor);
}

void ComparisonPane::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragging) return;
    // Pointer movement in device pixels, which are picture pixels here.
    const QPointF moved = (event->position() - m_pressPosition) * devicePixelRatioF();
    // Inverse of the shift in pictureOrigin: at ratio 2 and scale 2, moving 10 logical pixels
    // changes the offset by 10, which shifts the picture by 10 again. Both scale factors must be
    // nonzero.
    emit panned(QPointF(m_pressOffset.x() + moved.x() / m_scale.x(), m_pressOffset.y() + moved.y() / m_scale.y()));
}

void ComparisonPane::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing another button does not end a drag made with the left one.
    if (event->button() != Qt::LeftButton) return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

} // namespace nivora
