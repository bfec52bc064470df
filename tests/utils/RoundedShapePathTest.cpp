/*
 * Checks how corner radii are settled and what paths are built from them. roundedCornerRadii gives
 * four radii, or none when the four corners are full and the shape becomes an ellipse;
 * createRoundedPath draws from the same points and radii. The paths are read back element by
 * element, so the tests fix the starting point and the number of segments as well as the outline.
 */
#include "utils/RoundedShapePath.h"

#include "PathElements.h"
#include "utils/GeometryMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// P0 … P3 of a square of side 100: every corner's limit is 62.5, and 112.5 makes it full.
const std::vector<QPointF> kSquare { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };

// Radii follow the order of the points. An empty entry in requested leaves that corner to the
// uniform radius.
struct RadiiCase {
    const char* name;
    std::vector<QPointF> points;
    double uniform;
    RequestedCornerRadii requested;
    std::array<double, 4> expected;
};

} // namespace

TEST(RoundedShapePathTest, RadiiAreClampedEnlargedAndFittedEdgeByEdge)
{
    // Edges are fitted in turn, each starting from what the last one left. Uniform 70 is first
    // clamped to 62.5. Edge 0-1 then scales 62.5 and 62.5 to 50 and 50, edge 1-2 scales 50 and
    // 62.5 to 44.44 and 55.56, edge 2-3 gives 47.06 and 52.94, and edge 3-0 gives 51.43 and 48.57.
    // Another order would give other radii. A lone full corner starts at 125: beside 10 it drops
    // to 92.59, then to 90.25 on the last edge.
    const std::vector<RadiiCase> cases {
        { "uniform 5", kSquare, 5, {}, { 5, 5, 5, 5 } },
        { "uniform 70, clamped then fitted in order", kSquare, 70, {},
            { 48.57, 44.44, 47.06, 51.43 } },
        { "one full corner sweeps twice its limit", kSquare, 10, { 200, {}, {}, {} },
            { 90.25, 7.41, 10, 9.75 } },
        { "two full neighbours are not enlarged", kSquare, 10, { 200, {}, {}, 200 },
            { 50, 10, 10, 50 } },
        { "two full opposites are not enlarged", kSquare, 10, { 200, {}, 200, {} },
            { 62.5, 10, 62.5, 10 } },
        { "a wide box fits its full corner to the short edge",
            { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } }, 0, { 150, {}, {}, {} },
            { 100, 0, 0, 0 } },
        { "a radius that is not a number is sharp", kSquare, NAN, {}, { 0, 0, 0, 0 } },
    };
    for (const RadiiCase& c : cases) {
        const auto radii = roundedCornerRadii(c.points, c.uniform, c.requested);
        // Stops before the dereference if no radii came back.
        ASSERT_TRUE(radii) << c.name;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR((*radii)[i], c.expected[i], 0.005) << c.name << ", corner " << i;
    }
}

TEST(RoundedShapePathTest, PathStartsAfterTheFirstCornersRadius)
{
    const auto elements = elementsOf(createRoundedPath(kSquare, 70, {}));
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().type, QPainterPath::MoveToElement);
    // The start lies on the top edge at the fitted radius of corner 0, not at the 70 asked for.
    EXPECT_NEAR(elements.front().point.x(), 48.57, 0.005);
    EXPECT_NEAR(elements.front().point.y(), 0, 1e-12);
    // Four corners, each a line and a cubic arc, and the closing line.
    int curves = 0;
    // A cubic has one CurveTo element and two data elements, so counting the first kind counts
    // arcs.
    for (const PathElement& e : elements)
        curves += e.type == QPainterPath::CurveToElement ? 1 : 0;
    EXPECT_EQ(curves, 4);
}

TEST(RoundedShapePathTest, FourFullCornersMakeTheEllipseOfTheBoundingBox)
{
    // No radii is the sign for the ellipse, which createRoundedPath then draws.
    EXPECT_FALSE(roundedCornerRadii(kSquare, 112.5, {}));
    const QPainterPath circle = createRoundedPath(kSquare, 112.5, {});
    // The tolerance leaves room for cubics only approximating a circle: at radius 50 the usual
    // four arcs stray by about 0.014.
    for (int i = 0; i <= 40; ++i)
        EXPECT_NEAR(distanceBetween(circle.pointAtPercent(i / 40.0), { 50, 50 }), 50, 0.02);

    // A turned box gives the upright ellipse of its corners' box, not a turned one.
    std::vector<QPointF> turned;
    // Turned by 30 degrees, the square's corners span a box of about 136.6 each way, and the
    // ellipse has to fill that box.
    for (const QPointF& p : kSquare)
        turned.push_back(rotatedPoint(p, { 50, 50 }, 30));
    const QRectF box = calculateBoundingBox(turned);
    const QPainterPath ellipse = createRoundedPath(turned, 500, {});
    EXPECT_NEAR(ellipse.boundingRect().width(), box.width(), 0.01);
    EXPECT_NEAR(ellipse.boundingRect().height(), box.height(), 0.01);
    EXPECT_POINT_NEAR(
        elementsOf(ellipse).front().point, QPointF(box.right(), box.center().y()), 1e-9);
}

