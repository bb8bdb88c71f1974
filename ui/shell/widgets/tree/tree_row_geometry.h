#pragma once

#include <QRect>

namespace nivora {

inline constexpr int kRowHeight = 31;
inline constexpr int kIndentStep = 17;

// The parts of a row that answer the pointer.
enum class RowPart { None, Fold, Icon, Title, Lock, Add };

// Where the parts of a row lie, for painting and for hit tests alike.
struct RowGeometry {
    QRect row;
    QRect fold; // 17 x 25
    QRect icon; // 19 wide
    QRect title; // up to the lock button
    QRect lock; // 20 x 23
    QRect add; // 23 x 23, at the right end
};

RowGeometry rowGeometry(const QRect& row, int depth);

// The part under a point of the row; Title covers the rest of the row.
RowPart rowPartAt(const RowGeometry& geometry, const QPoint& point);

// The left edge of drop lines and of the icon picker, from the row's left edge.
inline int dropLineOffset(int depth)
{
    return 8 + kIndentStep * depth;
}
inline int pickerOffset(int depth)
{
    return qMin(38 + kIndentStep * depth, 92);
}

} // namespace nivora
