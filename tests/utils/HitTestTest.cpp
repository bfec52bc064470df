/*
 * Pins down which points count as being on an annotation, mostly with one point at the tolerance
 * and another 0.01 beyond it. Such rows go through expectHits, which asks isPointOnAnnotation
 * about each. The geometry is also tested by itself: distance to a segment, the even-odd rule for
 * polygons, and the samples and inside of EllipseOutline. The last test covers
 * topmostAnnotationAt, which applies the same hit rules to a whole board and picks by order.
 */
#include "utils/HitTest.h"

#include "TestAnnotations.h"
#include "utils/EllipseOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One row of a table. Names repeat between rows, so a failure is told apart by its point.
struct HitCase {
    const char* name;
    Annotation annotation;
    QPointF point;
    bool expected;
};

void expectHits(const std::vector<HitCase>& cases)
{
    // EXPECT rather than ASSERT lets the remaining rows run after one has failed.
    for (const HitCase& c : cases) {
        EXPECT_EQ(isPointOnAnnotation(c.point, c.annotation), c.expected)
            << c.name << " at (" << c.point.x() << ", " << c.point.y() << ")";
    }
}

// Works on its own copy, so a table can hold the filled and the unfilled form of one annotation
// side by side.
Annotation filled(Annotation annotation)
{
    annotation.filled = true;
    return annotation;
}

} // namespace

// Tolerances are half the stroke, but at least 4 (paths), 2 (rectangle edges) or 1 (circle
// outlines) canvas points, at any zoom.

TEST(HitTestTest, PathsWithinTheirTolerance)
{
    // Half of 2 is 1, so the minimum of 4 applies here; half of 12 is 6 and takes over for the
    // thick one.
    const Annotation thin = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } }, 2);
    const Annotation thick = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } }, 12);
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 0 } }, 2);
    // Past an end, the distance is taken to the end point itself: (104, 0) is 4 away from (100, 0)
    // and still hits.
    expectHits({
        { "thin", thin, { 50, 4 }, true },
        { "thin", thin, { 50, 4.01 }, false },
        { "thin, past the end", thin, { 104, 0 }, true },
        { "thin, past the end", thin, { 104.01, 0 }, false },
        { "thick", thick, { 50, 6 }, true },
        { "thick", thick, { 50, 6.01 }, false },
        { "thick", thick, { 50, -6 }, true },
        { "thick", thick, { 50, -6.01 }, false },
        { "line", line, { 50, -4 }, true },
        { "line", line, { 50, -4.01 }, false },
    });
}

TEST(HitTestTest, PathsAreOpenAndNeedTwoPoints)
{
    // Marked as filled and ending where it starts, yet its middle is 50 from every side and
    // misses: a pen path has no inside.
    const Annotation loop = filled(makeAnnotation(
        AnnotationType::pen, { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } }, 2));
    const Annotation single = makeAnnotation(AnnotationType::pen, { { 0, 0 } }, 2);
    // A closing segment would run down x = 0 straight through (0, 50); the segments that exist
    // come no nearer than 50.
    const Annotation open = makeAnnotation(
        AnnotationType::pen, { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, 2);
    expectHits({
        { "inside a closed loop", loop, { 50, 50 }, false },
        { "single point", single, { 0, 0 }, false },
        { "no closing segment", open, { 0, 50 }, false },
    });
}

TEST(HitTestTest, ArrowHeadStrokes)
{
    // Head strokes from (100, 0) to about (65.36, ∓20), tolerance 10.
    const Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 100, 0 } }, 20);
    // The plain line has the same shaft and tolerance, so a point that hits only the arrow must
    // have hit its head.
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 0 } }, 20);
    // 25 from the shaft, 6.65 from the second head stroke.
    EXPECT_TRUE(isPointOnAnnotation({ 70, 25 }, arrow));
    EXPECT_FALSE(isPointOnAnnotation({ 70, 25 }, line));
    EXPECT_TRUE(isPointOnArrowHead({ 65.36, -20 }, arrow));

    // A thin arrow's head reaches 4 points: measured across the first head stroke.
    const Annotation thin = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 100, 0 } }, 2);
    const double angle = std::numbers::pi / 6;
    // Head strokes are twice the thickness long, here 4, so 2 back from the tip is the middle of
    // one. Measuring from the middle keeps the nearest point inside the stroke: 4 across is then a
    // distance of 4, while the tip is √20, about 4.47, away.
    const QPointF wingMiddle = QPointF(100, 0) - 2.0 * QPointF(std::cos(angle), std::sin(angle));
    const QPointF across(std::sin(angle), -std::cos(angle)); // unit normal, away from the shaft
    // The tiny step inward leaves room for the rounding in the sine and cosine.
    EXPECT_TRUE(isPointOnArrowHead(wingMiddle + (4 - 1e-6) * across, thin));
    EXPECT_FALSE(isPointOnArrowHead(wingMiddle + 4.01 * across, thin));
}

