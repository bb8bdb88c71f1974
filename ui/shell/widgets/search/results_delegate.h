#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace nivora {

// Draws a result cell: the node column's text in semi-bold ink, the snippet in muted, both
// wrapped at word boundaries or, for a word longer than the column, anywhere. The row of the
// selected node and the hovered row lie on the wash colour.
class SearchResultsDelegate : public QStyledItemDelegate {
public:
    struct Look {
        QFont titleFont;
        QFont snippetFont;
        QColor ink;
        QColor muted;
        QColor wash;
        QColor separator;
        QColor focus;
    };

    static constexpr int kPaddingX = 8;
    static constexpr int kPaddingY = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setLook(const Look& look) { m_look = look; }
    const Look& look() const { return m_look; }
    void setHoveredRow(int row) { m_hoveredRow = row; }
    int hoveredRow() const { return m_hoveredRow; }

    // The height the cell needs at the given column width.
    int cellHeight(const QModelIndex& index, int columnWidth) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QFont& fontOf(const QModelIndex& index) const;

    Look m_look;
    int m_hoveredRow = -1;
};

} // namespace nivora
