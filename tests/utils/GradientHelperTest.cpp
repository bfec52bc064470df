/*
 * Checks the conversions behind gradients: cleaned stop lists, unit points mapped into a turned
 * box and back, gradients and brushes for items and text, and the colour at a given position. Much
 * of it rests on the order of the four box corners, which stays attached to the box when it turns.
 * Short lists, missing boxes and zero lengths must give defined fallback values rather than
 * numbers that are not finite.
 */
#include "utils/GradientHelper.h"

#include "TestAnnotations.h"
#include "utils/GeometryMath.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

const Color kRed { 1, 0, 0, 1 };
const Color kGreen { 0, 1, 0, 1 };
const Color kBlue { 0, 0, 1, 1 };

// Turns the 100 × 50 box about its centre (50, 25). The corner order is kept, so the first corner
// is still the one that was at the top left before the turn.
std::vector<QPointF> turnedBox(double degrees)
{
    std::vector<QPointF> corners;
    for (const QPointF& p : boxCorners(100, 50))
        corners.push_back(rotatedPoint(p, { 50, 25 }, degrees));
    return corners;
}

} // namespace

TEST(GradientHelperTest, StopsAreSortedByPositionKeepingListOrderForTies)
{
    // The positions 0.8, 0.2 and 0.5 sort to green, blue, red, each colour moving with its own
    // position.
    const QGradientStops sorted = gradientStops({ kRed, kGreen, kBlue }, { 0.8, 0.2, 0.5 });
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].second, kGreen.toQColor());
    EXPECT_EQ(sorted[1].second, kBlue.toQColor());
    EXPECT_EQ(sorted[2].second, kRed.toQColor());

    // Both stops of a tie survive, in list order, so the colour changes sharply there.
    const QGradientStops tied = gradientStops({ kRed, kGreen, kBlue }, { 0.5, 0.5, 0.1 });
    ASSERT_EQ(tied.size(), 3);
    EXPECT_EQ(tied[1].second, kRed.toQColor());
    EXPECT_EQ(tied[2].second, kGreen.toQColor());
    // Tied positions are set slightly apart, because QGradient holds one colour for each position
    // and a second stop at the same place would replace the first.
    EXPECT_LT(tied[1].first, tied[2].first);
    EXPECT_NEAR(tied[2].first, 0.5, 1e-5);

    QLinearGradient gradient;
    gradient.setStops(tied);
    EXPECT_EQ(gradient.stops().size(), 3) << "Qt keeps every stop";
}

TEST(GradientHelperTest, StopsPairColoursWithPositionsUpToTheShorterList)
{
    EXPECT_EQ(gradientStops({ kRed, kGreen, kBlue }, { 0, 1 }).size(), 2);
    EXPECT_EQ(gradientStops({ kRed }, { 0, 0.5, 1 }).size(), 1);
    // -1 is raised to 0, 7 is lowered to 1, and the stop at NaN is dropped, which leaves two of
    // three.
    const QGradientStops bounded = gradientStops({ kRed, kGreen, kBlue }, { -1, NAN, 7 });
    ASSERT_EQ(bounded.size(), 2);
    EXPECT_EQ(bounded[0].first, 0);
    EXPECT_EQ(bounded[1].first, 1);
    // For a tie at 1 the earlier stop has to move down, since the later one cannot go past the end
    // of the range.
    const QGradientStops atTheEnd = gradientStops({ kRed, kGreen }, { 1, 1 });
    ASSERT_EQ(atTheEnd.size(), 2);
    EXPECT_LT(atTheEnd[0].first, atTheEnd[1].first);
    EXPECT_EQ(atTheEnd[1].first, 1);
}