TEST(HitTestTest, ShortArrowHasNoHeadStrokes)
{
    // Its ends differ by no more than its thickness in x and y.
    const Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 10, 5 } }, 20);
    const double angle = std::atan2(5, 10);
    // Where a head stroke of 40 would end if this arrow had one: about (-12, -28.4). That is some
    // 31 from the shaft, far outside the tolerance of 10, so only a head stroke could make it a
    // hit.
    const QPointF wing = QPointF(10, 5)
        - 40
            * QPointF(
                std::cos(angle + std::numbers::pi / 6), std::sin(angle + std::numbers::pi / 6));
    EXPECT_FALSE(isPointOnArrowHead(wing, arrow));
    EXPECT_FALSE(isPointOnAnnotation(wing, arrow));
    // The shaft is still tested when the head is left out; this is its middle.
    EXPECT_TRUE(isPointOnAnnotation({ 5, 2.5 }, arrow));
}

TEST(HitTestTest, RectangleEdgesAndInside)
{
    // The default corners span (0, 0) to (100, 50). Half the stroke is 1 here and 0.25 for the
    // hairline, so both are raised to 2, while the thick one gets 5.
    const Annotation thin = makeAnnotation(AnnotationType::rectangle, boxCorners(), 2);
    const Annotation thick = makeAnnotation(AnnotationType::rectangle, boxCorners(), 10);
    const Annotation hairline = makeAnnotation(AnnotationType::rectangle, boxCorners(), 0.5);
    const Annotation snip = makeAnnotation(AnnotationType::snip, boxCorners(), 2);
    // Unlike a pen path, a rectangle has an edge from its last corner back to the first, tested at
    // x = -2. A snip follows the same rules as a rectangle, including the fill.
    expectHits({
        { "thin", thin, { 50, 2 }, true },
        { "thin", thin, { 50, 2.01 }, false },
        { "thin", thin, { 50, 2.5 }, false },
        { "thin, closing edge", thin, { -2, 25 }, true },
        { "thin, closing edge", thin, { -2.01, 25 }, false },
        { "thick", thick, { 50, 5 }, true },
        { "thick", thick, { 50, 5.01 }, false },
        { "thick", thick, { 50, 55 }, true },
        { "thick", thick, { 50, 55.01 }, false },
        { "hairline", hairline, { 50, 2 }, true },
        { "hairline", hairline, { 50, 2.01 }, false },
        { "inside, not filled", thin, { 50, 25 }, false },
        { "inside, filled", filled(thin), { 50, 25 }, true },
        { "snip", snip, { 50, 2 }, true },
        { "snip", snip, { 50, 2.01 }, false },
        { "snip inside, filled", filled(snip), { 50, 25 }, true },
    });
}

TEST(HitTestTest, ShapesOfFewerThanFourPointsAreNeverHit)
{
    for (const AnnotationType type :
        { AnnotationType::rectangle, AnnotationType::snip, AnnotationType::circle }) {
        // (0, 0) is a corner and (60, 10) lies inside this triangle, so either would hit if three
        // points were enough.
        const Annotation shape
            = filled(makeAnnotation(type, { { 0, 0 }, { 100, 0 }, { 100, 50 } }, 2));
        EXPECT_FALSE(isPointOnAnnotation({ 0, 0 }, shape)) << rawValue(type).toStdString();
        EXPECT_FALSE(isPointOnAnnotation({ 60, 10 }, shape)) << rawValue(type).toStdString();
    }
}

