/*
 * Checks the arithmetic that places and sizes the sidebar panel: its first and reset positions,
 * the limits on dragging, the docking of the collapsed strip, the split between the two explorers
 * and the width limits. Each geometry is built from an optional window size, a width, a stored
 * position and whether the panel is expanded; no widget takes part. A position's x counts from the
 * window's right edge, so values inside the window are negative.
 */
#include "ui/layers/SidebarGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(SidebarGeometryTest, WithoutAWindowTheFirstAppearancePlacesThePanelTwentyPointsIn)
{
    const SidebarGeometry geometry(std::nullopt, 230, { 0, 30 }, true);
    EXPECT_DOUBLE_EQ(geometry.panelHeight(), 900);
    EXPECT_DOUBLE_EQ(geometry.contentHeight(), 850);
    EXPECT_EQ(geometry.firstAppearancePosition(), QPointF(-1980, 30));
    // The first placement applies to a stored position of exactly (0, 30). The slightest
    // difference counts as a place already chosen and gives no value.
    EXPECT_EQ(SidebarGeometry(std::nullopt, 230, { 0, 30.001 }, true).firstAppearancePosition(),
        std::nullopt);
    // 20 − 1440 is −1420, twenty points in from the left edge. The stored (−5, 5) has no influence
    // on a reset.
    EXPECT_EQ(SidebarGeometry(QSizeF(1440, 900), 300, { -5, 5 }, true).resetPosition(),
        QPointF(-1420, 30));
}

TEST(SidebarGeometryTest, AnExpandedPanelIsShownAndStoredWithinTheWindow)
{
    const SidebarGeometry geometry(QSizeF(1000, 1000), 230, { -990, 30 }, true);
    // −990 − 50 would be −1040, beyond the left edge of a window 1000 wide, so it is held at
    // −1000, both when shown during the drag and when stored after it.
    EXPECT_DOUBLE_EQ(geometry.computeX(1000, 230, -50), -1000);
    EXPECT_EQ(geometry.positionAfterDrag({ -50, 0 }), QPointF(-1000, 30));
    // Far to the right: stored at 20, shown with its left edge at W − 210.
    const SidebarGeometry right(QSizeF(1000, 1000), 230, { -500, 30 }, true);
    EXPECT_DOUBLE_EQ(right.positionAfterDrag({ 900, 0 }).x(), 20);
    EXPECT_DOUBLE_EQ(
        SidebarGeometry(QSizeF(1000, 1000), 230, { 20, 30 }, true).computeX(1000, 230), -210);
}

TEST(SidebarGeometryTest, ACollapsedStripDocksToTheNearerEdgeCentredVertically)
{
    struct Case {
        double x;
        double shownX;
    };
    // The two positions lie on either side of −500, the middle of the window. The left one docks
    // at −1000, the right one at −20, where the 20-point strip just fits.
    for (const Case c : { Case { -600, -1000 }, Case { -400, -20 } }) {
        const SidebarGeometry geometry(QSizeF(1000, 1000), 230, { c.x, 30 }, false);
        EXPECT_DOUBLE_EQ(geometry.effectiveWidth(), 20);
        EXPECT_DOUBLE_EQ(geometry.computeX(1000, 20), c.shownX);
        EXPECT_DOUBLE_EQ(geometry.computeY(1000, 900), 400);
    }
    // A dragged strip stores the middle; expanded again it shows at min(400, H − P).
    const QPointF stored
        = SidebarGeometry(QSizeF(1000, 1000), 230, { -600, 30 }, false).positionAfterDrag({ 5, 5 });
    EXPECT_DOUBLE_EQ(stored.y(), 400);
    EXPECT_DOUBLE_EQ(
        SidebarGeometry(QSizeF(1000, 1000), 230, stored, true).computeY(1000, 900), 100);
}

TEST(SidebarGeometryTest, TheSplitKeepsTenPointsForEachExplorer)
{
    const SidebarGeometry geometry(QSizeF(1000, 1000), 230, { 0, 30 }, true);
    const SidebarGeometry::ExplorerHeights even = geometry.explorerHeights(0.7);
    EXPECT_DOUBLE_EQ(even.board, 595);
    EXPECT_DOUBLE_EQ(even.layers, 255);
    // 0.005 × 850 is 4.25, which is raised to 10 while the layers keep 845.75. Together that is
    // 855.75, so both are scaled by 850 / 855.75, giving 9.93 and 840.07; this is why the smaller
    // one ends slightly under ten.
    const SidebarGeometry::ExplorerHeights low = geometry.explorerHeights(0.005);
    EXPECT_NEAR(low.board, 9.93, 0.005);
    EXPECT_NEAR(low.layers, 840.07, 0.005);
    EXPECT_NEAR(geometry.dividerRatio(0.5, -1000), 10.0 / 850, 1e-12);
    EXPECT_NEAR(geometry.dividerRatio(0.5, 1000), 1 - 10.0 / 850, 1e-12);
    // A move of 85 points is a tenth of the 850 available, so 0.5 becomes 0.6.
    EXPECT_NEAR(geometry.dividerRatio(0.5, 85), 0.6, 1e-12);
}

TEST(SidebarGeometryTest, CrossedBoundsLetTheUpperOneWin)
{
    // a = 17 < 20: the lower limit 10/17 lies above the upper 7/17.
    const SidebarGeometry low(QSizeF(1000, 20), 230, { 0, 30 }, true);
    // 0.5 is first raised to 10/17 and then cut to 7/17. Applying the limits in the other order
    // would end at 10/17.
    EXPECT_DOUBLE_EQ(low.dividerRatio(0.5, 0), 1 - 10.0 / 17);
    const SidebarGeometry::ExplorerHeights heights = low.explorerHeights(0.5);
    // Ten points for each can't fit into 17, yet the two heights must still add up to what there
    // is.
    EXPECT_DOUBLE_EQ(heights.board + heights.layers, 17);
}

TEST(SidebarGeometryTest, TheWidthStaysWithinTwoAndSixHundred)
{
    // 230 + 1000 is cut to 600 and 230 − 1000 raised to 200, while 230 + 20 lies between the
    // limits and passes unchanged.
    EXPECT_DOUBLE_EQ(SidebarGeometry::resizedWidth(230, 1000), 600);
    EXPECT_DOUBLE_EQ(SidebarGeometry::resizedWidth(230, -1000), 200);
    EXPECT_DOUBLE_EQ(SidebarGeometry::resizedWidth(230, 20), 250);
}

} // namespace
