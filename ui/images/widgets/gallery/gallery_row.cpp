/*
 * Lays out one asset's line: thumbnail, name field, node label and download button. The widgets
 * are built once, and bind then points the row at an asset, as often as needed. User actions leave
 * as signals carrying m_index, read when the signal is sent, so a row bound anew reports its new
 * index without reconnecting. Picture and colours arrive separately through setThumbnail and
 * setColors.
 */
#include "ui/images/widgets/gallery/gallery_row.h"

#include "ui/images/widgets/gallery/gallery_thumbnail.h"
#include "ui/look/widgets/symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivora {

GalleryRow::GalleryRow(const Translate& translator, QWidget* parent) : QWidget(parent), m_translate(translator)
{
    setObjectName(QStringLiteral("galleryRow"));
    // The list places rows at multiples of kHeight, so a row must not grow with its contents.
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);

    m_thumbnail = new GalleryThumbnail(this);
    m_thumbnail->setToolTip(translate("クリックで原寸表示、右クリックでリサイズ"));
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* label = new QLabel(translate("画像名"), this);
    label->setProperty("role", QStringLiteral("muted"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("galleryNameField"));
    m_name->setAccessibleName(label->text());
    label->setBuddy(m_name);
    nameRow->addWidget(label);
    nameRow->addWidget(m_name, 1);
    column->addLayout(nameRow);
    m_node = new QLabel(this);
    m_node->setObjectName(QStringLiteral("galleryNodeLabel"));
    m_node->setProperty("role", QStringLiteral("muted"));
    // Node titles are shown literally, even when they contain something that looks like markup.
    m_node->setTextFormat(Qt::PlainText);
    m_node->setMinimumWidth(0);
    // The width of a long title is ignored, so it is cut off instead of pushing the download
    // button out of the row.
    m_node->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_node);
    row->addLayout(column, 1);

    m_download = new QToolButton(this);
    m_download->setObjectName(QStringLiteral("galleryDownload"));
    m_download->setProperty("role", QStringLiteral("icon"));
    m_download->setIconSize(QSize(18, 18));
    m_download->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_download, 0, Qt::AlignVCenter);

    // textEdited fires for the user's typing but not for setText, so filling the field in bind is
    // not reported as a rename.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { emit renameEdited(m_index, text); });
    connect(m_download, &QToolButton::clicked, this, [this] { emit downloadClicked(m_index); });
    connect(m_thumbnail, &GalleryThumbnail::clicked, this, [this] { emit thumbnailClicked(m_index); });
    connect(m_thumbnail, &GalleryThumbnail::menuRequested, this,
            [this](const QPoint& at) { emit menuRequested(m_index, at); });
}

// May run on a row already in use, even while its name is being typed, so it changes the field
// only where needed.
void GalleryRow::bind(int index, const ImageAsset& asset, const QString& defaultName)
{
    m_index = index;
    const QString name = QString::fromStdString(asset.name);
    // The field being typed in already holds the text; setting it again would move the cursor.
    if (m_name->text() != name) m_name->setText(name);
    // Shows while the name is empty, and the thumbnail's accessible name falls back to the same
    // default.
    m_name->setPlaceholderText(defaultName);
    m_name->setEnabled(!asset.nodeLocked);
    m_thumbnail->setAccessibleName(name.isEmpty() ? defaultName : name);
    m_node->setText(translate("ノード") + QStringLiteral(": ") + QString::fromStdString(asset.nodeTitle));
    m_node->setToolTip(QString::fromStdString(asset.nodeTitle));
    // The texts are renewed only when the type changes. The empty tooltip marks the first bind,
    // which must set them even if the asset's type equals the initial m_mimeType.
    if (asset.mimeType != m_mimeType || m_download->toolTip().isEmpty()) {
        m_mimeType = asset.mimeType;
        const QString text = asset.mimeType == "image/png" ? translate("画像を保存(PNG)") : translate("画像を保存(JPEG)");
        m_download->setToolTip(text);
        m_download->setAccessibleName(text);
    }
}

void GalleryRow::setThumbnail(const QImage& image, bool failed)
{
    m_thumbnail->setImage(image, failed);
}

void GalleryRow::setColors(const Palette& palette)
{
    m_palette = palette;
    m_thumbnail->setColors(palette);
    // The icon is made in a given colour, so it has to be made anew for each palette. Until the
    // first call the button has none.
    m_download->setIcon(symbolIcon(QStringLiteral("download"), palette.muted));
    update();
}

void GalleryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_palette.lineSoft);
    // The separator lies on the row's last pixel line and is inset by 12 like the layout's
    // margins: in a row 600 wide it runs from 12 to 588.
    painter.drawLine(QPoint(12, height() - 1), QPoint(width() - 12, height() - 1));
}

} // namespace nivora