TEST(GradientHelperTest, UnitPointsMapIntoTheTurnedBox)
{
    const std::vector<QPointF> box = turnedBox(37);
    // The unit corners (0, 0), (1, 0), (1, 1) and (0, 1) match the box corners in order, even when
    // the box is turned.
    EXPECT_EQ(mapUnitPointToOBB({ 0, 0 }, box), box[0]);
    EXPECT_EQ(mapUnitPointToOBB({ 1, 0 }, box), box[1]);
    EXPECT_EQ(mapUnitPointToOBB({ 1, 1 }, box), box[2]);
    EXPECT_EQ(mapUnitPointToOBB({ 0, 1 }, box), box[3]);
    const QPointF mean = (box[0] + box[1] + box[2] + box[3]) / 4;
    const QPointF middle = mapUnitPointToOBB({ 0.5, 0.5 }, box);
    EXPECT_NEAR(middle.x(), mean.x(), 1e-12);
    EXPECT_NEAR(middle.y(), mean.y(), 1e-12);
    // A box without its four corners gives the origin.
    EXPECT_EQ(mapUnitPointToOBB({ 0.5, 0.5 }, { { 1, 1 }, { 2, 2 } }), QPointF(0, 0));
}

TEST(GradientHelperTest, AHorizontalGradientTurnsWithTheBox)
{
    Annotation rectangle = makeAnnotation(AnnotationType::rectangle, turnedBox(90));
    rectangle.obbPoints = rectangle.points;
    const Gradient across { { kRed, kBlue }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 } };
    const QLinearGradient gradient = annotationGradient(across, rectangle);
    const auto& q = rectangle.obbPoints;
    // (0, 0.5) is halfway along the edge between the last and the first corner, and (1, 0.5) is
    // halfway along the opposite edge.
    EXPECT_EQ(gradient.start(), (q[3] + q[0]) / 2);
    EXPECT_EQ(gradient.finalStop(), (q[1] + q[2]) / 2);
    // Turned by 90°, the gradient runs down the screen, along the box's first edge.
    EXPECT_NEAR(gradient.start().x(), gradient.finalStop().x(), 1e-9);

    // The points are set here but obbPoints is not, so there is no box to map into and both ends
    // fall on the origin.
    const Annotation boxless = makeAnnotation(AnnotationType::rectangle, boxCorners());
    const QLinearGradient nowhere = annotationGradient(across, boxless);
    EXPECT_EQ(nowhere.start(), QPointF(0, 0));
    EXPECT_EQ(nowhere.finalStop(), QPointF(0, 0));
}

TEST(GradientHelperTest, RenderBoundsGrowByTheKindsMargin)
{
    Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 100, 0 } }, 10);
    arrow.obbPoints = boxCorners(100, 20);
    // The 100 × 20 box grows by 20 on each side to 140 × 60. The rectangle below has the same
    // thickness but grows by only 10, so the margin depends on the kind of item.
    EXPECT_EQ(calculateAnnotationRenderBounds(arrow), QRectF(-20, -20, 140, 60));
    Annotation rectangle = makeAnnotation(AnnotationType::rectangle, boxCorners(100, 50), 10);
    rectangle.obbPoints = boxCorners(100, 50);
    EXPECT_EQ(calculateAnnotationRenderBounds(rectangle), QRectF(-10, -10, 120, 70));
    Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 } }, 2);
    // A text is measured by its bounds instead of its box. A margin of 6 turns (5, 5, 10, 10) into
    // (-1, -1, 22, 22).
    text.bounds = QRectF(5, 5, 10, 10);
    EXPECT_EQ(calculateAnnotationRenderBounds(text), QRectF(-1, -1, 22, 22));
}

