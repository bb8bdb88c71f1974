/*
 * Shows a single picture over the host at one image pixel per device pixel. A data URL or raw
 * bytes are decoded first, and both end in showImage, which scales the picture if asked, sizes its
 * label and opens the layer. Placement is worked out in layoutContent, which runs on opening and
 * again through hostResized whenever the open layer follows its host. contentRect reads that
 * placement back, so it decides which presses count as backdrop and dismiss the view.
 */
#include "ui/images/widgets/original_size_view.h"

#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"
#include "ui/look/widgets/symbols.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace nivora {

namespace {

constexpr int kSpace = 32;
constexpr int kCloseSize = 36;

// An alpha of 215 out of 255 leaves the host faintly visible behind the picture.
QColor darkLayer()
{
    return QColor(8, 9, 11, 215);
}

} // namespace

// The translator is moved into m_translate, so the texts below must go through the member, not the
// parameter.
OriginalSizeView::OriginalSizeView(QWidget* host, Translate translator)
    : ModalLayer(host, darkLayer()), m_translate(std::move(translator))
{
    setObjectName(QStringLiteral("originalSizeView"));
    setAccessibleName(m_translate(QStringLiteral("画像を原寸表示")));
    m_sizeLine = new QLabel(this);
    m_sizeLine->setObjectName(QStringLiteral("originalSizeLine"));
    m_sizeLine->setStyleSheet(QStringLiteral("color: white;"));
    m_sizeLine->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("originalSizeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    // Without this the scroll area and the picture label could paint their own background over the
    // dark layer.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("originalSizePicture"));
    // The label is created without a parent because the scroll area takes ownership of it here.
    m_scroll->setWidget(m_picture);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("originalSizeClose"));
    const QString close = m_translate(QStringLiteral("閉じる"));
    m_close->setToolTip(close);
    m_close->setAccessibleName(close);
    m_close->setIcon(symbolIcon(QStringLiteral("x"), Qt::white));
    m_close->setIconSize(QSize(18, 18));
    m_close->setFixedSize(kCloseSize, kCloseSize);
    m_close->setCursor(Qt::PointingHandCursor);
    // A radius of half the button's side, 18 of 36, makes it a circle.
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,40); border: 1px solid "
                                          "rgba(255,255,255,90); border-radius: %1px; }"
                                          "QToolButton:hover { background: rgba(255,255,255,80); }")
                               .arg(kCloseSize / 2));
    connect(m_close, &QToolButton::clicked, this, &ModalLayer::dismiss);
    connect(this, &ModalLayer::backdropPressed, this, &ModalLayer::dismiss);
}

QWidget* OriginalSizeView::pictureWidget() const
{
    return m_picture;
}

bool OriginalSizeView::showDataUrl(std::string_view src, QSize size)
{
    const std::optional<QByteArray> bytes = decodeDataUrl(src);
    return bytes && showImageBytes(*bytes, size);
}

// A failed decode returns before anything is touched, so a picture already on show stays as it
// was.
bool OriginalSizeView::showImageBytes(const QByteArray& bytes, QSize size)
{
    Result<QImage> decoded = decodeImage(bytes);
    if (!decoded) return false;
    showImage(*decoded, size);
    return true;
}

void OriginalSizeView::showImage(const QImage& image, QSize size)
{
    // A picture stored smaller than it was taken is shown at the size it was taken.
    const QSize shown = size.width() > 0 && size.height() > 0 ? size : image.size();
    // The aspect ratio is ignored, so a `size` of other proportions stretches the picture. image()
    // returns this scaled copy, not the one passed in.
    m_image = shown == image.size() ? image : image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_sizeLine->setText(QStringLiteral("%1 × %2 px").arg(shown.width()).arg(shown.height()));
    QPixmap pixmap = QPixmap::fromImage(m_image);
    // One picture pixel per device pixel.
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_picture->setPixmap(pixmap);
    // At a device pixel ratio of 2, an 800 × 600 pixmap gets a 400 × 300 label. The size must be
    // set before open(), whose call to hostResized already lays out from it.
    m_picture->setFixedSize(pixmap.deviceIndependentSize().toSize());
    open();
    layoutContent();
    // The button overlaps the top right corner of the scroll area and has to stay above it.
    m_close->raise();
}

QRect OriginalSizeView::contentRect() const
{
    // The picture, where it lies on the layer, its size line and the scroll bars.
    const QRect picture(m_picture->mapTo(this, QPoint(0, 0)), m_picture->size());
    // A scrolled picture reaches beyond the viewport, so only its visible part counts. united()
    // gives the bounding rectangle, so the gap between picture and size line counts as content
    // too.
    QRect shown = picture.intersected(m_scroll->geometry()).united(m_sizeLine->geometry());
    if (m_scroll->verticalScrollBar()->isVisible())
        shown = shown.united(QRect(m_scroll->verticalScrollBar()->mapTo(this, QPoint(0, 0)),
                                   m_scroll->verticalScrollBar()->size()));
    if (m_scroll->horizontalScrollBar()->isVisible())
        shown = shown.united(QRect(m_scroll->horizontalScrollBar()->mapTo(this, QPoint(0, 0)),
                                   m_scroll->horizontalScrollBar()->size()));
    return shown;
}

void OriginalSizeView::hostResized()
{
    layoutContent();
}

void OriginalSizeView::keyPressEvent(QKeyEvent* event)
{
    // Key presses arrive here through ModalLayer::event, which accepts them afterwards whatever
    // this method does.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    ModalLayer::keyPressEvent(event);
}

void OriginalSizeView::layoutContent()
{
    // Height reserved above the picture: the text plus a gap of 8.
    const int line = m_sizeLine->sizeHint().height() + 8;
    const QRect area = rect().adjusted(kSpace, kSpace + line, -kSpace, -kSpace);
    const QSize picture = m_picture->size();
    const int scrollBar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll area hugs the picture, so a press beside a small picture lands on the layer.
    int width = std::min(area.width(), picture.width() + (picture.height() > area.height() ? scrollBar : 0));
    // A picture too large in one direction needs room for a scroll bar in the other. In an area of
    // 736 × 512 with an extent of 8, a 1000 × 400 picture gets a view of 736 × 408.
    int height = std::min(area.height(), picture.height() + (picture.width() > area.width() ? scrollBar : 0));
    // A host smaller than the margins makes the area negative, and the view still needs a valid
    // size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_scroll->setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                          height);
    // The text may be wider than a narrow picture; it then extends to the right from the picture's
    // left edge.
    m_sizeLine->setGeometry(m_scroll->geometry().left(), m_scroll->geometry().top() - line,
                            std::max(m_scroll->geometry().width(), m_sizeLine->sizeHint().width()), line - 8);
    m_close->move(width > 0 ? std::min(this->width() - kCloseSize - 12, m_scroll->geometry().right() - kCloseSize / 2)
                            : 12,
                  std::max(12, m_scroll->geometry().top() - kCloseSize / 2));
}

} // namespace nivora
