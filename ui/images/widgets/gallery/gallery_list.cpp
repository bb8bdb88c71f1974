/*
 * Shows a long list through rows of one fixed height, placed by hand at index × kHeight in a
 * content widget as tall as the whole list. Scrolling, resizing, showing and new assets lead to
 * makeVisibleRows, which makes the rows still absent near the viewport. bindRow fills a row from
 * the asset at its index and asks the thumbnail cache for the picture; thumbnailReady binds again
 * when that picture arrives. m_assets, m_defaultNames, m_keys and m_rows share one index and must
 * be kept in step.
 */
#include "ui/images/widgets/gallery/gallery_list.h"

#include "ui/images/widgets/gallery/gallery_row.h"
#include "ui/images/widgets/gallery/gallery_thumbnails.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace nivora {

GalleryList::GalleryList(Translate translator, GalleryThumbnails& thumbnails, QWidget* parent)
    : QScrollArea(parent), m_translate(std::move(translator)), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("galleryList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content has no layout to size it; setAssets and resizeEvent set its size.
    setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("galleryListContent"));
    setWidget(m_content);
    verticalScrollBar()->setSingleStep(GalleryRow::kHeight / 3);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GalleryList::makeVisibleRows);
    connect(&m_thumbnails, &GalleryThumbnails::ready, this, &GalleryList::thumbnailReady);
}

// A null list counts as empty. defaultNames needs an entry for each asset, since bindRow reads it
// by the same index without a check.
void GalleryList::setAssets(std::shared_ptr<const std::vector<ImageAsset>> assets,
                            const std::vector<QString>& defaultNames)
{
    // Holds the old list until the end of the call, because the map below keeps views into its
    // picture texts.
    const std::shared_ptr<const std::vector<ImageAsset>> previous = std::move(m_assets);
    m_assets = std::move(assets);
    m_defaultNames = defaultNames;
    const std::vector<ImageAsset>* given = m_assets.get();
    const int count = given ? int(given->size()) : 0;
    // Hashing every picture again after each keystroke of a rename would cost more than the
    // rest of the update: a picture that is still the same keeps its key.
    std::unordered_map<std::string, std::pair<std::string_view, QString>> known;
    // m_keys still belongs to the old list here and is replaced only after the new keys are worked
    // out.
    if (previous)
        for (std::size_t i = 0; i < previous->size() && i < m_keys.size(); ++i)
            known.emplace((*previous)[i].key, std::pair<std::string_view, QString>((*previous)[i].src, m_keys[i]));
    std::vector<QString> keys(count);
    for (int i = 0; i < count; ++i) {
        const ImageAsset& asset = (*given)[i];
        const auto found = known.find(asset.key);
        const std::string_view src = asset.src;
        // The same body gives the same text in place; comparing the pointer spares the bytes.
        const bool same = found != known.end()
            && ((found->second.first.data() == src.data() && found->second.first.size() == src.size())
                || found->second.first == src);
        // A rename leaves the source alone, so the old key is reused; a picture with a new body
        // under the same asset key gets a new one.
        keys[i] = same
            ? found->second.second
            : GalleryThumbnails::cacheKey(asset.key, asset.src);
    }
    m_keys = std::move(keys);
    // Surplus rows are deleted before the resize drops their pointers. Growth adds null slots for
    // makeVisibleRows to fill.
    for (int i = count; i < int(m_rows.size()); ++i) delete m_rows[i];
    m_rows.resize(count, nullptr);
    m_content->resize(viewport()->width(), count * GalleryRow::kHeight);
    // Rows stay with their position, not their asset: when the first asset goes, row 0 is bound to
    // the one that was second.
    for (int i = 0; i < count; ++i)
        if (m_rows[i]) bindRow(m_rows[i], i);
    makeVisibleRows();
}

void GalleryList::setColors(const Palette& palette)
{
    // Kept for rows made later, which take their colours from it in makeRow.
    m_palette = palette;
    for (GalleryRow* row : m_rows)
        if (row) row->setColors(palette);
}

GalleryRow* GalleryList::row(int index)
{
    if (index < 0 || index >= int(m_rows.size())) return nullptr;
    // Aims at the row's middle with half a row as margin, so the whole row comes into view. The
    // scroll can itself make the row through makeVisibleRows, so the slot is read only afterwards.
    ensureVisible(0, index * GalleryRow::kHeight + GalleryRow::kHeight / 2, 0, GalleryRow::kHeight / 2);
    return m_rows[index] ? m_rows[index] : makeRow(index);
}

void GalleryList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_content->resize(viewport()->width(), int(m_rows.size()) * GalleryRow::kHeight);
    for (GalleryRow* row : m_rows)
        if (row) row->resize(viewport()->width(), GalleryRow::kHeight);
    makeVisibleRows();
}

bool GalleryList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Show) makeVisibleRows();
    return QScrollArea::viewportEvent(event);
}

void GalleryList::makeVisibleRows()
{
    // Without rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (m_rows.empty()) return;
    // The rows on screen and half a screen beyond, so a scroll finds them ready.
    const int top = verticalScrollBar()->value() - viewport()->height() / 2;
    const int bottom = verticalScrollBar()->value() + viewport()->height() * 3 / 2;
    // If rows were 100 high, a viewport of 600 scrolled to 1000 would cover 700 to 1900, rows 7 to
    // 19. At the top of the list the negative start is clamped to row 0.
    const int first = std::clamp(top / GalleryRow::kHeight, 0, int(m_rows.size()) - 1);
    const int last = std::clamp(bottom / GalleryRow::kHeight, 0, int(m_rows.size()) - 1);
    for (int i = first; i <= last; ++i)
        if (!m_rows[i]) makeRow(i);
}

GalleryRow* GalleryList::makeRow(int index)
{
    auto* row = new GalleryRow(m_translate, m_content);
    row->setColors(m_palette);
    row->setGeometry(0, index * GalleryRow::kHeight, viewport()->width(), GalleryRow::kHeight);
    connect(row, &GalleryRow::renameEdited, this, &GalleryList::renameEdited);
    connect(row, &GalleryRow::downloadClicked, this, &GalleryList::downloadClicked);
    connect(row, &GalleryRow::thumbnailClicked, this, &GalleryList::thumbnailClicked);
    connect(row, &GalleryRow::menuRequested, this, &GalleryList::menuRequested);
    // Entered before binding, since thumbnailReady passes over slots that are still null.
    m_rows[index] = row;
    bindRow(row, index);
    // A child added to a parent that is already visible stays hidden until it is shown.
    row->show();
    return row;
}

void GalleryList::bindRow(GalleryRow* row, int index)
{
    const ImageAsset& asset = (*m_assets)[index];
    row->bind(index, asset, m_defaultNames[index]);
    const QImage image = m_thumbnails.thumbnail(m_keys[index], asset.src);
    // The state is read after the request above, so it reflects that request.
    row->setThumbnail(image, m_thumbnails.state(m_keys[index]) == GalleryThumbnails::State::Failed);
}

void GalleryList::thumbnailReady(const QString& key)
{
    // Goes on after a match, as several rows may share a key. Rows not made yet ask for the
    // picture when they are.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i] && m_keys[i] == key) bindRow(m_rows[i], i);
}

} // namespace nivora
