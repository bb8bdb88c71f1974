#pragma once

#include "ui/i18n/translate.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/look/palette.h"

#include <QScrollArea>

#include <memory>
#include <vector>

namespace nivora {

class GalleryRow;
class GalleryThumbnails;

// The gallery's list, one row per asset. Rows are made only when they first come into view
// (and kept), and each asks the thumbnail cache for its picture when it is made or re-bound,
// so a long list costs only what is on screen.
class GalleryList : public QScrollArea {
    Q_OBJECT
public:
    GalleryList(Translate translate, GalleryThumbnails& thumbnails, QWidget* parent = nullptr);

    // The assets and their default names, in list order.
    void setAssets(std::shared_ptr<const std::vector<ImageAsset>> assets, const std::vector<QString>& defaultNames);
    void setColors(const Palette& palette);

    // The row of an asset, made now when it was not yet (scrolling it into view).
    GalleryRow* row(int index);
    // Rows made so far (null where none is).
    const std::vector<GalleryRow*>& madeRows() const { return m_rows; }

signals:
    void renameEdited(int index, const QString& name);
    void downloadClicked(int index);
    void thumbnailClicked(int index);
    void menuRequested(int index, const QPoint& globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void makeVisibleRows();
    GalleryRow* makeRow(int index);
    void bindRow(GalleryRow* row, int index);
    void thumbnailReady(const QString& key);

    Translate m_translate;
    GalleryThumbnails& m_thumbnails;
    std::shared_ptr<const std::vector<ImageAsset>> m_assets;
    std::vector<QString> m_defaultNames;
    std::vector<QString> m_keys;
    QWidget* m_content = nullptr;
    std::vector<GalleryRow*> m_rows;
    Palette m_palette = lightPalette();
};

} // namespace nivora
