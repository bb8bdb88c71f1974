#pragma once

#include "ui/images/gallery/shared_text.h"
#include "ui/look/palette.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <string>

namespace nivora {

// One side of a before/after pair: a fixed-height window showing its picture unscaled (one
// picture pixel per screen pixel), centred and shifted by the pair's pan offset times this
// pane's scale. The picture is decoded when the pane is first drawn. Dragging with the primary
// button reports the new offset, in pixels of the before picture.
class ComparisonPane : public QWidget {
    Q_OBJECT
public:
    ComparisonPane(SharedText src, QPointF scale, QWidget* parent = nullptr);

    void setOffset(QPointF offset);
    QPointF offset() const { return m_offset; }
    QPointF scale() const { return m_scale; }
    // Where the picture's top-left corner is drawn, in the pane's coordinates.
    QPointF pictureOrigin() const;
    // The picture, decoding it now when it was not yet.
    const QImage& picture();
    void setColors(const Palette& palette);
    // A small label in the pane's corner ("before", "after").
    void setCaption(const QString& caption);

signals:
    void panned(QPointF offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SharedText m_src;
    QPointF m_scale;
    QPointF m_offset;
    QImage m_picture;
    bool m_decoded = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
    QPointF m_pressOffset;
    Palette m_palette = lightPalette();
    QString m_caption;
};

} // namespace nivora
