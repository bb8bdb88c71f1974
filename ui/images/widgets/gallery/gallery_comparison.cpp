/*
 * Builds a modal card that lists shrink results as pairs of before and after panes. showResults
 * stores the new data, rebuilds the entries from it, then opens and lays out the card. A drag in
 * either pane comes back through setOffset, which records the offset under the asset's key and
 * hands it to both panes of the pair. m_results and m_entries run in parallel by index, so they
 * must be replaced together. The card's frame is painted by this layer from m_palette, which
 * applyColors renews when the Qt palette changes.
 */
#include "ui/images/widgets/gallery/gallery_comparison.h"

#include "ui/images/image_data_url.h"
#include "ui/images/widgets/gallery/comparison_pane.h"
#include "ui/images/widgets/gallery/gallery_look.h"
#include "ui/look/widgets/symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nivora {

namespace {

// The space is kept on each side of the card, so the card reaches its maximum width once the layer
// is 1180 + 2 × 24 = 1228 wide.
constexpr int kCardSpace = 24;
constexpr int kCardMaximumWidth = 1180;
constexpr int kCardPadding = 20;
constexpr int kPaneGap = 12;

// Counts the decoded picture bytes, not the length of the URL text. This decodes the whole body
// just to measure it; a source that cannot be decoded counts as 0.
qint64 storedBytes(std::string_view src)
{
    const std::optional<QByteArray> bytes = decodeDataUrl(src);
    return bytes ? bytes->size() : 0;
}

} // namespace

