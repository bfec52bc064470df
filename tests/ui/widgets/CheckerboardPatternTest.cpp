#include "ui/widgets/CheckerboardPattern.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckerboardPatternTest, WholeCellsOnlyEveryOtherFilled)
{
    const std::vector<QRectF> cells = CheckerboardPattern::filledCells({ 22, 22 });
    EXPECT_EQ(cells.size(), 13u); // 5 × 5 cells, those with column + row even
    QRectF covered;
    for (const QRectF& cell : cells) {
        EXPECT_EQ(int(cell.x() / 4 + cell.y() / 4) % 2, 0);
        covered |= cell;
    }
    EXPECT_EQ(covered, QRectF(0, 0, 20, 20)); // a clear 2-point strip right and bottom
    EXPECT_TRUE(CheckerboardPattern::filledCells({ 3, 40 }).empty());
}

} // namespace