TEST(RoundedShapePathTest, SmallOrNegativeRadiiGiveSharpCorners)
{
    for (const double radius : { 0.01, 0.0, -3.0 }) {
        SCOPED_TRACE(radius);
        const auto elements = elementsOf(createRoundedPath(kSquare, radius, {}));
        // A radius of 0.01 still counts as none, so no arc elements may appear.
        ASSERT_EQ(elements.size(), 5u); // a move, and lines to the corners and back
        EXPECT_POINT_NEAR(elements[0].point, kSquare[0], 0);
        EXPECT_POINT_NEAR(elements[1].point, kSquare[1], 0);
        EXPECT_POINT_NEAR(elements[3].point, kSquare[3], 0);
    }
}

TEST(RoundedShapePathTest, FewerThanFourPointsMakeAClosedPolygon)
{
    EXPECT_TRUE(createRoundedPath({}, 5, {}).isEmpty());
    const QPainterPath triangle = createRoundedPath({ { 0, 0 }, { 10, 0 }, { 5, 8 } }, 5, {});
    const auto elements = elementsOf(triangle);
    // A move, two lines and the line back to the start; the radius of 5 is not applied to a
    // triangle.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_POINT_NEAR(elements.back().point, QPointF(0, 0), 0);
}

TEST(RoundedShapePathTest, PerCornerRadiiComeFromTheNamedCorners)
{
    Annotation annotation;
    annotation.topLeftRadius = 1;
    annotation.topRightRadius = 2;
    annotation.bottomRightRadius = 3;
    annotation.bottomLeftRadius = 4;
    // The order is top left, top right, bottom right, bottom left, the same as that of the
    // square's points, so index i belongs to point i.
    const RequestedCornerRadii radii = requestedCornerRadii(annotation);
    EXPECT_EQ(radii[0], 1);
    EXPECT_EQ(radii[1], 2);
    EXPECT_EQ(radii[2], 3);
    EXPECT_EQ(radii[3], 4);
}

TEST(RoundedShapePathTest, EllipseInARectangleStartsOnTheRightAndIsNotClosed)
{
    const auto elements = elementsOf(createEllipsePath({ 10, 20, 80, 40 }));
    // One move and four cubics of three elements each. Indexes 3, 6, 9 and 12 are the ends of the
    // quarters: top, left, bottom and right again. A closing line would be a fourteenth element.
    ASSERT_EQ(elements.size(), 13u);
    EXPECT_POINT_NEAR(elements[0].point, QPointF(90, 40), 0);
    EXPECT_POINT_NEAR(elements[3].point, QPointF(50, 20), 0);
    EXPECT_POINT_NEAR(elements[6].point, QPointF(10, 40), 0);
    EXPECT_POINT_NEAR(elements[9].point, QPointF(50, 60), 0);
    EXPECT_POINT_NEAR(elements[12].point, QPointF(90, 40), 0);
}

TEST(RoundedShapePathTest, BoundingBoxAndUnturnedDimensions)
{
    EXPECT_EQ(calculateBoundingBox({}), QRectF());
    EXPECT_EQ(calculateBoundingBox({ { 3, 9 }, { -1, 4 }, { 5, 6 } }), QRectF(-1, 4, 6, 5));

    const std::vector<QPointF> wide { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } };
    // Turned by 90 degrees about its centre, the box spans 100 by 200, so the original size needs
    // the two exchanged.
    std::vector<QPointF> quarter;
    for (const QPointF& p : wide)
        quarter.push_back(rotatedPoint(p, { 100, 50 }, 90));
    const QSizeF atQuarter = calculateOriginalDimensions(quarter, 90);
    EXPECT_NEAR(atQuarter.width(), 200, 1e-9) << "90° exchanges the box's sides";
    EXPECT_NEAR(atQuarter.height(), 100, 1e-9);
    const QSizeF atHalf = calculateOriginalDimensions(wide, 180);
    EXPECT_EQ(atHalf, QSizeF(200, 100));
    // At 30 degrees the corners span about 223.2 by 186.6, so the box's sides alone do not give
    // the original 200 by 100.
    std::vector<QPointF> slanted;
    for (const QPointF& p : wide)
        slanted.push_back(rotatedPoint(p, { 100, 50 }, 30));
    const QSizeF atSlant = calculateOriginalDimensions(slanted, 30);
    EXPECT_NEAR(atSlant.width(), 200, 1e-9);
    EXPECT_NEAR(atSlant.height(), 100, 1e-9);
    // A single point has no sides to measure and gives a zero size.
    EXPECT_EQ(calculateOriginalDimensions({ { 0, 0 } }, 0), QSizeF(0, 0));
}
