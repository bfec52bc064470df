/*
 * Compares the paths built by the handle shapes with corners worked out by hand. Where order and
 * direction matter, elementsOf gives the path's points one by one; elsewhere toSubpathPolygons
 * splits the path into one polygon per handle, and its bounding box is enough. The coordinates
 * give exact doubles except in the 45 degree case, which needs a tolerance.
 */
#include "utils/HandleShapes.h"

#include "PathElements.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HandleShapesTest, RectangleOutlineRunsClockwiseFromTheTopLeft)
{
    // The braces hold x, y, width and height, so the right edge is 10 + 30 = 40 and the bottom 20
    // + 40 = 60.
    const auto elements = elementsOf(SmoothRectangleShape { { 10, 20, 30, 40 } }.path());
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_POINT_NEAR(elements[0].point, QPointF(10, 20), 0);
    EXPECT_POINT_NEAR(elements[1].point, QPointF(40, 20), 0);
    EXPECT_POINT_NEAR(elements[2].point, QPointF(40, 60), 0);
    EXPECT_POINT_NEAR(elements[3].point, QPointF(10, 60), 0);
}

TEST(HandleShapesTest, LineHandlesAreSquaresTurnedWithTheLine)
{
    const QPainterPath upright = LineArrowHandlesShape { { 0, 0 }, { 50, 0 }, 4, 0 }.path();
    const QRectF first = upright.toSubpathPolygons().front().boundingRect();
    EXPECT_EQ(first, QRectF(-2, -2, 4, 4));

    const auto elements = elementsOf(LineArrowHandlesShape { { 0, 0 }, { 50, 0 }, 4, 45 }.path());
    // The first square's corners lie on the axes through its centre, 2√2 away.
    const double reach = 2 * std::sqrt(2.0);
    // The top left corner (-2, -2) comes first and turns to (0, -2√2), so the turn must not change
    // the corner order.
    EXPECT_POINT_NEAR(elements[0].point, QPointF(0, -reach), 1e-12);
    EXPECT_POINT_NEAR(elements[1].point, QPointF(reach, 0), 1e-12);
    EXPECT_POINT_NEAR(elements[2].point, QPointF(0, reach), 1e-12);
    EXPECT_POINT_NEAR(elements[3].point, QPointF(-reach, 0), 1e-12);
    EXPECT_EQ(upright.toSubpathPolygons().size(), 2);
}

TEST(HandleShapesTest, RectangleHandlesSitOnTheCornersInOrder)
{
    const auto squares = RectangleHandlesShape { { 0, 0, 100, 50 }, 6 }.path().toSubpathPolygons();
    ASSERT_EQ(squares.size(), 4);
    EXPECT_EQ(squares[0].boundingRect(), QRectF(-3, -3, 6, 6));
    // Row by row, not round the outline: the top right handle is centred on x = 100 and starts at
    // 100 - 3.
    EXPECT_EQ(squares[1].boundingRect(), QRectF(97, -3, 6, 6));
    EXPECT_EQ(squares[2].boundingRect(), QRectF(-3, 47, 6, 6));
    EXPECT_EQ(squares[3].boundingRect(), QRectF(97, 47, 6, 6));

    // An empty rectangle keeps four separate handles, stacked on one point.
    const auto coincident = RectangleHandlesShape { { 5, 5, 0, 0 }, 2 }.path().toSubpathPolygons();
    ASSERT_EQ(coincident.size(), 4);
    for (const QPolygonF& square : coincident)
        EXPECT_EQ(square.boundingRect(), QRectF(4, 4, 2, 2));
}

TEST(HandleShapesTest, AllHandlesAreCornersThenMidpoints)
{
    const AllHandlesShape shape { { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } },
        { { 5, 0 }, { 10, 5 }, { 5, 10 }, { 0, 5 } }, 2, 0 };
    const auto squares = shape.path().toSubpathPolygons();
    ASSERT_EQ(squares.size(), 8);
    EXPECT_EQ(squares[0].boundingRect().center(), QPointF(0, 0));
    EXPECT_EQ(squares[4].boundingRect().center(), QPointF(5, 0));
    EXPECT_EQ(squares[7].boundingRect().center(), QPointF(0, 5));
}
