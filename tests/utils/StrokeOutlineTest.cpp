/*
 * Checks stroke outlines by sampling instead of comparing vertices. The outlines become a filled
 * painter path, and random points around the line are tested against it, with their distance to
 * the line worked out here, apart from the stroking code. Corners, dots, degenerate input and the
 * flattening of curves are then checked directly.
 */
#include "utils/StrokeOutline.h"

#include "PathElements.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Projects p onto the line through a and b and clamps the foot to the segment. From (0, 0) to (10,
// 0), the point (13, 4) gives t = 1.3, clamped to 1, so the distance is 5, to the end point. A
// segment of no length takes t = 0 instead of dividing by zero.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    double t = length2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return distanceBetween(p, a + t * d);
}

double distanceToPolyline(QPointF p, const QPolygonF& line, bool closed)
{
    double best = line.size() == 1 ? distanceBetween(p, line[0]) : INFINITY;
    for (qsizetype i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    if (closed && line.size() > 2)
        best = std::min(best, distanceToSegment(p, line.back(), line.front()));
    return best;
}

QPainterPath filled(const std::vector<QPolygonF>& outlines)
{
    QPainterPath path;
    // Where a stroke folds over itself, the default odd-even rule would turn doubly covered parts
    // into holes; the winding rule keeps them filled.
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& outline : outlines)
        path.addPolygon(outline);
    return path;
}

// Every sampled point within half the width of the line is inside the outline, and every
// point farther than `outerReach` is outside.
void expectCovers(const QPainterPath& area, const QPolygonF& line, bool closed, double width,
    double outerReach, const char* name)
{
    std::mt19937 random(11);
    // A horizontal line has a bounding box of no height, so the margin is what gives the samples
    // room on both sides.
    const QRectF box = line.boundingRect().adjusted(-width * 6, -width * 6, width * 6, width * 6);
    std::uniform_real_distribution<double> x(box.left(), box.right());
    std::uniform_real_distribution<double> y(box.top(), box.bottom());
    int insideChecked = 0;
    for (int i = 0; i < 20000; ++i) {
        const QPointF p(x(random), y(random));
        const double d = distanceToPolyline(p, line, closed);
        // Points close to either limit are not judged, which leaves room for the flattening
        // tolerance. With width 12 and reach 6, a distance under 5.95 must be inside and one over
        // 6.05 outside.
        if (d < width / 2 - 0.05) {
            ++insideChecked;
            EXPECT_TRUE(area.contains(p))
                << name << ": (" << p.x() << ", " << p.y() << ") is " << d << " from the line";
        } else if (d > outerReach + 0.05) {
            EXPECT_FALSE(area.contains(p))
                << name << ": (" << p.x() << ", " << p.y() << ") is " << d << " from the line";
        }
    }
    // Guards against a run that passes because hardly any sample fell on the stroke.
    EXPECT_GT(insideChecked, 100) << name;
}

} // namespace

TEST(StrokeOutlineTest, RoundStrokeCoversExactlyTheLinesNeighbourhood)
{
    const std::vector<std::pair<const char*, QPolygonF>> lines {
        { "straight", QPolygonF(QList<QPointF> { { 0, 0 }, { 100, 0 } }) },
        { "gentle curve", QPolygonF(QList<QPointF> { { 0, 0 }, { 20, 2 }, { 40, 6 }, { 60, 12 }, { 80, 20 } }) },
        { "sharp zigzag", QPolygonF(QList<QPointF> { { 0, 0 }, { 10, 40 }, { 20, 0 }, { 30, 40 }, { 31, 0 } }) },
        { "u-turn", QPolygonF(QList<QPointF> { { 0, 0 }, { 50, 0 }, { 0, 1 } }) },
        { "crossing itself", QPolygonF(QList<QPointF> { { 0, 0 }, { 60, 60 }, { 60, 0 }, { 0, 60 } }) },
        { "short steps", QPolygonF(QList<QPointF> { { 0, 0 }, { 0.5, 0.2 }, { 1, 0 }, { 1.5, 0.3 }, { 30, 0 } }) },
    };
    for (const auto& [name, line] : lines) {
        const double width = 12;
        const QPolygonF outline = roundStrokeOutline(line, width, 0.05);
        expectCovers(filled({ outline }), line, false, width, width / 2, name);
    }
}

