#pragma once

#include "ui/look/palette.h"
#include "ui/shell/widgets/tree/tree_row_geometry.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <string>

namespace nivora {

// What the view tells the painter about the pointer and the drag.
struct RowPaintState {
    int hoverRow = -1;
    RowPart hoverPart = RowPart::None;
    std::string draggedId; // drawn faded while a drag is active
    std::string renamingId; // the title gives way to the rename field
};

// Paints one row of the tree and its buttons (fold chevron, icon, title, lock, add); the view
// does the hit tests with the same geometry. No widget per row.
class TreeRowDelegate : public QStyledItemDelegate {
public:
    TreeRowDelegate(const RowPaintState& state, QObject* parent);

    void setColors(const Palette& palette);
    const Palette& colors() const { return m_palette; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap symbol(const QString& name, const QColor& color, int size, qreal ratio) const;
    QPixmap iconPixmap(const QString& icon, QSize box, int pixelSize, const QColor& color, qreal ratio) const;

    const RowPaintState& m_state;
    Palette m_palette = lightPalette();
    mutable QHash<QString, QPixmap> m_symbols;
    // Node icons drawn once per text, size and colour: a colour emoji is a large bitmap that
    // the font engine decodes and scales again at every draw and measure.
    mutable QCache<QString, QPixmap> m_icons{512};
};

} // namespace nivora
