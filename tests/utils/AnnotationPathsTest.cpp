/*
 * Checks the painter paths of pen strokes, lines, arrows and ellipses by reading back their
 * elements and vertices. Pen strokes are sampled at 16 steps for each span between neighbouring
 * points, and several tests rely on that layout to find a given point among the vertices. The
 * element counts follow Qt's storage: a move or a line is one element, a cubic curve three.
 */
#include "utils/AnnotationPaths.h"

#include "PathElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Projects the point on each segment and clamps the parameter to 0..1, so that beyond an end the
// distance is taken to that end. A repeated vertex has length 0 and uses its start, which avoids
// dividing by zero. With fewer than two vertices the result is infinite, so an upper limit on it
// fails.
double distanceToPolyline(QPointF point, const std::vector<QPointF>& polyline)
{
    double best = INFINITY;
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const QPointF a = polyline[i - 1];
        const QPointF d = polyline[i] - a;
        const double length2 = d.x() * d.x() + d.y() * d.y();
        double t = length2 > 0 ? ((point - a).x() * d.x() + (point - a).y() * d.y()) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, distanceBetween(point, a + t * d));
    }
    return best;
}

// Five points make four spans, so the full curve has 1 + 16 × 4 = 65 vertices. The zigzag keeps
// the curve from being straight, which the thinning test needs.
const std::vector<QPointF> kWave { { 0, 0 }, { 30, 40 }, { 60, -10 }, { 90, 35 }, { 95, 0 } };

} // namespace

TEST(AnnotationPathsTest, PenStrokeNeedsTwoPoints)
{
    EXPECT_TRUE(smoothPath({}).isEmpty());
    EXPECT_TRUE(smoothPath({ { 5, 5 } }).isEmpty());
}

TEST(AnnotationPathsTest, PenStrokeOfTwoPointsIsTheirSegmentInSixteenSteps)
{
    const QPainterPath path = smoothPath({ { 10, 20 }, { 50, 40 } });
    const std::vector<QPointF> vertices = verticesOf(path);
    // One starting vertex and 16 steps. The assertion also guarantees that back() below has an
    // element to return.
    ASSERT_EQ(vertices.size(), 17u);
    for (const QPointF& vertex : vertices) {
        // On the segment: (x − 10) / 40 = (y − 20) / 20.
        EXPECT_NEAR((vertex.x() - 10) / 40, (vertex.y() - 20) / 20, 1e-12);
    }
    EXPECT_POINT_NEAR(vertices.back(), QPointF(50, 40), 1e-12);
}

TEST(AnnotationPathsTest, PenStrokePassesThroughEveryPoint)
{
    const std::vector<QPointF> vertices = verticesOf(smoothPath(kWave));
    ASSERT_EQ(vertices.size(), 1 + 16 * (kWave.size() - 1));
    for (std::size_t i = 0; i < kWave.size(); ++i) {
        SCOPED_TRACE(i);
        // Neighbouring spans share their joint, so point i sits at vertex 16 × i; the last, i = 4,
        // is vertex 64 of 65.
        EXPECT_POINT_NEAR(vertices[16 * i], kWave[i], 1e-12);
    }
}

TEST(AnnotationPathsTest, PenStrokeAtALevelOfDetailKeepsSomeOfTheVerticesWithinTheTolerance)
{
    const std::vector<QPointF> full = verticesOf(smoothPath(kWave));
    // A tolerance of 0 means no thinning at all.
    EXPECT_EQ(verticesOf(smoothPath(kWave, 0)), full);
    for (const double tolerance : { 0.05, 0.5, 2.0 }) {
        const std::vector<QPointF> coarse = verticesOf(smoothPath(kWave, tolerance));
        EXPECT_LE(coarse.size(), full.size());
        // The joints between spans survive any thinning tried here, so the count does not fall
        // below the number of points.
        EXPECT_GE(coarse.size(), kWave.size());
        for (const QPointF& vertex : coarse) {
            const bool isFullVertex = std::any_of(full.begin(), full.end(),
                [&](const QPointF& f) { return distanceBetween(f, vertex) < 1e-9; });
            EXPECT_TRUE(isFullVertex) << "tolerance " << tolerance;
        }
        // The opposite direction of the check: a dropped vertex may lie at most the tolerance away
        // from the thinned line. The added 1e-9 absorbs arithmetic error.
        for (const QPointF& vertex : full)
            EXPECT_LE(distanceToPolyline(vertex, coarse), tolerance + 1e-9);
    }
    // Far from the curve every span is one straight segment.
    EXPECT_EQ(verticesOf(smoothPath(kWave, 1000)).size(), kWave.size());
}

TEST(AnnotationPathsTest, PenBoundsHoldTheCurveFromASpanOn)
{
    const QRectF all = smoothPathBounds(kWave);
    // The second argument is the span to start from. Span 3 runs from point 3 to point 4, so its
    // vertices begin at 16 × 3 = 48.
    const QRectF tail = smoothPathBounds(kWave, 3);
    for (const QPointF& vertex : verticesOf(smoothPath(kWave)))
        EXPECT_TRUE(all.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(vertex));
    const std::vector<QPointF> vertices = verticesOf(smoothPath(kWave));
    for (std::size_t i = 16 * 3; i < vertices.size(); ++i)
        EXPECT_TRUE(tail.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(vertices[i]));
    EXPECT_LT(tail.width(), all.width());
    // Four spans are numbered 0 to 3, so starting at 4 leaves nothing to bound.
    EXPECT_TRUE(smoothPathBounds(kWave, 4).isNull());
    EXPECT_TRUE(smoothPathBounds({ { 1, 1 } }).isNull());
}

