#pragma once

#include <vector>

namespace nivora {

// What one table column's cells need, padding included: the widest piece that cannot wrap, and
// the width of the longest line unwrapped.
struct ColumnNeed {
    double least = 0;
    double natural = 0;
};

// Column widths the way a web page lays out an automatic table: every column at least `minimum`
// and at least its widest unbreakable piece; natural widths when they fit; otherwise the room
// beyond the least widths shared in proportion to what each column would still take. A table
// whose least widths exceed `available` keeps them and is wider than the room (it scrolls).
std::vector<double> fitColumns(const std::vector<ColumnNeed>& needs, double available, double minimum);

} // namespace nivora
