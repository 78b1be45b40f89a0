#include "uicl/application.h"
#include "uicl/multi_cell_canvas.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <numeric>

namespace {

int sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

TEST(MultiCellCanvas, MinimumsWidenOnlyTheirTracksAndExtraSpaceIsShared) {
    IMultiCellCanvas grid(1, nullptr, nullptr);
    ICanvas wide(2, &grid, &grid);
    ICanvas tall(3, &grid, &grid);
    wide.setMinimumSize({100, 5});
    tall.setMinimumSize({5, 40});
    grid.addToCell(&wide, 2, 1, 2, 1); // columns 2 and 3
    grid.addToCell(&tall, 1, 2);
    grid.setColumnWidth(1, 15);
    grid.setColumnWidth(2, 20, true);
    grid.setColumnWidth(3, 30, false);
    grid.setColumnWidth(4, 10, true);
    grid.setRowHeight(1, 12);
    grid.setRowHeight(2, 8, true);
    grid.setRowHeight(3, 6, true);
    // Column 2 is the growing one under the spanning child: it takes the 50
    // missing pixels; row 2 takes the tall child's 40.
    EXPECT_EQ(grid.minimumSize(), (ISize{15 + 70 + 30 + 10, 12 + 40 + 6}));
    grid.widget()->resize(225, 158);
    EXPECT_EQ(grid.columnWidths(), (std::vector<int>{15, 120, 30, 60}));
    EXPECT_EQ(grid.rowHeights(), (std::vector<int>{12, 90, 56}));
    EXPECT_EQ(wide.widget()->geometry(), QRect(15, 0, 150, 12));
    EXPECT_EQ(tall.widget()->geometry(), QRect(0, 12, 15, 90));
    // Below the minimum nothing shrinks under it.
    grid.widget()->resize(10, 10);
    EXPECT_GE(sum(grid.columnWidths()), 125);
}

} // namespace
