// The register passes over points (turning, rounding and boxing two coordinates at a time) must
// give the stored doubles and boxes of the plain per-point arithmetic to the bit. The plain
// arithmetic is kept here as the reference: the code the passes replaced, point by point.

#include "utils/PointExtent.h"

#include "TestAnnotations.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

namespace plain {

// Starts inside out, minima at plus infinity and maxima at minus infinity, so the first ordinary
// coordinate replaces both without a special case.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    std::size_t count = 0;

    // The stored value must stay the first argument: std::min and std::max return it on a tie and
    // when the comparison is false. So 0.0 followed by -0.0 stays 0.0, and a NaN changes nothing.
    // The point is still counted, even when both its coordinates are NaN.
    void add(QPointF point)
    {
        minX = std::min(minX, point.x());
        minY = std::min(minY, point.y());
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
        ++count;
    }
    // Without the count check an empty extent would give an infinite origin and sizes of minus
    // infinity.
    QRectF rect() const
    {
        return count == 0 ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
    }
};

// Rounding comes after the subtraction in rect(), because the difference of two rounded values can
// miss the hundredth: 0.3 - 0.1 is 0.19999999999999998 in doubles.
QRectF exactBox(const Extent& extent)
{
    return extent.count == 0 ? QRectF() : roundedToHundredths(extent.rect());
}

// Chooses between three boxes: rounded, as measured, or widened by the thickness. A thickness of 8
// moves each side out by 4, so a box at (10, 10) of 20 by 20 becomes one at (6, 6) of 28 by 28.
QRectF boxByKind(AnnotationType type, const Extent& extent, double thickness)
{
    switch (type) {
    case AnnotationType::pen:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
        return exactBox(extent);
    case AnnotationType::rectangle:
    case AnnotationType::snip:
        // With four points or more the box is left unrounded; with fewer, these kinds are rounded
        // like the strokes above.
        return extent.count >= 4 ? extent.rect() : exactBox(extent);
    default:
        break;
    }
    if (extent.count == 0)
        return {};
    // A thickness that is NaN or infinite widens by nothing, which keeps it from spoiling the four
    // sides.
    const double half = std::isfinite(thickness) ? thickness * 0.5 : 0.0;
    return extent.rect().adjusted(-half, -half, half, half);
}

Extent extentOf(const std::vector<QPointF>& points)
{
    Extent extent;
    for (const QPointF& point : points)
        extent.add(point);
    return extent;
}

// Each corner is turned first and rounded last, and the order that RectRules::corners gives is
// kept, since the results are compared index by index.
std::vector<QPointF> turnedCorners(const QRectF& rect, QPointF center, double degrees)
{
    std::vector<QPointF> result;
    for (const QPointF& corner : RectRules::corners(rect))
        result.push_back(roundedToHundredths(rotatedPoint(corner, center, degrees)));
    return result;
}

// The turned corners of the kinds whose box is found in their own frame; for the others, and
// for unturned items, the function under test is unchanged and its answer is taken as is.
std::vector<QPointF> obbPoints(const Annotation& annotation)
{
    const QRectF bounds = RectRules::standardized(annotation.bounds);
    // A pen stroke qualifies with any number of points, the three box kinds only with fewer than
    // four. A rectangle of two points is thus computed here, while one given by its four corners
    // goes to calculateOBBPoints.
    const bool ownFrame = !isZeroOrFullTurn(annotation.rotation)
        && (annotation.type == AnnotationType::pen
            || ((annotation.type == AnnotationType::rectangle
                    || annotation.type == AnnotationType::snip
                    || annotation.type == AnnotationType::circle)
                && annotation.points.size() < 4));
    // Text is turned from its stored bounds; its points play no part.
    if (annotation.type == AnnotationType::text && !isZeroOrFullTurn(annotation.rotation))
        return turnedCorners(bounds, bounds.center(), annotation.rotation);
    if (!ownFrame)
        return calculateOBBPoints(annotation);
    // The points are turned back by the item's rotation about the centre of its stored bounds,
    // boxed there, and the corners of that box are turned forward about the same centre. The
    // centre of the unturned box may differ and must not be used instead. Rounding happens on both
    // ways, so leaving out either one would change the last bits.
    const QPointF center = bounds.center();
    Extent unturned;
    for (const QPointF& point : annotation.points)
        unturned.add(roundedToHundredths(rotatedPoint(point, center, -annotation.rotation)));
    return turnedCorners(
        boxByKind(annotation.type, unturned, annotation.thickness), center, annotation.rotation);
}

