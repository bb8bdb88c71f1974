/*
 * Divides a row's rectangle into its parts, fold and icon from the left, add and lock from the
 * right, title between, and finds the part under a point.
 */
#include "ui/shell/widgets/tree/tree_row_geometry.h"

namespace nivora {

RowGeometry rowGeometry(const QRect& row, int depth)
{
    RowGeometry g;
    g.row = row;
    // At depth 2 in a row starting at 0, fold begins at 37, icon at 54 and title at 78.
    const int left = row.left() + 3 + kIndentStep * depth;
    const int middle = row.top() + row.height() / 2;
    g.fold = QRect(left, middle - 12, 17, 25);
    g.icon = QRect(g.fold.right() + 1, middle - 12, 19, 25);
    g.add = QRect(row.right() - 3 - 23, middle - 11, 23, 23);
    g.lock = QRect(g.add.left() - 1 - 20, middle - 11, 20, 23);
    // In deep or narrow rows the width stops at 0 instead of going negative.
    g.title = QRect(g.icon.right() + 6, row.top(), qMax(0, g.lock.left() - 4 - (g.icon.right() + 6)), row.height());
    return g;
}

RowPart rowPartAt(const RowGeometry& g, const QPoint& point)
{
    if (!g.row.contains(point)) return RowPart::None;
    if (g.fold.contains(point)) return RowPart::Fold;
    if (g.icon.contains(point)) return RowPart::Icon;
    if (g.lock.contains(point)) return RowPart::Lock;
    if (g.add.contains(point)) return RowPart::Add;
    return RowPart::Title;
}

} // namespace nivora