TEST(AnnotationPathsTest, LineRunsFromFirstToLastPoint)
{
    EXPECT_TRUE(straightLinePath({}).isEmpty());
    const auto single = elementsOf(straightLinePath({ { 4, 5 } }));
    // Only a lower limit, so the path may be a lone move or a move with a line of no length; both
    // ends must be the point either way.
    ASSERT_GE(single.size(), 1u);
    EXPECT_POINT_NEAR(single.front().point, QPointF(4, 5), 0);
    EXPECT_POINT_NEAR(single.back().point, QPointF(4, 5), 0);
    const auto line = elementsOf(straightLinePath({ { 0, 0 }, { 7, 7 }, { 10, 2 } }));
    // A move and one line: the middle point (7, 7) leaves no trace.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_POINT_NEAR(line[1].point, QPointF(10, 2), 0);
}

TEST(AnnotationPathsTest, ArrowHeadsNeedAnExtentBeyondTheThickness)
{
    // The shaft is about 3.16 long, which is below thickness 4 and above thickness 2, so the same
    // points give an arrow without a head and one with it.
    const std::vector<QPointF> shortArrow { { 0, 0 }, { 3, 1 } };
    EXPECT_EQ(elementsOf(arrowPath(shortArrow, 4)).size(), 2u) << "a bare shaft";
    EXPECT_FALSE(arrowHeadEnds(shortArrow.front(), shortArrow.back(), 4));

    const auto elements = elementsOf(arrowPath(shortArrow, 2));
    // Three pairs of a move and a line: the shaft at 0 and 1, then the two head strokes at 2 to 5.
    ASSERT_EQ(elements.size(), 6u);
    const QPointF end(3, 1);
    const double angle = std::atan2(1, 3);
    const double spread = std::numbers::pi / 6;
    // The −30° stroke first, then +30°, each 2 × thickness long, both from the tip.
    EXPECT_POINT_NEAR(elements[2].point, end, 0);
    EXPECT_POINT_NEAR(elements[3].point,
        end - 4 * QPointF(std::cos(angle - spread), std::sin(angle - spread)), 1e-12);
    EXPECT_POINT_NEAR(elements[4].point, end, 0);
    EXPECT_POINT_NEAR(elements[5].point,
        end - 4 * QPointF(std::cos(angle + spread), std::sin(angle + spread)), 1e-12);
    EXPECT_NEAR(distanceBetween(elements[3].point, end), 4, 1e-12);
    EXPECT_NEAR(distanceBetween(elements[5].point, end), 4, 1e-12);
}

TEST(AnnotationPathsTest, EllipseNeedsFourPoints)
{
    EXPECT_TRUE(bezierEllipsePath({ { 0, 0 }, { 1, 0 }, { 1, 1 } }).isEmpty());
}

TEST(AnnotationPathsTest, EllipseOfASquareIsItsInscribedCircle)
{
    const QPainterPath path = bezierEllipsePath({ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } });
    const auto elements = elementsOf(path);
    ASSERT_EQ(elements.size(), 13u); // a move and four cubic arcs
    EXPECT_POINT_NEAR(elements.front().point, QPointF(100, 50), 1e-12);
    EXPECT_POINT_NEAR(elements.back().point, QPointF(100, 50), 1e-12);
    EXPECT_POINT_NEAR(elements[3].point, QPointF(50, 100), 1e-12);
    // Cubic arcs can only approximate a circle, so the samples may stray from the radius of 50 by
    // 0.02.
    for (int i = 0; i <= 100; ++i) {
        const QPointF p = path.pointAtPercent(i / 100.0);
        EXPECT_NEAR(distanceBetween(p, { 50, 50 }), 50, 0.02);
    }
}

TEST(AnnotationPathsTest, EllipseFollowsATurnedBox)
{
    // A 100 × 40 box turned by 30° about (0, 0): the axes lie along its sides.
    const double c = std::cos(std::numbers::pi / 6);
    const double s = std::sin(std::numbers::pi / 6);
    // u and v are the long and the short side as vectors at a right angle, so half of each, added
    // to the centre, gives the middle of a side.
    const QPointF u(100 * c, 100 * s);
    const QPointF v(-40 * s, 40 * c);
    const QPainterPath path = bezierEllipsePath({ { 0, 0 }, u, u + v, v });
    const QPointF center = (u + v) / 2;
    const auto elements = elementsOf(path);
    // The path starts in the middle of the side between the second and third corner. Each arc adds
    // three elements, the last being its end, so the quarter points are at 3, 6 and 9.
    EXPECT_POINT_NEAR(elements.front().point, center + u / 2, 1e-9);
    EXPECT_POINT_NEAR(elements[3].point, center + v / 2, 1e-9);
    EXPECT_POINT_NEAR(elements[6].point, center - u / 2, 1e-9);
    EXPECT_POINT_NEAR(elements[9].point, center - v / 2, 1e-9);
}
