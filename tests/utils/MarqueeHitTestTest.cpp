/*
 * Checks which annotations a selection rectangle touches. Tables of named cases go through
 * isAnnotationIntersectingSelection kind by kind, with marquees placed just inside and just
 * outside the limit. The last test runs annotationsTouchedByMarquee over many generated items and
 * requires the sequential run, the parallel run and the run on candidates from the bounds index to
 * agree.
 */
#include "utils/MarqueeHitTest.h"

#include "TestAnnotations.h"
#include "utils/GeometryMath.h"
#include "utils/HitTestIndex.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

// The name is printed when a row fails, which is the only way to tell the rows apart, as they
// share one expectation.
struct MarqueeCase {
    const char* name;
    Annotation annotation;
    QRectF marquee;
    bool expected;
};

void expectTouches(const std::vector<MarqueeCase>& cases)
{
    for (const MarqueeCase& c : cases)
        EXPECT_EQ(isAnnotationIntersectingSelection(c.annotation, c.marquee), c.expected) << c.name;
}

// Takes a copy, so the annotation passed in keeps its own fill state.
Annotation filled(Annotation annotation)
{
    annotation.filled = true;
    return annotation;
}

// The origin shifts x and y alike, and the four corners are listed in order around the square.
Annotation square(double size, double thickness = 2, double origin = 0)
{
    return makeAnnotation(AnnotationType::rectangle,
        { { origin, origin }, { origin + size, origin }, { origin + size, origin + size },
            { origin, origin + size } },
        thickness);
}

// A circle is described by the corners of its enclosing box, so changing the type of a square is
// enough; size is the diameter.
Annotation circleIn(double size, double origin = 0)
{
    Annotation circle = square(size, 2, origin);
    circle.type = AnnotationType::circle;
    return circle;
}

} // namespace

TEST(MarqueeHitTestTest, StrokesAreTouchedWithinHalfTheirWidth)
{
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } }, 2);
    const Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 100, 0 } }, 20);
    // The marquee around every point crosses the stroke with none of its edges, and its corners
    // lie about 2.15 from the nearest end (1.9 across, 1 down), so this row covers a stroke that
    // is wholly enclosed. For the arrow, 20 thick, a marquee 9 below the line is within the half
    // width of 10 and one 15 below is not.
    expectTouches({
        { "a corner 1.5 from the stroke", pen, QRectF(40, 1.5, 20, 10), true },
        { "a corner 3 from the stroke", pen, QRectF(40, 3, 20, 10), false },
        { "crossing the stroke", pen, QRectF(40, -5, 20, 10), true },
        { "around every point, grown by 2", pen, QRectF(-1.9, -1, 103.8, 2), true },
        { "the arrow head is not tested", arrow, QRectF(60, 15, 10, 10), false },
        { "the arrow's line within 10", arrow, QRectF(60, 9, 10, 10), true },
        { "one point is no path", makeAnnotation(AnnotationType::pen, { { 5, 5 } }),
            QRectF(0, 0, 10, 10), false },
    });
}

TEST(MarqueeHitTestTest, RectanglesAreTouchedByTheirBorderOnly)
{
    const Annotation outline = square(100);
    Annotation snip = filled(square(100));
    snip.type = AnnotationType::snip;
    // Fill makes no difference to rectangles and snips: a marquee wholly inside misses them. The
    // reach from the border at x = 0 includes 2 itself, as the rows at 2 and 2.5 show.
    expectTouches({
        { "inside, unfilled", outline, QRectF(40, 40, 20, 20), false },
        { "inside, filled", filled(square(100)), QRectF(40, 40, 20, 20), false },
        { "inside a snip", snip, QRectF(40, 40, 20, 20), false },
        { "across the left edge", outline, QRectF(-10, 40, 20, 20), true },
        { "a corner 2 inside the border", outline, QRectF(2, 40, 20, 20), true },
        { "a corner 2.5 inside the border", outline, QRectF(2.5, 40, 20, 20), false },
        { "holding a corner", outline, QRectF(90, 90, 20, 20), true },
        // On the line through an edge, but far from it: lying on one line is not touching.
        { "in line with the top edge, far away", outline, QRectF(200, 0, 50, 50), false },
        { "in line with the top edge, overlapping", outline, QRectF(50, 0, 100, 50), true },
    });
}

