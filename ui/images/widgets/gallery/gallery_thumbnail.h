#pragma once

#include "ui/look/palette.h"

#include <QImage>
#include <QWidget>

namespace nivora {

// One asset's small picture, fitted inside 84 × 70 pixels: a click asks for the original size,
// a right-click for the item menu (at the pointer, in global coordinates).
class GalleryThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 84;
    static constexpr int kHeight = 70;

    explicit GalleryThumbnail(QWidget* parent = nullptr);

    void setImage(const QImage& image, bool failed);
    const QImage& image() const { return m_image; }
    void setColors(const Palette& palette);

signals:
    void clicked();
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage m_image;
    bool m_failed = false;
    bool m_pressed = false;
    Palette m_palette = lightPalette();
};

} // namespace nivora
