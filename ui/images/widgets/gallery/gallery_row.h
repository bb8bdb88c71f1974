#pragma once

#include "ui/i18n/translate.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/look/palette.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace nivora {

class GalleryThumbnail;

// One entry of the gallery's list: thumbnail, the "画像名" field, the node's title and the
// download button. It shows whichever asset it is bound to; the list re-binds rows as the
// project changes.
class GalleryRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 96;

    GalleryRow(const Translate& translate, QWidget* parent = nullptr);

    void bind(int index, const ImageAsset& asset, const QString& defaultName);
    int index() const { return m_index; }
    void setThumbnail(const QImage& image, bool failed);
    void setColors(const Palette& palette);

    GalleryThumbnail* thumbnail() const { return m_thumbnail; }
    QLineEdit* nameField() const { return m_name; }
    QLabel* nodeLabel() const { return m_node; }
    QToolButton* downloadButton() const { return m_download; }

signals:
    void renameEdited(int index, const QString& name);
    void downloadClicked(int index);
    void thumbnailClicked(int index);
    void menuRequested(int index, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString translate(const char* source) const { return m_translate(QString::fromUtf8(source)); }

    Translate m_translate;
    int m_index = -1;
    std::string m_mimeType;
    GalleryThumbnail* m_thumbnail = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_node = nullptr;
    QToolButton* m_download = nullptr;
    Palette m_palette = lightPalette();
};

} // namespace nivora
