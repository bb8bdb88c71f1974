/*
 * Draws the cells of the search results with wrapped text and works out how tall they must be.
 * cellHeight and paint go through the same font choice, text width and line layout, so the two
 * agree as long as both get the same column width. Row-wide effects such as the wash and the focus
 * frame are put together cell by cell, each cell drawing its own share.
 */
#include "ui/shell/widgets/search/results_delegate.h"

#include "ui/shell/widgets/search/results_model.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace nivora {

namespace {

// Lays the text out in lines of the given width and answers their total height. Measuring and
// painting share it, so a row is exactly as tall as its text.
qreal layOut(QTextLayout& layout, qreal width)
{
    QTextOption option;
    // Breaks inside a word when it is wider than the column, so a long string without spaces still
    // fits.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    // createLine answers an invalid line once the text is used up, which ends the loop. Each line
    // is placed at the height summed so far.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

qreal textWidth(int columnWidth)
{
    // A column narrower than its padding would give a negative width, so 1 is the floor.
    return std::max(1, columnWidth - 2 * SearchResultsDelegate::kPaddingX);
}

} // namespace

const QFont& SearchResultsDelegate::fontOf(const QModelIndex& index) const
{
    return index.column() == SearchResultsModel::NodeColumn ? m_look.titleFont : m_look.snippetFont;
}

int SearchResultsDelegate::cellHeight(const QModelIndex& index, int columnWidth) const
{
    QTextLayout layout(index.data().toString(), fontOf(index));
    // Rounded up because paint clips to the cell: cutting 30.4 down to 30 could shave the last
    // line.
    return static_cast<int>(std::ceil(layOut(layout, textWidth(columnWidth)))) + 2 * kPaddingY;
}

QSize SearchResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The height holds for the width in option.rect, so the caller has to fill in the real column
    // width; a zero width would wrap at 1 pixel.
    return {option.rect.width(), cellHeight(index, option.rect.width())};
}

void SearchResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect cell = option.rect;
    if (index.data(SearchResultsModel::SelectedRole).toBool() || index.row() == m_hoveredRow)
        painter->fillRect(cell, m_look.wash);
    // QRect::bottom() is the last pixel row inside the cell, so the separator stays within it.
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), m_look.separator);

    // Keyboard focus shows on the whole current row.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->hasFocus() && view->currentIndex().row() == index.row()) {
        painter->setPen(m_look.focus);
        painter->drawLine(cell.topLeft(), cell.topRight());
        // One pixel higher than the edge, which leaves the separator visible below the frame.
        painter->drawLine(cell.left(), cell.bottom() - 1, cell.right(), cell.bottom() - 1);
        // Only the outer columns draw a side, so the cells of a row join into one frame.
        if (index.column() == 0) painter->drawLine(cell.topLeft(), cell.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1) painter->drawLine(cell.topRight(), cell.bottomRight());
    }

    QTextLayout layout(index.data().toString(), fontOf(index));
    layOut(layout, textWidth(cell.width()));
    // Set after the frame is drawn and undone by restore(), so the clip affects this cell's text
    // alone.
    painter->setClipRect(cell);
    painter->setPen(index.column() == SearchResultsModel::NodeColumn ? m_look.ink : m_look.muted);
    layout.draw(painter, QPointF(cell.left() + kPaddingX, cell.top() + kPaddingY));
    painter->restore();
}

} // namespace nivora