TEST(StrokeOutlineTest, MiterStrokeCoversTheRingAndItsCorners)
{
    const QPolygonF square({ { 0, 0 }, { 100, 0 }, { 100, 60 }, { 0, 60 }, { 0, 0 } });
    const double width = 10;
    const QPainterPath ring = filled({ miterStrokeOutline(square, width, 10, 0.05) });
    // A mitred right angle reaches half the width times √2 from the corner, here about 7.07, so
    // that is the outer limit instead of 5.
    expectCovers(ring, square, true, width, width / 2 * std::sqrt(2.0), "rectangle");
    // The miter fills the corner's square, and the hole stays empty.
    EXPECT_TRUE(ring.contains(QPointF(-4.9, -4.9)));
    EXPECT_FALSE(ring.contains(QPointF(50, 30)));

    // A corner sharper than the limit is bevelled: nothing reaches far out.
    const QPolygonF spike({ { 0, 0 }, { 100, 5 }, { 0, 10 } });
    const QPainterPath bevelled = filled({ miterStrokeOutline(spike, width, 2, 0.05) });
    EXPECT_FALSE(bevelled.contains(QPointF(110, 5)));
}

TEST(StrokeOutlineTest, DotsAndDegenerateInput)
{
    // Two equal points have no direction, yet give a circle of radius 4, half the width, around
    // them.
    const QPolygonF dot = roundStrokeOutline(QPolygonF(QList<QPointF> { { 5, 5 }, { 5, 5 } }), 8, 0.01);
    ASSERT_GE(dot.size(), 8);
    for (const QPointF& p : dot)
        EXPECT_NEAR(distanceBetween(p, { 5, 5 }), 4, 1e-9);
    EXPECT_TRUE(roundStrokeOutline(QPolygonF(QList<QPointF> { { 0, 0 }, { 9, 9 } }), 0, 0.1).isEmpty());
    EXPECT_TRUE(roundStrokeOutline(QPolygonF(QList<QPointF> { { 0, 0 }, { 9, 9 } }), NAN, 0.1).isEmpty());
    EXPECT_TRUE(roundStrokeOutline(QPolygonF(), 4, 0.1).isEmpty());
    EXPECT_TRUE(miterStrokeOutline(QPolygonF(QList<QPointF> { { 1, 1 } }), 4, 10, 0.1).isEmpty());
    // Points that are not finite are left out.
    const QPolygonF partly
        = roundStrokeOutline(QPolygonF(QList<QPointF> { { 0, 0 }, { NAN, 3 }, { 10, 0 } }), 2, 0.1);
    for (const QPointF& p : partly)
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(StrokeOutlineTest, FlatteningStaysWithinTheTolerance)
{
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 100, 100);
    for (const double tolerance : { 1.0, 0.1, 0.01 }) {
        const std::vector<QPolygonF> lines = flattenedSubpaths(circle, tolerance);
        ASSERT_EQ(lines.size(), 1u);
        const QPolygonF& line = lines.front();
        for (qsizetype i = 1; i < line.size(); ++i) {
            // A chord strays furthest from its arc at the middle, so the midpoints show the
            // largest error: at tolerance 0.1 they must stay at least 99.9 from the centre.
            const QPointF middle = (line[i - 1] + line[i]) / 2;
            EXPECT_GE(distanceBetween(middle, { 0, 0 }), 100 - tolerance - 1e-9);
        }
    }
    // A subpath that stays on its first point is kept as that point.
    QPainterPath lone;
    lone.moveTo(3, 4);
    lone.lineTo(3, 4);
    const std::vector<QPolygonF> point = flattenedSubpaths(lone, 0.1);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point.front(), QPolygonF({ QPointF(3, 4) }));
}