TEST(HitTestTest, CircleOutlineSamplesAndInside)
{
    const Annotation circle = makeAnnotation(AnnotationType::circle, boxCorners(), 2);
    const Annotation hairline = makeAnnotation(AnnotationType::circle, boxCorners(), 0.5);
    // R is (100, 25) and T is (50, 0). The point (2, 2) is inside the box but outside the ellipse,
    // so the fill has to follow the curve and not the corners.
    expectHits({
        { "0.5 from the sample R", circle, { 100, 25.5 }, true },
        { "1 from the sample R", circle, { 101, 25 }, true },
        { "just past 1", circle, { 101.01, 25 }, false },
        { "1.5 from R", circle, { 101.5, 25 }, false },
        { "on the sample T", circle, { 50, 0 }, true },
        { "hairline", hairline, { 101, 25 }, true },
        { "hairline", hairline, { 101.01, 25 }, false },
        { "centre, not filled", circle, { 50, 25 }, false },
        { "centre, filled", filled(circle), { 50, 25 }, true },
        { "corner, filled", filled(circle), { 2, 2 }, false },
    });
}

TEST(HitTestTest, CircleOutlineIsMatchedAgainstSamplesNotTheCurve)
{
    const Annotation circle = makeAnnotation(AnnotationType::circle, boxCorners(200, 200), 2);
    const EllipseOutline outline(
        { QPointF(0, 0), QPointF(200, 0), QPointF(200, 200), QPointF(0, 200) });
    // Samples are 1/32 of a segment apart, so 1/64 is midway between the first two. On a circle
    // 200 across that leaves the point about 2.57 from both, beyond the tolerance of 1, although
    // it lies on the curve.
    const QPointF between = outline.segments()[0].pointAt(1.0 / 64);
    EXPECT_NEAR(between.x(), 199.967, 0.001);
    EXPECT_NEAR(between.y(), 102.581, 0.001);
    EXPECT_NEAR(outline.distanceToNearestSample(between), 2.57, 0.01);
    EXPECT_FALSE(isPointOnAnnotation(between, circle));
}

TEST(HitTestTest, TextInsideItsTurnedBox)
{
    // Turned by 90 degrees about its centre (50, 10), the box covers x from 40 to 60 and y from
    // -40 to 60. That takes in (50, 50) and leaves out (90, 10), which is inside only when
    // unturned.
    Annotation text = makeText("Hi", { 0, 0 }, QRectF(0, 0, 100, 20), 90);
    Annotation flat = makeText("Hi", { 0, 0 }, QRectF(0, 0, 100, 20));
    // The minimum edges belong to the box and the maximum ones do not.
    expectHits({
        { "turned", text, { 50, 50 }, true },
        { "turned", text, { 90, 10 }, false },
        { "on the maximum x edge", flat, { 100, 10 }, false },
        { "inside", flat, { 99.99, 10 }, true },
        { "on the minimum corner", flat, { 0, 0 }, true },
    });
}

TEST(HitTestTest, ToolsAreNeverHit)
{
    for (const AnnotationType type :
        { AnnotationType::move, AnnotationType::eraser, AnnotationType::hand }) {
        // Filled, thick and with bounds round both points, so only the type can be the reason for
        // a miss.
        Annotation tool = filled(makeAnnotation(type, boxCorners(), 40));
        tool.bounds = QRectF(0, 0, 100, 50);
        EXPECT_FALSE(isPointOnAnnotation({ 0, 0 }, tool));
        EXPECT_FALSE(isPointOnAnnotation({ 50, 25 }, tool));
    }
}

TEST(HitTestTest, DistanceToLineSegment)
{
    // A segment of no length has no direction to project on; the distance is then to its single
    // point, here 3-4-5.
    EXPECT_DOUBLE_EQ(distanceToLineSegment({ 3, 4 }, { 0, 0 }, { 0, 0 }), 5);
    // The foot of the perpendicular would fall at x = -3, so the nearest point is held at the
    // start; the next line does the same at the far end.
    EXPECT_DOUBLE_EQ(distanceToLineSegment({ -3, 4 }, { 0, 0 }, { 10, 0 }), 5);
    EXPECT_DOUBLE_EQ(distanceToLineSegment({ 13, 4 }, { 0, 0 }, { 10, 0 }), 5);
    EXPECT_DOUBLE_EQ(distanceToLineSegment({ 5, 4 }, { 0, 0 }, { 10, 0 }), 4);
}

TEST(HitTestTest, PolygonUsesTheEvenOddRule)
{
    const std::vector<QPointF> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_TRUE(isPointInPolygon({ 5, 5 }, square));
    EXPECT_FALSE(isPointInPolygon({ 15, 5 }, square));
    EXPECT_FALSE(isPointInPolygon({ 5, 5 }, { { 0, 0 }, { 10, 0 } }));
    // The square gone round twice: every ray crosses it twice, so nothing is inside.
    std::vector<QPointF> twice = square;
    twice.insert(twice.end(), square.begin(), square.end());
    EXPECT_FALSE(isPointInPolygon({ 5, 5 }, twice));
}

