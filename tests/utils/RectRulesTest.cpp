/*
 * Fixes the rectangle rules where they differ from Qt's own: empty rectangles still take part in
 * unions and intersections, and negative sizes are turned into positive ones first.
 */
#include "utils/RectRules.h"

#include <gtest/gtest.h>

TEST(RectRulesTest, UnionWithAZeroSizeRectangleTakesInItsOrigin)
{
    const QRectF box(0, 0, 10, 10);
    const QRectF dot(200, 300, 0, 0);
    EXPECT_EQ(RectRules::united(box, dot), QRectF(0, 0, 200, 300));
    EXPECT_EQ(RectRules::united(dot, box), QRectF(0, 0, 200, 300));
    // Qt's own union drops the dot; the geometry relies on keeping it.
    EXPECT_EQ(box.united(dot), box);
}

TEST(RectRulesTest, UnionStandardisesNegativeSizes)
{
    // The first rectangle covers 0 to 10 both ways once its sizes are made positive, and the
    // second ends at 25.
    EXPECT_EQ(
        RectRules::united(QRectF(10, 10, -10, -10), QRectF(20, 20, 5, 5)), QRectF(0, 0, 25, 25));
}

TEST(RectRulesTest, ContainmentIsHalfOpen)
{
    const QRectF box(0, 0, 100, 20);
    EXPECT_TRUE(RectRules::contains(box, { 0, 0 }));
    EXPECT_TRUE(RectRules::contains(box, { 99.99, 19.99 }));
    EXPECT_FALSE(RectRules::contains(box, { 100, 10 }));
    EXPECT_FALSE(RectRules::contains(box, { 50, 20 }));
    // With no width, the left edge that counts as inside is also the right edge that does not.
    EXPECT_FALSE(RectRules::contains(QRectF(5, 5, 0, 0), { 5, 5 }));
    EXPECT_TRUE(RectRules::contains(QRectF(100, 20, -100, -20), { 0, 0 }));
}

TEST(RectRulesTest, ZeroWidthRectangleInsideAnotherIntersectsIt)
{
    const QRectF box(0, 0, 100, 100);
    const QRectF sliver(50, 10, 0, 30);
    // The assertion guards the dereference below, which needs an intersection to exist.
    ASSERT_TRUE(RectRules::intersects(box, sliver));
    EXPECT_EQ(*RectRules::intersection(box, sliver), sliver);
    EXPECT_FALSE(box.intersects(sliver)); // Qt's rule differs
}

TEST(RectRulesTest, IntersectionOfApartAndTouchingRectangles)
{
    const QRectF box(0, 0, 10, 10);
    EXPECT_FALSE(RectRules::intersects(box, QRectF(10.01, 0, 5, 5)));
    EXPECT_FALSE(RectRules::intersection(box, QRectF(0, 20, 5, 5)).has_value());
    // Sharing an edge counts as touching: a zero-width overlap.
    EXPECT_EQ(*RectRules::intersection(box, QRectF(10, 2, 5, 5)), QRectF(10, 2, 0, 5));
    // An overlap with area: both rectangles cover 5 to 10 in each direction.
    EXPECT_EQ(*RectRules::intersection(box, QRectF(5, 5, 10, 10)), QRectF(5, 5, 5, 5));
}

TEST(RectRulesTest, CornersRunClockwiseFromTopLeft)
{
    // The negative sizes make this the box from (0, 0) to (100, 50), so index 0 is its true top
    // left, not the given origin.
    const auto corners = RectRules::corners(QRectF(100, 50, -100, -50));
    EXPECT_EQ(corners[0], QPointF(0, 0));
    EXPECT_EQ(corners[1], QPointF(100, 0));
    EXPECT_EQ(corners[2], QPointF(100, 50));
    EXPECT_EQ(corners[3], QPointF(0, 50));
}
