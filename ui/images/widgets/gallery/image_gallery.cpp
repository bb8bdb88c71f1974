/*
 * Builds the gallery's card and keeps it in step with the current project. Each project change
 * replaces the shared asset list, refills the rows and refreshes the controls; the rows report
 * back by index into that list. User actions pass through a check here and leave as signals.
 * Shrinking takes a longer path: the resize reports to a callback, its results go to the
 * comparison layer, and only applying them there emits a request. The running flag admits one
 * shrink at a time and, with the node locks, decides which controls are enabled.
 */
#include "ui/images/widgets/gallery/image_gallery.h"

#include "ui/images/gallery/gallery_download.h"
#include "ui/images/widgets/gallery/gallery_comparison.h"
#include "ui/images/widgets/gallery/gallery_list.h"
#include "ui/images/widgets/gallery/gallery_look.h"
#include "ui/images/widgets/gallery/gallery_row.h"
#include "ui/images/widgets/gallery/gallery_thumbnail.h"
#include "ui/images/widgets/gallery/gallery_thumbnails.h"
#include "ui/images/widgets/original_size_view.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/look/widgets/symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace nivora {

namespace {

// Room left between the card and the window on each side, before the maximum sizes apply.
constexpr int kCardSpace = 24;
constexpr int kCardMaximumWidth = 920;
constexpr int kCardMaximumHeight = 860;
constexpr int kCardPadding = 20;
// The item menu keeps this much room to the window's right and bottom edges.
constexpr int kMenuRoomX = 220;
constexpr int kMenuRoomY = 190;

// Rounds up to whole device pixels so a thumbnail is not decoded too small: at a ratio of 1.25, 84
// × 70 becomes 105 × 88.
QSize thumbnailBox(qreal ratio)
{
    return QSize(int(std::ceil(GalleryThumbnail::kWidth * ratio)), int(std::ceil(GalleryThumbnail::kHeight * ratio)));
}

} // namespace

