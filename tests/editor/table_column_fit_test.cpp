/*
 * Checks how fitColumns shares the room of a table among its columns. Each column gives the least
 * width it can take and its natural width, and both are raised to the minimum of 90 passed in. If
 * the natural widths fit they are used; otherwise each column gets its least width plus a share of
 * the room left.
 */
#include "ui/editor/table_column_fit.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace nivora;

TEST(TableColumnFit, ColumnsTakeTheirNaturalWidthWrapInProportionOrKeepTheirLeastWidth)
{
    struct Case {
        const char* what;
        std::vector<ColumnNeed> needs;
        double available;
        std::vector<double> widths;
    };
    // With 500 available, the narrow column is 90 at least and at most, so it wants nothing more.
    // The long one gets 90 plus the remaining 320, which is 410. Where the least widths alone
    // exceed the room, they stay and the sum is larger than the room.
    const std::vector<Case> cases = {
        {"short cells are widened to the minimum", {{10, 20}, {12, 30}}, 800, {90, 90}},
        {"natural widths when they fit", {{40, 300}, {20, 100}}, 800, {300, 100}},
        // 210 beyond the least widths (90 + 90) over 300 + 300 wanted: both take 210 × their share.
        {"the room is shared by what each still takes", {{40, 390}, {20, 390}}, 390, {195, 195}},
        {"a narrow column keeps the minimum while a long one wraps", {{10, 20}, {50, 1000}}, 500, {90, 410}},
        {"too little room keeps the least widths (the table scrolls)", {{10, 20}, {150, 400}, {5, 5}}, 200, {90, 150, 90}},
        {"a piece that cannot wrap is wider than the minimum", {{130, 130}}, 100, {130}},
        {"no columns", {}, 500, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> widths = fitColumns(c.needs, c.available, 90);
        ASSERT_EQ(widths.size(), c.widths.size()) << c.what;
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 0.01) << c.what << " " << i;
    }
}

TEST(TableColumnFit, ASqueezedTableFillsExactlyTheRoom)
{
    // The least widths become 90, 95, 90 and 200, together 475, which leaves 225 to share.
    const std::vector<ColumnNeed> needs = {{10, 500}, {95, 300}, {30, 60}, {200, 220}};
    const std::vector<double> widths = fitColumns(needs, 700, 90);
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 700, 0.01);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // No column may shrink below its least width or grow past its natural one, even when that
        // is raised to 90.
        EXPECT_GE(widths[i], std::max(90.0, needs[i].least)) << i;
        EXPECT_LE(widths[i], std::max(90.0, needs[i].natural)) << i;
    }
}
