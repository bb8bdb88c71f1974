/*
 * Works out a final width for each column in one pass that raises both needs to their floors and
 * sums them, then picks natural, least or interpolated widths.
 */
#include "ui/editor/table_column_fit.h"

#include <algorithm>

namespace nivora {

std::vector<double> fitColumns(const std::vector<ColumnNeed>& needs, double available, double minimum)
{
    std::vector<double> least;
    std::vector<double> natural;
    double leastSum = 0;
    double naturalSum = 0;
    for (const ColumnNeed& need : needs) {
        least.push_back(std::max(minimum, need.least));
        natural.push_back(std::max(least.back(), need.natural));
        leastSum += least.back();
        naturalSum += natural.back();
    }
    if (naturalSum <= available) return natural;
    if (leastSum >= available) return least;
    // The two returns above leave leastSum below and naturalSum above available, so the divisor is
    // positive and share lies between 0 and 1. Least 50 and 50, natural 100 and 200, available
    // 200: share is 0.5 and the widths are 75 and 125.
    const double share = (available - leastSum) / (naturalSum - leastSum);
    std::vector<double> widths;
    for (std::size_t i = 0; i < needs.size(); ++i) widths.push_back(least[i] + (natural[i] - least[i]) * share);
    return widths;
}

} // namespace nivora