// Fills turned with the rounded points and returns the rounded box of those, not of the exact
// turned positions. The box must be measured from the values that are stored, or the two could
// disagree by a hundredth.
QRectF turnPointsInto(const std::vector<QPointF>& points, QPointF center, double degrees,
    std::vector<QPointF>& turned)
{
    turned.resize(points.size());
    Extent extent;
    for (std::size_t i = 0; i < points.size(); ++i) {
        turned[i] = roundedToHundredths(rotatedPoint(points[i], center, degrees));
        extent.add(turned[i]);
    }
    return exactBox(extent);
}

// One extent runs through the whole selection, so the order of the items decides which of two
// equal zeros is kept. Text adds the corners of its bounds, the other kinds their points as
// stored, without their thickness.
QRectF selectedBounds(const std::vector<Annotation>& annotations)
{
    Extent extent;
    for (const Annotation& annotation : annotations) {
        if (annotation.type != AnnotationType::text) {
            for (const QPointF& point : annotation.points)
                extent.add(point);
            continue;
        }
        const QRectF bounds = RectRules::standardized(annotation.bounds);
        // The test is for exactly zero, which -0.0 passes too. A rotation of 360 does not, so its
        // corners go through the turn and are rounded, while unturned corners are taken as they
        // are.
        for (const QPointF& corner : RectRules::corners(bounds))
            extent.add(annotation.rotation == 0 ? corner
                                                : roundedToHundredths(rotatedPoint(
                                                    corner, bounds.center(), annotation.rotation)));
    }
    // This box is not rounded, unlike the one from exactBox.
    return extent.rect();
}

} // namespace plain