TEST(HitTestTest, EllipseOutlineHas132SamplesStartingOnTheRight)
{
    const EllipseOutline outline(
        { QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50) });
    // Four segments of 33 samples each, both ends included. Joints therefore appear twice, as with
    // 32 and 33, and the last sample repeats the first.
    const auto samples = outline.samples();
    ASSERT_EQ(samples.size(), 132u);
    EXPECT_EQ(samples[0], QPointF(100, 25));
    EXPECT_EQ(samples[32], QPointF(50, 50));
    EXPECT_EQ(samples[33], QPointF(50, 50));
    EXPECT_EQ(samples[66], QPointF(0, 25));
    EXPECT_EQ(samples[99], QPointF(50, 0));
    EXPECT_EQ(samples[131], QPointF(100, 25));
}

// The inside of a turned ellipse agrees with a very fine flattening of its outline for every
// point not right on the curve.
TEST(HitTestTest, EllipseInsideFollowsTheCurve)
{
    // A rectangle turned by about 31 degrees, with its centre at (55, 55).
    const std::array<QPointF, 4> corners { QPointF(20, 0), QPointF(120, 60), QPointF(90, 110),
        QPointF(-10, 50) };
    const EllipseOutline outline(corners);
    std::vector<QPointF> fine;
    // The end of each segment is left out because the next one starts there; a doubled point would
    // add nothing.
    for (const CubicSegment& segment : outline.segments()) {
        for (int i = 0; i < 1024; ++i)
            fine.push_back(segment.pointAt(i / 1024.0));
    }
    int checked = 0;
    for (double x = -20; x <= 130; x += 1.3) {
        for (double y = -10; y <= 120; y += 1.1) {
            const QPointF point(x, y);
            double nearest = 1e9;
            // Every fourth point will do: they are less than 0.5 apart, and the distance only
            // decides whether to skip.
            for (std::size_t i = 0; i < fine.size(); i += 4)
                nearest = std::min(nearest, std::hypot(fine[i].x() - x, fine[i].y() - y));
            if (nearest < 0.5)
                continue; // too close to the curve for the flattening to decide
            ASSERT_EQ(outline.contains(point), isPointInPolygon(point, fine))
                << "(" << x << ", " << y << ")";
            ++checked;
        }
    }
    // Of nearly 14,000 grid points, enough must be left after skipping for the comparison to mean
    // something.
    EXPECT_GT(checked, 5000);
    // Between the chords of a coarse flattening and the curve: inside.
    const QPointF onCurve = outline.segments()[0].pointAt(1.0 / 64);
    // A step of about 0.03, far finer than the band of 0.5 skipped above.
    const QPointF towardCentre = (QPointF(55, 55) - onCurve) * 0.0005;
    EXPECT_TRUE(outline.contains(onCurve + towardCentre));
    EXPECT_FALSE(outline.contains(onCurve - towardCentre));
}

TEST(HitTestTest, FlatEllipseHasNoInside)
{
    // The corners enclose no area, so even a point on the collapsed outline is not inside.
    const EllipseOutline outline(
        { QPointF(0, 0), QPointF(100, 0), QPointF(100, 0), QPointF(0, 0) });
    EXPECT_FALSE(outline.contains({ 50, 0 }));
}

TEST(HitTestTest, TopmostItemUnderThePointWins)
{
    std::vector<Annotation> board {
        filled(makeAnnotation(AnnotationType::rectangle, boxCorners(), 2)),
        makeAnnotation(AnnotationType::pen, { { 0, 25 }, { 100, 25 } }, 2),
        makeAnnotation(AnnotationType::hand, { { 50, 25 } }, 40),
    };
    // Later items lie on top. The hand is last but, as a tool, is passed over, so the pen at 1
    // wins over the filled rectangle; 15 further down the pen is out of reach and the rectangle
    // answers.
    EXPECT_EQ(topmostAnnotationAt(board, { 50, 25 }), 1u);
    EXPECT_EQ(topmostAnnotationAt(board, { 50, 40 }), 0u);
    EXPECT_EQ(topmostAnnotationAt(board, { 500, 500 }), std::nullopt);
    EXPECT_EQ(topmostAnnotationAt({}, { 0, 0 }), std::nullopt);
}