TEST(GradientHelperTest, TextGradientSpansTheFrame)
{
    const Gradient diagonal { { kRed, kGreen, kBlue }, { 0.5, 0.5 }, { 0, 0 }, { 1, 1 } };
    const QBrush brush = textGradientBrush(diagonal, { 200, 50 });
    ASSERT_EQ(brush.style(), Qt::LinearGradientPattern);
    // The cast holds only for a linear gradient brush, which is why the style is asserted first.
    const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
    EXPECT_EQ(gradient->start(), QPointF(0, 0));
    EXPECT_EQ(gradient->finalStop(), QPointF(200, 50));
    // Positions [0.5, 0.5] are ignored for even spacing over the three colours.
    ASSERT_EQ(gradient->stops().size(), 3);
    EXPECT_EQ(gradient->stops()[1].first, 0.5);
    EXPECT_EQ(gradient->stops()[2].first, 1);

    // A frame only 0.5 wide is too small for a gradient, so the brush is solid in the first
    // colour. A gradient without colours gives black.
    const QBrush tooSmall = textGradientBrush(diagonal, { 0.5, 50 });
    EXPECT_EQ(tooSmall.style(), Qt::SolidPattern);
    EXPECT_EQ(tooSmall.color(), kRed.toQColor());
    EXPECT_EQ(textGradientBrush(Gradient {}, { 10, 10 }).color(), QColor(Qt::black));
}

TEST(GradientHelperTest, CanvasPointsMapBackToUnitPoints)
{
    const std::vector<QPointF> box = turnedBox(30);
    // The second point lies outside the box, so neither direction may clamp to the range from 0 to
    // 1.
    for (const UnitPoint unit : { UnitPoint { 0.25, 0.75 }, UnitPoint { -0.5, 0.5 } }) {
        const UnitPoint back = mapWorldPointToUnitPoint(mapUnitPointToOBB(unit, box), box);
        EXPECT_NEAR(back.x, unit.x, 1e-9);
        EXPECT_NEAR(back.y, unit.y, 1e-9);
    }
    EXPECT_EQ(mapWorldPointToUnitPoint({ 5, 5 }, { { 0, 0 }, { 1, 0 } }), (UnitPoint { 0, 0 }));
    // With all corners on one point the edges have no length to divide by, so the result falls
    // back to (0, 0).
    const std::vector<QPointF> collapsed(4, QPointF(3, 3));
    EXPECT_EQ(mapWorldPointToUnitPoint({ 5, 5 }, collapsed), (UnitPoint { 0, 0 }));
}

TEST(GradientHelperTest, DistanceToASegmentEndsAtItsEnds)
{
    // (5, 3) projects onto the segment, so its distance is 3. (13, 4) lies beyond the end and is
    // measured from (10, 0): sqrt(3² + 4²) = 5. A segment of no length is treated as a point.
    EXPECT_DOUBLE_EQ(distanceFromPointToLine({ 5, 3 }, { 0, 0 }, { 10, 0 }), 3);
    EXPECT_DOUBLE_EQ(distanceFromPointToLine({ 13, 4 }, { 0, 0 }, { 10, 0 }), 5);
    EXPECT_DOUBLE_EQ(distanceFromPointToLine({ 3, 4 }, { 0, 0 }, { 0, 0 }), 5);
}

TEST(GradientHelperTest, ColourAtAPositionMixesTheBracketingStops)
{
    const std::vector<Color> colors { kRed, kBlue };
    const std::vector<double> positions { 0.2, 0.8 };
    // 0.5 lies (0.5 - 0.2) / (0.8 - 0.2) = 0.5 of the way between the stops, so red and blue mix
    // equally.
    const Color middle = interpolateColorForPosition(0.5, colors, positions);
    EXPECT_NEAR(middle.red, 0.5, 1e-12);
    EXPECT_NEAR(middle.green, 0, 1e-12);
    EXPECT_NEAR(middle.blue, 0.5, 1e-12);
    EXPECT_NEAR(middle.opacity, 1, 1e-12);
    // Outside the stops the nearest end colour is used without extrapolating.
    EXPECT_EQ(interpolateColorForPosition(0.1, colors, positions), kRed);
    EXPECT_EQ(interpolateColorForPosition(0.9, colors, positions), kBlue);
    EXPECT_EQ(interpolateColorForPosition(0.5, {}, positions), Color::black());
    EXPECT_EQ(interpolateColorForPosition(0.5, colors, {}), kRed); // nothing brackets it
    // More positions than colours: the pair without colours gives the first colour.
    EXPECT_EQ(interpolateColorForPosition(0.85, colors, { 0.2, 0.8, 0.9 }), kRed);
}