// The thumbnail box is worked out once, from the host's pixel ratio at construction. The child
// widgets must all exist before the last two calls, which use them without checking for null.
ImageGallery::ImageGallery(QWidget* host, Translate translator)
    : ModalLayer(host, galleryBackdrop()),
      m_translate(std::move(translator)),
      m_thumbnails(std::make_unique<GalleryThumbnails>(thumbnailBox(host->devicePixelRatioF())))
{
    setObjectName(QStringLiteral("imageGallery"));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("galleryCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kCardPadding, kCardPadding - 4, kCardPadding, 12);
    column->setSpacing(10);

    // Header: symbol, title and count; then the actions.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_symbol = new QLabel(m_card);
    m_symbol->setFixedSize(30, 30);
    m_symbol->setAlignment(Qt::AlignCenter);
    header->addWidget(m_symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(translate("画像一覧"), m_card);
    title->setObjectName(QStringLiteral("galleryTitle"));
    title->setProperty("role", QStringLiteral("title"));
    m_count = new QLabel(m_card);
    m_count->setObjectName(QStringLiteral("galleryCount"));
    m_count->setProperty("role", QStringLiteral("muted"));
    titles->addWidget(title);
    titles->addWidget(m_count);
    header->addLayout(titles);
    header->addStretch(1);

    m_deleteAll = new QPushButton(translate("すべての画像を削除"), m_card);
    m_deleteAll->setObjectName(QStringLiteral("galleryDeleteAll"));
    header->addWidget(m_deleteAll);
    header->addSpacing(6);
    m_shrinkLabel = new QLabel(translate("全画像を縮小") + QStringLiteral(":"), m_card);
    m_shrinkLabel->setProperty("role", QStringLiteral("muted"));
    header->addWidget(m_shrinkLabel);
    // m_shrink has three places, so the factor table must not grow beyond that without it. Each
    // button captures its own factor, while the unlocked assets are gathered at the click and so
    // match the project shown then.
    for (std::size_t i = 0; i < kAreaFactors.size(); ++i) {
        auto* button = new QPushButton(m_translate(QString::fromUtf8(kAreaFactorLabels[i])), m_card);
        button->setObjectName(QStringLiteral("galleryShrinkAll"));
        const double factor = kAreaFactors[i];
        connect(button, &QPushButton::clicked, this, [this, factor] { shrink(unlockedAssets(), factor); });
        m_shrink[i] = button;
        header->addWidget(button);
    }
    header->addSpacing(6);
    m_zip = new QPushButton(translate("画像を一括ダウンロード"), m_card);
    m_zip->setObjectName(QStringLiteral("galleryZipDownload"));
    header->addWidget(m_zip);
    m_close = new QToolButton(m_card);
    m_close->setObjectName(QStringLiteral("galleryClose"));
    m_close->setProperty("role", QStringLiteral("icon"));
    m_close->setToolTip(translate("閉じる"));
    m_close->setAccessibleName(translate("閉じる"));
    m_close->setIconSize(QSize(18, 18));
    header->addWidget(m_close);
    // At this point the card holds just the header's buttons, so the search doesn't reach into the
    // list, which is created further down.
    for (QAbstractButton* button : m_card->findChildren<QAbstractButton*>()) button->setCursor(Qt::PointingHandCursor);
    column->addLayout(header);

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("galleryError"));
    m_error->setProperty("role", QStringLiteral("error"));
    m_error->hide();
    column->addWidget(m_error);
    m_runningLine = new QLabel(translate("画像をリサイズしています"), m_card);
    m_runningLine->setObjectName(QStringLiteral("galleryResizing"));
    m_runningLine->setProperty("role", QStringLiteral("muted"));
    m_runningLine->hide();
    column->addWidget(m_runningLine);

    auto* divider = new QFrame(m_card);
    divider->setObjectName(QStringLiteral("galleryDivider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);

    // The list and the empty state share the stretching place in the column; setProject shows one
    // and hides the other.
    m_list = new GalleryList(m_translate, *m_thumbnails, m_card);
    column->addWidget(m_list, 1);

    m_empty = new QWidget(m_card);
    m_empty->setObjectName(QStringLiteral("galleryEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    m_emptySymbol = new QLabel(m_empty);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptySymbol);
    auto* emptyText = new QLabel(translate("このファイルに画像はありません"), m_empty);
    emptyText->setProperty("role", QStringLiteral("muted"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    column->addWidget(m_empty, 1);

    m_footer = new QLabel(translate("名前を空欄にすると、ファイル名と連番で保存します。"), m_card);
    m_footer->setObjectName(QStringLiteral("galleryFooter"));
    m_footer->setProperty("role", QStringLiteral("muted"));
    m_footer->setWordWrap(true);
    column->addWidget(m_footer);

    connect(m_close, &QToolButton::clicked, this, &ModalLayer::dismiss);
    connect(this, &ModalLayer::backdropPressed, this, &ModalLayer::dismiss);
    // The menu and the two inner layers are closed along with the gallery, so none of them is
    // still open when it is shown again.
    connect(this, &ModalLayer::dismissed, this, [this] {
        closeItemMenu();
        if (m_original) m_original->dismiss();
        if (m_comparison) m_comparison->dismiss();
    });
    connect(m_deleteAll, &QPushButton::clicked, this, &ImageGallery::deleteAll);
    connect(m_zip, &QPushButton::clicked, this, &ImageGallery::downloadZip);
    connect(m_list, &GalleryList::renameEdited, this, [this](int index, const QString& name) {
        // The booking replaces the list while the asset is still being read.
        const std::shared_ptr<const std::vector<ImageAsset>> shown = m_assets;
        if (index >= 0 && index < int(shown->size())) emit renameRequested((*shown)[index], name);
    });
    connect(m_list, &GalleryList::downloadClicked, this, &ImageGallery::downloadAsset);
    connect(m_list, &GalleryList::thumbnailClicked, this, &ImageGallery::showOriginalSize);
    connect(m_list, &GalleryList::menuRequested, this, &ImageGallery::openItemMenu);

    applyColors();
    // Runs the usual update once, so the count, the empty state and the buttons have proper values
    // before a real project is given.
    setProject(Project{});
}

ImageGallery::~ImageGallery()
{
    closeItemMenu();
}

// Call this after every project change, since the index checks, lock checks and default names all
// rest on the list built here.
void ImageGallery::setProject(const Project& project)
{
    // A new list is made and the old one is left unaltered, so whoever still shares the old one
    // can go on reading it.
    m_assets = std::make_shared<const std::vector<ImageAsset>>(collectImageAssets(project));
    m_fileBase = projectFileBase(project);
    // The default names run parallel to the assets: names[i] belongs to asset i.
    std::vector<QString> names;
    names.reserve(m_assets->size());
    for (const ImageAsset& asset : *m_assets) names.push_back(QString::fromStdString(defaultImageName(asset, m_fileBase)));
    m_list->setAssets(m_assets, names);
    m_count->setText(translate("画像数") + QStringLiteral(": ") + QString::number(m_assets->size()));
    m_list->setVisible(!m_assets->empty());
    m_empty->setVisible(m_assets->empty());
    // An open item menu survives a project change as long as its asset is still there. Assets are
    // compared by key because their index may have shifted.
    if (m_menu && std::none_of(m_assets->begin(), m_assets->end(),
                               [this](const ImageAsset& asset) { return asset.key == m_menuAssetKey; }))
        closeItemMenu();
    refreshControls();
}

void ImageGallery::setJpegQuality(int quality)
{
    m_jpegQuality = quality;
}

// The message is kept untranslated and translated on each call; an empty source means there is no
// error.
QString ImageGallery::errorText() const
{
    return m_errorSource.isEmpty() ? QString() : m_translate(m_errorSource);
}

// An asset without a name of its own gets the same default name that setProject hands to the list.
QString ImageGallery::displayName(const ImageAsset& asset) const
{
    return QString::fromStdString(asset.name.empty() ? defaultImageName(asset, m_fileBase) : asset.name);
}

std::vector<ImageAsset> ImageGallery::unlockedAssets() const
{
    std::vector<ImageAsset> unlocked;
    for (const ImageAsset& asset : *m_assets)
        if (!asset.nodeLocked) unlocked.push_back(asset);
    return unlocked;
}

// The header buttons, the item menu and the comparison's factor choice all end up here. A request
// made while another shrink runs is dropped, not queued, though it still closes the menu and
// clears the last error.
void ImageGallery::shrink(std::vector<ImageAsset> assets, double areaFactor)
{
    closeItemMenu();
    m_errorSource.clear();
    // Callers may pass locked assets: the comparison looks its assets up again, and a node may
    // have been locked since the first shrink.
    std::erase_if(assets, [](const ImageAsset& asset) { return asset.nodeLocked; });
    if (assets.empty() || m_running) {
        // The error was cleared above, so its line has to be hidden even when no shrink starts.
        refreshControls();
        return;
    }
    m_running = true;
    m_shrinkAssets = assets;
    refreshControls();
    // The callback gets either all the results or a failure, so the comparison opens only for a
    // complete set.
    startResizeImageAssets(std::move(assets), areaFactor, m_jpegQuality, this,
                           [this, areaFactor](Result<std::vector<ResizedImage>> results) {
                               m_running = false;
                               if (!results) {
                                   m_errorSource = QString::fromUtf8(kResizeFailedMessage);
                               } else {
                                   comparisonLayer().showResults(
                                       areaFactor, std::move(*results), m_jpegQuality,
                                       [this](const ImageAsset& asset) { return displayName(asset); });
                               }
                               // Comes after the comparison may have been created, so that a new
                               // layer also learns that nothing is running any more.
                               refreshControls();
                           });
}

// Creates the layer at the first successful shrink and reuses it afterwards, so its signals are
// connected just once.
GalleryComparison& ImageGallery::comparisonLayer()
{
    if (!m_comparison) {
        m_comparison = new GalleryComparison(this, m_translate);
        connect(m_comparison, &GalleryComparison::factorChosen, this, [this](double factor) {
            // The same assets again, from their stored pictures as the project holds them now.
            std::vector<ImageAsset> again;
            for (const ResizedImage& result : m_comparison->results()) {
                // Looks each earlier result up by key in the present list. If one of three assets
                // has been deleted meanwhile, the other two are shrunk again; if none is left,
                // shrink() returns without starting.
                const auto current = std::find_if(m_assets->begin(), m_assets->end(),
                                                  [&](const ImageAsset& asset) { return asset.key == result.asset.key; });
                if (current != m_assets->end()) again.push_back(*current);
            }
            shrink(std::move(again), factor);
        });
        connect(m_comparison, &GalleryComparison::applyRequested, this, [this] {
            // The results are copied before the layer is dismissed, so the emitted list doesn't
            // depend on what the layer keeps after closing.
            const std::vector<ResizedImage> results = m_comparison->results();
            m_comparison->dismiss();
            emit applyRequested(results);
        });
    }
    return *m_comparison;
}

void ImageGallery::showOriginalSize(int index)
{
    if (index < 0 || index >= int(m_assets->size())) return;
    // Created on first use and kept for later pictures.
    if (!m_original) m_original = new OriginalSizeView(this, m_translate);
    m_original->showDataUrl((*m_assets)[index].src);
}

void ImageGallery::openItemMenu(int index, const QPoint& globalPosition)
{
    if (index < 0 || index >= int(m_assets->size())) return;
    closeItemMenu();
    // The actions below hold this copy, because setProject may replace the list while the menu is
    // open and the index could then mean another asset.
    const ImageAsset asset = (*m_assets)[index];
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("galleryItemMenu"));
    // The menu deletes itself when it closes. m_menu is a QPointer and turns null with it, so no
    // dangling pointer remains.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    prepareRoundedPopup(menu);
    auto* heading = new QLabel(translate("画像をリサイズ"));
    heading->setObjectName(QStringLiteral("galleryItemMenuHeading"));
    heading->setContentsMargins(12, 6, 12, 4);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(m_palette->muted.name()));
    auto* headingAction = new QWidgetAction(menu);
    // The action takes ownership of the label, which was created without a parent.
    headingAction->setDefaultWidget(heading);
    // Disabled so that the heading can't be chosen like an entry.
    headingAction->setEnabled(false);
    menu->addAction(headingAction);
    for (std::size_t i = 0; i < kAreaFactors.size(); ++i) {
        QAction* action = menu->addAction(m_translate(QString::fromUtf8(kAreaFactorLabels[i])));
        // Worked out once, when the menu opens. A running shrink blocks the factors but not the
        // deletion below, which depends on the lock alone.
        action->setEnabled(!asset.nodeLocked && !m_running);
        const double factor = kAreaFactors[i];
        connect(action, &QAction::triggered, this, [this, asset, factor] { shrink({asset}, factor); });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(symbolIcon(QStringLiteral("trash-2"), m_palette->muted), translate("画像を削除"));
    remove->setEnabled(!asset.nodeLocked);
    connect(remove, &QAction::triggered, this, [this, asset] {
        // Closed before the signal goes out, as a receiver may answer it with a new project
        // straight away.
        closeItemMenu();
        emit deleteRequested({asset});
    });
    m_menu = menu;
    m_menuAssetKey = asset.key;

    QWidget* frame = window();
    const QPoint local = frame->mapFromGlobal(globalPosition);
    // In a window of 1000 × 700 the menu's corner goes no further than (780, 510): a click at
    // (950, 300) opens it at (780, 300). Only the right and bottom are limited.
    const QPoint clamped(std::min(local.x(), frame->width() - kMenuRoomX), std::min(local.y(), frame->height() - kMenuRoomY));
    menu->popup(frame->mapToGlobal(clamped));
}

void ImageGallery::closeItemMenu()
{
    if (m_menu) {
        QMenu* menu = m_menu;
        // Cleared before close(), so a nested call made during closing finds no menu and doesn't
        // close it twice.
        m_menu = nullptr;
        menu->close();
    }
    // Also reached when the user has already closed the menu, in which case just the key is left
    // to clear.
    m_menuAssetKey.clear();
}

// Does nothing without a confirm function, or when every image belongs to a locked node.
void ImageGallery::deleteAll()
{
    if (unlockedAssets().empty() || !m_confirm) return;
    // The answer may come after the gallery is gone; the guarded pointer lets the callback notice
    // that.
    QPointer<ImageGallery> self(this);
    m_confirm(translate("すべての画像を削除"), translate("ロックされていない全画像を削除しますか？"), [self] {
        // The images of unlocked nodes when the answer comes.
        if (!self) return;
        std::vector<ImageAsset> unlocked = self->unlockedAssets();
        if (!unlocked.empty()) emit self->deleteRequested(unlocked);
    });
}

void ImageGallery::downloadAsset(int index)
{
    if (index < 0 || index >= int(m_assets->size())) return;
    // When no download can be made from the asset, nothing is emitted and no error is shown.
    if (std::optional<ImageDownload> download = assetDownload((*m_assets)[index], m_fileBase))
        emit downloadRequested(*download);
}

// Locked nodes are included, since a download changes nothing in the project.
void ImageGallery::downloadZip()
{
    if (m_assets->empty()) return;
    if (std::optional<ImageDownload> download = imagesZipDownload(*m_assets, m_fileBase))
        emit downloadRequested(*download);
}

// Sets every state-dependent control from the asset list, the running flag and the error source,
// so call it after changing any of them. With three images, all locked, deleting and shrinking are
// disabled but the ZIP download stays available.
void ImageGallery::refreshControls()
{
    const bool anyUnlocked
        = std::any_of(m_assets->begin(), m_assets->end(), [](const ImageAsset& asset) { return !asset.nodeLocked; });
    m_deleteAll->setEnabled(anyUnlocked);
    for (QPushButton* button : m_shrink) button->setEnabled(anyUnlocked && !m_running);
    m_zip->setEnabled(!m_assets->empty());
    m_error->setText(errorText());
    m_error->setVisible(!m_errorSource.isEmpty());
    m_runningLine->setVisible(m_running);
    if (m_comparison) m_comparison->setRunning(m_running);
}

// Centres the card within its limits: a layer of 1000 × 700 gives a card of 920 × 652 at (40, 24).
// Below 48 pixels in either direction that side becomes 0 instead of negative.
QRect ImageGallery::cardRect() const
{
    const int width = std::max(0, std::min(kCardMaximumWidth, this->width() - 2 * kCardSpace));
    const int height = std::max(0, std::min(kCardMaximumHeight, this->height() - 2 * kCardSpace));
    return QRect((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

// Uses the same rectangle as the painting and the child layout, so the three can't drift apart.
QRect ImageGallery::contentRect() const
{
    return cardRect();
}

void ImageGallery::hostResized()
{
    layoutCard();
}

// The card sits in no layout, so it has to be placed by hand whenever the size changes.
void ImageGallery::layoutCard()
{
    m_card->setGeometry(cardRect());
}

void ImageGallery::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the card's ground lies over it; m_card, being a child widget, is
    // then drawn on top of both.
    ModalLayer::paintEvent(event);
    QPainter painter(this);
    paintGalleryCard(painter, QRectF(cardRect()), *m_palette);
}

void ImageGallery::changeEvent(QEvent* event)
{
    ModalLayer::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

// Runs at construction and after each palette change. Symbols are rendered in a fixed colour, so
// they must be made anew and not merely repainted.
void ImageGallery::applyColors()
{
    const Palette& palette = galleryPalette(this);
    // Just the address is kept, so the palette returned must outlive its use here; paintEvent and
    // the item menu read it later.
    m_palette = &palette;
    m_card->setStyleSheet(galleryCardStyle(palette)
                          + QStringLiteral("#galleryDivider { background: %1; }").arg(palette.line.name()));
    const qreal ratio = devicePixelRatioF();
    m_symbol->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(palette.accent.name()));
    m_symbol->setPixmap(symbolPixmap(QStringLiteral("images"), Qt::white, QSize(17, 17), ratio));
    m_emptySymbol->setPixmap(symbolPixmap(QStringLiteral("image"), palette.muted, QSize(40, 40), ratio));
    m_deleteAll->setIcon(symbolIcon(QStringLiteral("trash-2"), palette.muted));
    m_zip->setIcon(symbolIcon(QStringLiteral("download"), palette.muted));
    m_close->setIcon(symbolIcon(QStringLiteral("x"), palette.muted));
    m_list->setColors(palette);
    update();
}

} // namespace nivora