TEST(MarqueeHitTestTest, CirclesAreTouchedByTheirOutlineAndUnfilledOnesAroundAMarquee)
{
    const Annotation ring = circleIn(100);
    const Annotation disc = filled(circleIn(100));
    // Unlike rectangles, circles count as touched from inside, filled or not. The circle has
    // centre (50, 50) and radius 50, so the corner marquee's nearest point, (5, 5), is about 63.6
    // from the centre and well off the outline.
    expectTouches({
        { "inside an unfilled circle", ring, QRectF(40, 40, 20, 20), true },
        { "inside a filled circle", disc, QRectF(40, 40, 20, 20), true },
        { "over the outline", ring, QRectF(-5, 45, 10, 10), true },
        { "in the box's corner, off the outline", ring, QRectF(0, 0, 5, 5), false },
        { "in the box's corner, filled", disc, QRectF(0, 0, 5, 5), false },
    });
    EXPECT_TRUE(isSelectionRectContainedInCircle(QRectF(40, 40, 20, 20), ring));
    // One corner outside is enough: (0, 40) is about 51 from the centre, beyond the radius of 50,
    // though the right-hand corners are inside.
    EXPECT_FALSE(isSelectionRectContainedInCircle(QRectF(0, 40, 20, 20), ring));
}

TEST(MarqueeHitTestTest, TextsAreTouchedByTheirBoxOrTurnedCorners)
{
    const Annotation text = makeText(QStringLiteral("Hi"), { 0, 0 }, QRectF(0, 0, 100, 20));
    const Annotation turned = makeText(QStringLiteral("Hi"), { 0, 0 }, QRectF(0, 0, 100, 20), 45);
    // Turning about the box's centre (50, 10) keeps each corner about 51 away from it, so the 20
    // by 20 marquee over the middle holds none of them and misses the turned text.
    const QPointF corner = rotatedPoint(QPointF(100, 0), QPointF(50, 10), 45);
    expectTouches({
        { "overlapping the box", text, QRectF(90, 10, 20, 20), true },
        { "apart from the box", text, QRectF(101, 10, 20, 20), false },
        { "turned: over its middle, no corner", turned, QRectF(40, 0, 20, 20), false },
        { "turned: holding a corner", turned, QRectF(corner - QPointF(2, 2), QSizeF(4, 4)), true },
    });
}

TEST(MarqueeHitTestTest, ToolsAreNeverTouched)
{
    for (const AnnotationType tool :
        { AnnotationType::move, AnnotationType::eraser, AnnotationType::hand }) {
        EXPECT_FALSE(isAnnotationIntersectingSelection(
            makeAnnotation(tool, boxCorners()), QRectF(-10, -10, 200, 200)));
    }
}

TEST(MarqueeHitTestTest, ParallelRunFindsExactlyWhatTheSequentialRunFinds)
{
    // The fixed seed repeats the same items on every run with one standard library; another
    // library may draw different values from the same seed, so no exact result is written down
    // here.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 2000);
    std::uniform_real_distribution<double> extent(2, 60);
    const AnnotationType kinds[] = { AnnotationType::pen, AnnotationType::rectangle,
        AnnotationType::circle, AnnotationType::arrow, AnnotationType::text };
    std::vector<Annotation> annotations;
    for (int i = 0; i < 10000; ++i) {
        const double x = place(random);
        const double y = place(random);
        const double w = extent(random);
        const double h = extent(random);
        // Kind, angle and fill repeat every 5, 3 and 2 items. These share no factor, so texts meet
        // each angle both filled and unfilled: item 4 is turned by 30 and filled, item 9 by 0 and
        // unfilled.
        const AnnotationType kind = kinds[i % 5];
        Annotation item = kind == AnnotationType::text
            ? makeText(QStringLiteral("t"), { x, y }, QRectF(x, y, w, h), (i % 3) * 30.0)
            : makeAnnotation(kind, { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
        item.filled = i % 2 == 0;
        annotations.push_back(item);
    }
    // Lists every position in ascending order, which makes the sequential run below an exhaustive
    // search to measure the others against.
    std::vector<std::size_t> all(annotations.size());
    std::iota(all.begin(), all.end(), std::size_t(0));
    HitTestIndex index;
    index.rebuild(annotations);
    // A large part of the area, a marquee around everything (items start below 2000 and are at
    // most 60 wide), and a strip only 3 wide that most items miss.
    for (const QRectF& marquee :
        { QRectF(300, 300, 900, 700), QRectF(-100, -100, 2300, 2300), QRectF(1000, 0, 3, 2000) }) {
        const std::vector<std::size_t> sequential
            = annotationsTouchedByMarquee(annotations, all, marquee, MarqueeExecution::sequential);
        // Without a hit, the comparisons below would hold for empty lists and prove nothing.
        EXPECT_FALSE(sequential.empty());
        // Comparing vectors also compares order, so the parallel run must return the positions in
        // the same sequence.
        EXPECT_EQ(
            annotationsTouchedByMarquee(annotations, all, marquee, MarqueeExecution::parallel),
            sequential);
        // The bounds index leaves out nothing that is touched.
        EXPECT_EQ(annotationsTouchedByMarquee(annotations, index.candidatesIn(marquee), marquee,
                      MarqueeExecution::parallel),
            sequential);
    }
}
