#pragma once

#include "host/records.h"
#include "ui/i18n/translate.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/images/gallery/gallery_resize.h"
#include "ui/images/image_download.h"
#include "ui/images/widgets/modal_layer.h"
#include "ui/look/palette.h"

#include <QMenu>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

class QPushButton;
class QToolButton;

namespace nivora {

class GalleryComparison;
class GalleryList;
class GalleryThumbnails;
class OriginalSizeView;

// The image gallery: a modal layer over the window listing every stored image of a project.
// It shows the project it is given (setProject after every change) and changes nothing itself:
// renames, deletions, applied shrinks and downloads are requested through its signals. Its own
// state (the original-size view, the item menu, the comparison, the running shrink, the error
// line and the pan offsets) lives until it is closed.
class ImageGallery : public ModalLayer {
    Q_OBJECT
public:
    ImageGallery(QWidget* host, Translate translate);
    ~ImageGallery() override;

    void setProject(const Project& project);
    void setJpegQuality(int quality);
    // Asks a question (title and message) and calls `accepted` only when the user agrees; it
    // may answer later. Without one, nothing that needs a confirmation happens.
    using Confirm = std::function<void(const QString& title, const QString& question, std::function<void()> accepted)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    const std::vector<ImageAsset>& assets() const { return *m_assets; }
    const std::string& fileBase() const { return m_fileBase; }
    bool isResizing() const { return m_running; }
    QString errorText() const;

    // Shrinks the given assets (those of locked nodes are left out) and opens the comparison
    // when every one succeeded; any failure shows the error line instead.
    void shrink(std::vector<ImageAsset> assets, double areaFactor);
    void showOriginalSize(int index);
    // The item menu of an asset, at a point in global coordinates (clamped into the window).
    void openItemMenu(int index, const QPoint& globalPosition);

    QLabel* countLabel() const { return m_count; }
    QPushButton* deleteAllButton() const { return m_deleteAll; }
    QPushButton* shrinkButton(int index) const { return m_shrink[index]; }
    QPushButton* zipButton() const { return m_zip; }
    QToolButton* closeButton() const { return m_close; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* runningLabel() const { return m_runningLine; }
    QWidget* emptyState() const { return m_empty; }
    GalleryList* list() const { return m_list; }
    GalleryThumbnails& thumbnails() const { return *m_thumbnails; }
    GalleryComparison* comparison() const { return m_comparison; }
    OriginalSizeView* originalSizeView() const { return m_original; }
    QMenu* itemMenu() const { return m_menu; }

signals:
    void renameRequested(const nivora::ImageAsset& asset, const QString& name);
    void deleteRequested(const std::vector<nivora::ImageAsset>& assets);
    void applyRequested(const std::vector<nivora::ResizedImage>& results);
    void downloadRequested(const nivora::ImageDownload& download);

protected:
    QRect contentRect() const override;
    void hostResized() override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString translate(const char* source) const { return m_translate(QString::fromUtf8(source)); }
    QString displayName(const ImageAsset& asset) const;
    std::vector<ImageAsset> unlockedAssets() const;
    void deleteAll();
    void downloadAsset(int index);
    void downloadZip();
    void closeItemMenu();
    void refreshControls();
    void applyColors();
    void layoutCard();
    QRect cardRect() const;
    GalleryComparison& comparisonLayer();

    Translate m_translate;
    Confirm m_confirm;
    // Shared with the thumbnails being decoded, which read the pictures in place.
    std::shared_ptr<const std::vector<ImageAsset>> m_assets = std::make_shared<const std::vector<ImageAsset>>();
    std::string m_fileBase;
    int m_jpegQuality = 80;
    bool m_running = false;
    QString m_errorSource;
    std::vector<ImageAsset> m_shrinkAssets;

    std::unique_ptr<GalleryThumbnails> m_thumbnails;
    QWidget* m_card = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QLabel* m_shrinkLabel = nullptr;
    std::array<QPushButton*, 3> m_shrink{};
    QPushButton* m_zip = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_runningLine = nullptr;
    GalleryList* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptySymbol = nullptr;
    QLabel* m_footer = nullptr;
    GalleryComparison* m_comparison = nullptr;
    OriginalSizeView* m_original = nullptr;
    QPointer<QMenu> m_menu;
    std::string m_menuAssetKey;
    const Palette* m_palette = &lightPalette();
};

} // namespace nivora