// KB here means 1024 bytes: 1536 bytes read "1.5 KB". QString::number ignores the user's locale,
// so the decimal separator is a dot.
QString comparisonInfo(const QString& caption, int width, int height, qint64 bytes)
{
    return caption + QStringLiteral(" · ") + QString::number(width) + QStringLiteral("×") + QString::number(height)
        + QStringLiteral(" · ") + QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// A window 800 high gives 336. One 500 high would give 210 and is raised to 220; from 1000 upwards
// the result stays 420.
int GalleryComparison::paneHeight(int windowHeight)
{
    return std::clamp(int(std::lround(windowHeight * 0.42)), 220, 420);
}

// The translator is moved into m_translate before the body runs, so the body has to go through the
// member or translate(), not the parameter.
GalleryComparison::GalleryComparison(QWidget* host, Translate translator)
    : ModalLayer(host, galleryBackdrop()), m_translate(std::move(translator))
{
    setObjectName(QStringLiteral("galleryComparison"));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("comparisonCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kCardPadding, kCardPadding - 4, kCardPadding, kCardPadding - 4);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("comparisonTitle"));
    m_title->setProperty("role", QStringLiteral("title"));
    header->addWidget(m_title);
    header->addStretch(1);
    auto* areaLabel = new QLabel(translate("画像面積") + QStringLiteral(":"), m_card);
    areaLabel->setProperty("role", QStringLiteral("muted"));
    header->addWidget(areaLabel);
    for (std::size_t i = 0; i < kAreaFactors.size(); ++i) {
        auto* button = new QPushButton(m_translate(QString::fromUtf8(kAreaFactorLabels[i])), m_card);
        button->setObjectName(QStringLiteral("comparisonFactor"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // A copy per button, captured by value, because the lambda outlives this loop.
        const double factor = kAreaFactors[i];
        // Qt has already toggled the checkable button when clicked arrives, so the loop puts the
        // marks back. With 0.5 shown, a click on the second button leaves the first one checked
        // and emits 0.25; the mark moves when showResults is called with 0.25.
        connect(button, &QPushButton::clicked, this, [this, factor] {
            // The highlight follows the shown results, not the click.
            for (std::size_t k = 0; k < kAreaFactors.size(); ++k)
                m_factorButtons[k]->setChecked(kAreaFactors[k] == m_factor);
            emit factorChosen(factor);
        });
        m_factorButtons[i] = button;
        header->addWidget(button);
    }
    m_close = new QToolButton(m_card);
    m_close->setObjectName(QStringLiteral("comparisonClose"));
    m_close->setProperty("role", QStringLiteral("icon"));
    m_close->setToolTip(translate("閉じる"));
    m_close->setAccessibleName(translate("閉じる"));
    m_close->setIconSize(QSize(18, 18));
    m_close->setCursor(Qt::PointingHandCursor);
    header->addSpacing(6);
    header->addWidget(m_close);
    column->addLayout(header);

    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("comparisonScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The entries widget follows the viewport's width, so the panes share what is there and no
    // horizontal bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget below takes ownership.
    m_entriesWidget = new QWidget;
    m_entriesLayout = new QVBoxLayout(m_entriesWidget);
    m_entriesLayout->setContentsMargins(0, 0, 0, 0);
    m_entriesLayout->setSpacing(18);
    m_scroll->setWidget(m_entriesWidget);
    column->addWidget(m_scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_qualityLine = new QLabel(m_card);
    m_qualityLine->setObjectName(QStringLiteral("comparisonQuality"));
    m_qualityLine->setProperty("role", QStringLiteral("muted"));
    footer->addWidget(m_qualityLine, 1);
    m_cancel = new QPushButton(translate("キャンセル"), m_card);
    m_cancel->setObjectName(QStringLiteral("comparisonCancel"));
    m_apply = new QPushButton(translate("リサイズを適用"), m_card);
    m_apply->setObjectName(QStringLiteral("comparisonApply"));
    m_apply->setProperty("role", QStringLiteral("primary"));
    for (QPushButton* button : {m_cancel, m_apply}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(120);
        footer->addWidget(button);
    }
    column->addLayout(footer);

    connect(m_close, &QToolButton::clicked, this, &ModalLayer::dismiss);
    connect(m_cancel, &QPushButton::clicked, this, &ModalLayer::dismiss);
    // Apply only passes the request on. Unlike the two buttons above, it does not dismiss the
    // layer from here.
    connect(m_apply, &QPushButton::clicked, this, &GalleryComparison::applyRequested);
    // Comes last because it styles m_card and m_close, which must exist by then.
    applyColors();
}

// The results must be stored before rebuildEntries, which walks m_results. Clearing m_offsets
// matches the new panes, whose own offset starts at (0, 0). Calling this again invalidates
// pointers got earlier from pane() and infoLabel().
void GalleryComparison::showResults(double factor, std::vector<ResizedImage> results, int jpegQuality,
                                    const std::function<QString(const ImageAsset&)>& displayName)
{
    m_factor = factor;
    m_jpegQuality = jpegQuality;
    m_results = std::move(results);
    m_offsets.clear();
    m_title->setText(translate("リサイズ結果の比較") + QStringLiteral(" (") + QString::number(m_results.size())
                     + translate("枚") + QStringLiteral(")"));
    // The comparison is exact, so a factor that is not one of kAreaFactors leaves the buttons all
    // unchecked.
    for (std::size_t i = 0; i < kAreaFactors.size(); ++i) m_factorButtons[i]->setChecked(kAreaFactors[i] == factor);
    m_qualityLine->setText(translate("画質設定") + QStringLiteral(" ") + QString::number(jpegQuality)
                       + QStringLiteral("% · ") + translate("左右どちらかをドラッグして連動移動"));
    rebuildEntries(displayName);
    setRunning(m_running);
    open();
    layoutCard();
}

// The flag is kept so that showResults can apply it again. Apply, cancel and close are not
// touched.
void GalleryComparison::setRunning(bool running)
{
    m_running = running;
    for (QPushButton* button : m_factorButtons) button->setEnabled(!running);
}

// Looks the key up with find, so asking about an unknown asset gives (0, 0) without adding an
// entry to the map.
QPointF GalleryComparison::offset(const std::string& assetKey) const
{
    const auto found = m_offsets.find(assetKey);
    return found == m_offsets.end() ? QPointF() : found->second;
}

// The offset is in before pixels for both panes; the after pane applies its own scale. If a
// picture 1000 wide was shrunk to 500, an offset of 40 shifts the before pane by 40 and the after
// pane by 20.
void GalleryComparison::setOffset(const std::string& assetKey, QPointF offset)
{
    m_offsets[assetKey] = offset;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        // The loop does not stop at the first match, so results sharing a key move together.
        if (m_results[i].asset.key != assetKey) continue;
        m_entries[i].before->setOffset(offset);
        m_entries[i].after->setOffset(offset);
    }
}

// Gives null for an index out of range. The pane belongs to its entry widget and is deleted when
// the entries are rebuilt.
ComparisonPane* GalleryComparison::pane(int index, bool after) const
{
    if (index < 0 || index >= int(m_entries.size())) return nullptr;
    return after ? m_entries[index].after : m_entries[index].before;
}

QLabel* GalleryComparison::infoLabel(int index, bool after) const
{
    if (index < 0 || index >= int(m_entries.size())) return nullptr;
    return after ? m_entries[index].afterInfo : m_entries[index].beforeInfo;
}

// Replaces the entry widgets with one per result, in the order of m_results, which is what lets
// setOffset use one index for both vectors.
void GalleryComparison::rebuildEntries(const std::function<QString(const ImageAsset&)>& displayName)
{
    // Deleting an entry's widget also deletes its panes and labels, so the pointers in m_entries
    // are stale until the clear below. The trailing stretch has no widget, and deleting null does
    // nothing.
    while (QLayoutItem* item = m_entriesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_entries.clear();
    const int height = paneHeight(window()->height());
    for (const ResizedImage& result : m_results) {
        auto* entry = new QWidget(m_entriesWidget);
        entry->setObjectName(QStringLiteral("comparisonEntry"));
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* name = new QLabel(displayName(result.asset), entry);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(name);

        // Each axis has its own ratio because rounding to whole pixels can make them differ:
        // 1000×600 shrunk to 707×424 gives 0.707 and about 0.7067. An original size of zero falls
        // back to 1 instead of dividing by it.
        const QPointF scale(result.originalWidth > 0 ? double(result.width) / result.originalWidth : 1.0,
                            result.originalHeight > 0 ? double(result.height) / result.originalHeight : 1.0);
        Entry made;
        made.before = new ComparisonPane(result.asset.src, QPointF(1, 1), entry);
        made.after = new ComparisonPane(result.src, scale, entry);
        // The before size is measured from the stored source, while the after size comes ready
        // with the result.
        made.beforeInfo = new QLabel(comparisonInfo(translate("変更前"), result.originalWidth, result.originalHeight,
                                                    storedBytes(result.asset.src)),
                                     entry);
        made.afterInfo = new QLabel(comparisonInfo(translate("変更後"), result.width, result.height, result.size), entry);
        auto* panes = new QHBoxLayout;
        panes->setSpacing(kPaneGap);
        auto* infos = new QHBoxLayout;
        infos->setSpacing(kPaneGap);
        for (ComparisonPane* pane : {made.before, made.after}) {
            pane->setFixedHeight(height);
            pane->setColors(*m_palette);
            panes->addWidget(pane, 1);
            // The lambda holds its own copy of the key, so it does not depend on m_results staying
            // in place.
            const std::string key = result.asset.key;
            connect(pane, &ComparisonPane::panned, this, [this, key](QPointF offset) { setOffset(key, offset); });
        }
        for (QLabel* info : {made.beforeInfo, made.afterInfo}) {
            info->setProperty("role", QStringLiteral("muted"));
            // The same stretch and gap as in the row of panes keep each label under its pane.
            infos->addWidget(info, 1);
        }
        made.before->setAccessibleName(translate("変更前"));
        made.after->setAccessibleName(translate("変更後"));
        made.before->setCaption(made.before->accessibleName());
        made.after->setCaption(made.after->accessibleName());
        column->addLayout(panes);
        column->addLayout(infos);
        m_entriesLayout->addWidget(entry);
        m_entries.push_back(made);
    }
    // Keeps a short list at the top. It has to be added on each rebuild, since the loop above
    // removes it with the entries.
    m_entriesLayout->addStretch(1);
}

// A layer of 1400×900 gives a card 1180×852 at (110, 24); one of 800×600 gives 752×552 at (24,
// 24). The lower bound of 0 avoids negative sizes in a layer smaller than the two margins.
QRect GalleryComparison::cardRect() const
{
    const int width = std::max(0, std::min(kCardMaximumWidth, this->width() - 2 * kCardSpace));
    const int height = std::max(0, this->height() - 2 * kCardSpace);
    return QRect((this->width() - width) / 2, kCardSpace, width, height);
}

QRect GalleryComparison::contentRect() const
{
    return cardRect();
}

void GalleryComparison::hostResized()
{
    layoutCard();
}

// Pane heights follow the window's height, not the card's, so they are set again here after each
// resize of the host.
void GalleryComparison::layoutCard()
{
    m_card->setGeometry(cardRect());
    const int height = paneHeight(window()->height());
    for (const Entry& entry : m_entries) {
        entry.before->setFixedHeight(height);
        entry.after->setFixedHeight(height);
    }
}

void GalleryComparison::paintEvent(QPaintEvent* event)
{
    ModalLayer::paintEvent(event);
    QPainter painter(this);
    // Painted on the layer and not by m_card, because the shadow reaches beyond m_card's rectangle
    // and would be clipped there.
    paintGalleryCard(painter, QRectF(cardRect()), *m_palette);
}

void GalleryComparison::changeEvent(QEvent* event)
{
    ModalLayer::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void GalleryComparison::applyColors()
{
    const Palette& palette = galleryPalette(this);
    // Only a pointer is kept, so galleryPalette must return an object that outlives this layer.
    // The panes hold copies and need the new colours pushed to them.
    m_palette = &palette;
    m_card->setStyleSheet(galleryCardStyle(palette));
    m_close->setIcon(symbolIcon(QStringLiteral("x"), palette.muted));
    for (const Entry& entry : m_entries) {
        entry.before->setColors(palette);
        entry.after->setColors(palette);
    }
    update();
}

} // namespace nivora
