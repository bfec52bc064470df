/*
 * Checks the arithmetic that places the right toolbar: offsets held to the screen, the resulting
 * frame, the position stored after a drag and the test for a usable stored position. An x offset
 * counts from a place 20 short of the right edge, so 0 leaves a gap, 20 touches that edge and
 * negative values go left.
 */
#include "ui/inspector/RightToolbarGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace G = RightToolbarGeometry;

const QSizeF screen { 1440, 900 };

TEST(RightToolbarGeometryTest, TheOpenPanelStaysOnScreenAndTheClosedStripAtAnEdge)
{
    EXPECT_EQ(G::computeX(1440, 200, 0, true), 0);
    EXPECT_EQ(G::computeY(900, 810, 30, true), 30);
    EXPECT_EQ(G::computeX(1440, 20, 0, false), 20);
    EXPECT_EQ(G::computeY(900, 810, 30, false), 350);
    // The offset is one past half the width of 1440, and the strip goes to the left edge: 1440 -
    // 20 - 20 - 1400 = 0.
    EXPECT_EQ(G::computeX(1440, 20, -721, false), -1400);
    EXPECT_EQ(G::computeY(250, 225, 30, true), 25);
    EXPECT_EQ(G::computeX(1440, 200, -5000, true), -1220);
    EXPECT_EQ(G::computeX(1440, 200, 5000, true), 20);
}

TEST(RightToolbarGeometryTest, TheFramesTopRightCornerFollowsTheOffsets)
{
    // Open, the left side is 1440 - 20 - 200 = 1220.
    EXPECT_EQ(G::panelFrame(screen, G::defaultPosition, true), QRectF(1220, 30, 200, 818));
    EXPECT_EQ(G::panelFrame(screen, G::defaultPosition, false), QRectF(1420, 350, 20, 208));
    // A drag moves the open panel only.
    EXPECT_EQ(
        G::panelFrame(screen, G::defaultPosition, true, { -100, 20 }).topLeft(), QPointF(1120, 50));
    EXPECT_EQ(G::panelFrame(screen, G::defaultPosition, false, { -100, 20 }).topLeft(),
        QPointF(1420, 350));
}

TEST(RightToolbarGeometryTest, ADropIsKeptWithinTheScreen)
{
    struct Case {
        QPointF translation;
        QPointF stored;
    };
    // Sideways drops stop at -1220 and 20, where the panel touches an edge. The last case stays in
    // range and is the plain sum of (0, 30) and (-100, 10).
    const Case cases[] = {
        { { -5000, 0 }, { -1220, 30 } },
        { { 5000, 0 }, { 20, 30 } },
        { { 0, -5000 }, { 0, 0 } },
        { { 0, 5000 }, { 0, 90 } },
        { { -100, 10 }, { -100, 40 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::positionAfterDrop(screen, G::defaultPosition, 200, c.translation), c.stored)
            << c.translation.x() << "," << c.translation.y();
    }
}

TEST(RightToolbarGeometryTest, OnlyAPositionOnScreenIsKeptWhenThePanelOpens)
{
    // Ordered comparisons with NaN are false, so a check that only rejects values outside the
    // limits would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(G::isPositionAcceptable(screen, { 0, 30 }));
    EXPECT_TRUE(G::isPositionAcceptable(screen, { 0, 0 }));
    EXPECT_TRUE(G::isPositionAcceptable(screen, { -1300, 90 }));
    EXPECT_FALSE(G::isPositionAcceptable(screen, { 150, 30 }));
    EXPECT_FALSE(G::isPositionAcceptable(screen, { 0, -5 }));
    EXPECT_FALSE(G::isPositionAcceptable(screen, { 0, nan }));
    EXPECT_FALSE(G::isPositionAcceptable(screen, { nan, 30 }));
    EXPECT_FALSE(G::isPositionAcceptable(screen, { -1301, 30 }));
}

} // namespace