// Bit for bit, signed zeros included; a NaN's sign and payload depend on how the compiler
// ordered the arithmetic, so any NaN matches any other.
bool sameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Comparing with == would let 0.0 pass for -0.0, a difference these tests are meant to catch.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult sameBits(
    const std::vector<QPointF>& actual, const std::vector<QPointF>& expected)
{
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
            << actual.size() << " points instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!sameBits(actual[i].x(), expected[i].x()) || !sameBits(actual[i].y(), expected[i].y()))
            return ::testing::AssertionFailure()
                << "point " << i << ": (" << actual[i].x() << ", " << actual[i].y()
                << ") instead of (" << expected[i].x() << ", " << expected[i].y() << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameBits(const QRectF& actual, const QRectF& expected)
{
    // QRectF holds an origin and a size, so these four numbers are compared as two points. Right
    // and bottom edges would be sums and could hide a difference, and QRectF's own == is a fuzzy
    // comparison.
    return sameBits(
        std::vector<QPointF> { actual.topLeft(), QPointF(actual.width(), actual.height()) },
        std::vector<QPointF> { expected.topLeft(), QPointF(expected.width(), expected.height()) });
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Coordinates at the edges of rounding: exact halves of a hundredth both ways, signed zeros,
// the largest roundable magnitudes and those just past them, hundredths past 2^52, subnormals,
// and values that are not finite.
const std::vector<double> edgeValues = { 0.0, -0.0, 0.125, -0.125, 0.375, -0.375, 2.675, -2.675,
    0.005, -0.005, 1e-9, -1e-9, 4.9e-324, -4.9e-324, 0.994999, 0.995, 45035996273704.96,
    -45035996273704.97, 9.99999e14, -9.99999e14, 1e15, -1e15, 1e16, 1e300, -1e300, notANumber,
    infinity, -infinity, 1234.565, -98765.435 };

std::vector<QPointF> edgePoints()
{
    // Each value serves as x in turn, and a stride of 7 from index 3 picks its y, so the first
    // point is (0.0, -0.125). With 30 values the stride reaches each of them once. A length
    // divisible by 7 would not: at 35 only five values would ever be a y.
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < edgeValues.size(); ++i)
        points.emplace_back(edgeValues[i], edgeValues[(i * 7 + 3) % edgeValues.size()]);
    return points;
}

// The same with only the coordinates that round.
std::vector<QPointF> roundableEdgePoints()
{
    std::vector<QPointF> points;
    for (const QPointF& point : edgePoints()) {
        // One coordinate out of range drops the whole point. NaN needs no check of its own,
        // because a comparison with it is false.
        if (std::abs(point.x()) < kLargestRoundable && std::abs(point.y()) < kLargestRoundable)
            points.push_back(point);
    }
    return points;
}

// The fixed seed repeats the same points on each run with the same library, so a failure at a
// given index can be found again.
std::vector<QPointF> scatteredPoints(std::size_t count, double spread)
{
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> coordinate(-spread, spread);
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    return points;
}

// Used both as turns of bare points and as the rotations items are taken to. The list mixes zero
// of both signs, quarter and half turns, a full turn, an almost invisible one, and -720.25, which
// is two full turns back and a quarter of a degree more.
const std::vector<double> angles = { 0, 90, 180, 37.5, -720.25, 1e-12, 360, -0.0, 359.99 };

// Every turn of the table, about centres that are whole, fractional and far away.
std::vector<PointTurn> turns()
{
    std::vector<PointTurn> result;
    for (QPointF center : { QPointF(0, 0), QPointF(12.345, -6.789), QPointF(-3e9, 4e9) }) {
        for (double degrees : angles)
            result.emplace_back(center, degrees);
    }
    // Three centres by nine angles give 27 turns; this one makes 28 and checks that an angle that
    // is not a number leads both computations to the same result.
    result.emplace_back(QPointF(1, 1), notANumber);
    return result;
}

// Runs each list through each turn and compares three uses of the passes with the per-point
// result: measuring only, measuring into an extent that has content, and storing the points as
// well.
TEST(PointExtentTest, TurnedAndRoundedPointsMatchThePlainArithmeticToTheBit)
{
    struct Case {
        const char* name;
        std::vector<QPointF> points;
    };
    // The lists run from empty to 2000 points, so that short inputs are covered as well as long
    // ones. The empty one must leave the count at 0 and give a null rectangle.
    const Case cases[] = {
        { "none", {} },
        { "one", { QPointF(0.125, -0.375) } },
        { "edges of rounding", edgePoints() },
        { "edges that round", roundableEdgePoints() },
        // Past the hundredths and finite, the extremes themselves: × 100 ÷ 100 would change them.
        { "too large to round",
            { QPointF(4028408320321800.0, -9.397576711507254e16),
                QPointF(2.4075360575499692e16, 1e308), QPointF(1, 2) } },
        { "zeros of both signs",
            { QPointF(0.0, -0.0), QPointF(-0.0, 0.0), QPointF(0.001, -0.001) } },
        { "a long stroke", scatteredPoints(2000, 5000) },
        { "far out", scatteredPoints(200, 1e14) },
    };
    for (const Case& c : cases) {
        for (const PointTurn& turn : turns()) {
            SCOPED_TRACE(std::string(c.name) + ", turn by sine " + std::to_string(turn.sine()));
            // The reference applies the same PointTurn to one point at a time, so both sides share
            // its sine and cosine. What is compared is the arithmetic on the points, the rounding
            // and the gathering.
            plain::Extent expectedExtent;
            std::vector<QPointF> expected;
            for (const QPointF& point : c.points) {
                expected.push_back(roundedToHundredths(turn(point)));
                expectedExtent.add(expected.back());
            }

            PointExtent measured;
            addTurnedRounded(c.points, turn, measured);
            EXPECT_TRUE(sameBits(measured.rect(), expectedExtent.rect()));
            // The count takes in points whose coordinates are not numbers, so it equals the length
            // of the list.
            EXPECT_EQ(measured.count, c.points.size());

            // Added to an extent that already holds a point, which counts as the first.
            const QPointF first(-0.0, 0.0);
            // The signs of the first point's zeros must survive when a later zero ties with them.
            // A pass that gathered its own extremes and let them win ties would fail here.
            plain::Extent expectedAfterFirst;
            expectedAfterFirst.add(first);
            for (const QPointF& point : expected)
                expectedAfterFirst.add(point);
            PointExtent afterFirst;
            afterFirst.add(first);
            addTurnedRounded(c.points, turn, afterFirst);
            EXPECT_TRUE(sameBits(afterFirst.rect(), expectedAfterFirst.rect()));

            // Written into another list and over the points themselves.
            std::vector<QPointF> turned(c.points.size());
            PointExtent extent;
            turnRoundedInto(c.points, turn, turned, extent);
            EXPECT_TRUE(sameBits(turned, expected));
            EXPECT_TRUE(sameBits(extent.rect(), expectedExtent.rect()));
            // Source and destination are the same list, so a point has to be read before its place
            // is overwritten.
            std::vector<QPointF> inPlace = c.points;
            PointExtent inPlaceExtent;
            turnRoundedInto(inPlace, turn, inPlace, inPlaceExtent);
            EXPECT_TRUE(sameBits(inPlace, expected));
        }
    }
}

TEST(PointExtentTest, ExtentKeepsTheFirstOfEqualZerosAndSkipsValuesThatAreNotNumbers)
{
    // Order matters in these lists. In the first, x stays 0.0 and y stays -0.0, the signs that
    // came first. In the third, the only numbers are 2 for x and -3 and 7 for y, which gives the
    // box (2, -3) of 0 by 10.
    const std::vector<std::vector<QPointF>> cases = {
        { QPointF(0.0, -0.0), QPointF(-0.0, 0.0) },
        { QPointF(-0.0, 0.0), QPointF(0.0, -0.0), QPointF(notANumber, 1) },
        { QPointF(notANumber, notANumber), QPointF(2, -3), QPointF(notANumber, 7) },
        edgePoints(),
    };
    for (const std::vector<QPointF>& points : cases) {
        plain::Extent expected;
        PointExtent oneByOne;
        for (const QPointF& point : points) {
            expected.add(point);
            oneByOne.add(point);
        }
        // Adding the list in one call must equal adding its points singly, in the box as well as
        // in the count.
        PointExtent together;
        together.add(points);
        EXPECT_TRUE(sameBits(together.rect(), expected.rect()));
        EXPECT_TRUE(sameBits(oneByOne.rect(), expected.rect()));
        EXPECT_EQ(together.count, points.size());
    }
}

// A turn as the value commands and the rotation ring apply it: the points turned about the
// centre of the item's box, the box and turned corners found again, and the selection's box
// gathered.
TEST(PointExtentTest, TurningItemsKeepsTheStoredGeometryOfThePlainArithmetic)
{
    struct Case {
        const char* name;
        Annotation item;
    };
    // Kinds and numbers of points are chosen to reach the different branches of boxByKind and
    // obbPoints: rectangles and ellipses appear with two points and with four corners, and text
    // has bounds of its own.
    const Case cases[] = {
        { "long stroke", makeAnnotation(AnnotationType::pen, scatteredPoints(3000, 2000), 3) },
        { "stroke at the edges of rounding", makeAnnotation(AnnotationType::pen, edgePoints()) },
        { "stroke of one point", makeAnnotation(AnnotationType::pen, { QPointF(4.125, 8.375) }) },
        { "rectangle", makeAnnotation(AnnotationType::rectangle, boxCorners(100.005, 50.125)) },
        { "rectangle of two points",
            makeAnnotation(AnnotationType::rectangle, { QPointF(1.5, 2.5), QPointF(80.125, 40) }) },
        { "ellipse", makeAnnotation(AnnotationType::circle, boxCorners(33.3, 66.6), 5) },
        { "ellipse of two points",
            makeAnnotation(AnnotationType::circle, { QPointF(-10, -20), QPointF(30.335, 0.5) }) },
        { "snip", makeAnnotation(AnnotationType::snip, boxCorners(640, 480), 0) },
        { "arrow",
            makeAnnotation(AnnotationType::arrow, { QPointF(5, 5), QPointF(205.5, 99.25) }, 8) },
        { "line",
            makeAnnotation(AnnotationType::line, { QPointF(0, 0), QPointF(0.005, 300) }, 30) },
        { "text",
            makeText(QStringLiteral("label"), QPointF(10, 20), QRectF(10, 20, 120.5, 33.25)) },
        { "already turned rectangle",
            makeAnnotation(AnnotationType::rectangle, boxCorners(40, 10), 2, 12.5) },
    };
    for (const Case& c : cases) {
        for (double degrees : angles) {
            SCOPED_TRACE(std::string(c.name) + " turned to " + std::to_string(degrees));
            Annotation original = c.item;
            // Text keeps the bounds it was made with. For the rest, the box is derived from the
            // points by the reference and the tested function must agree before anything is
            // turned.
            if (original.type != AnnotationType::text) {
                original.bounds = plain::boxByKind(
                    original.type, plain::extentOf(original.points), original.thickness);
                EXPECT_TRUE(sameBits(calculateDefaultBounds(original), original.bounds));
            }
            // Needs the bounds set just above, since the turned corners are found about their
            // centre.
            original.obbPoints = plain::obbPoints(original);
            EXPECT_TRUE(sameBits(calculateOBBPoints(original), original.obbPoints));

            const QPointF center = RectRules::standardized(original.bounds).center();
            // Points are stored already turned, so only the difference is applied: an item at 12.5
            // taken to 90 is turned by 77.5.
            const double turn = degrees - original.rotation;
            // Both copies start from the same item and read their points from original, so neither
            // result feeds into the other.
            Annotation expected = original;
            Annotation actual = original;
            expected.rotation = degrees;
            actual.rotation = degrees;
            // For text only the rotation changes; its bounds stay those of the unturned text.
            if (original.type != AnnotationType::text) {
                expected.bounds
                    = plain::turnPointsInto(original.points, center, turn, expected.points.edit());
                actual.bounds = turnPointsInto(original.points, center, turn, actual.points.edit());
                EXPECT_TRUE(sameBits(actual.points, expected.points));
                EXPECT_TRUE(sameBits(actual.bounds, expected.bounds));
            }
            // Must follow the new bounds, because their centre is the one the corners are turned
            // about. For the kinds that obbPoints hands on, the check compares the tested
            // function's answers for the two copies.
            expected.obbPoints = plain::obbPoints(expected);
            EXPECT_TRUE(sameBits(calculateOBBPoints(actual), expected.obbPoints));

            // The item before and after its turn form one selection, so the gathered box spans old
            // and new positions. The pointers refer to elements of this vector, which must outlive
            // the call.
            const std::vector<Annotation> selection = { original, actual };
            EXPECT_TRUE(sameBits(calculateSelectedAnnotationsBounds(std::vector<const Annotation*> {
                                     &selection[0], &selection[1] }),
                plain::selectedBounds({ original, expected })));
        }
    }
}

} // namespace
