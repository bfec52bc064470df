/*
 * Checks the box arithmetic of annotations: rounded boxes of points, bounds by kind, the four
 * corners of a turned item, and unions over a selection. Corners are computed from the bounds
 * stored on the item, so a test sets those bounds first, by hand or with calculateBounds as the
 * last test does. Expected numbers are worked out in advance, which is possible for text because
 * the fixed measurer gives each character the same width. The last test drops exact numbers and
 * runs degenerate items through the whole chain, asking only for finite results.
 */
#include "utils/AnnotationGeometry.h"

#include "TestAnnotations.h"
#include "utils/HitTest.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares corner by corner, so the order of the corners counts as well as their positions. The
// size check must come first: it leaves this helper before the loop could index past the end of a
// shorter result. It leaves only the helper, though, and the calling test carries on.
void expectPoints(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << "corner " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << "corner " << i;
    }
}

} // namespace

TEST(AnnotationGeometryTest, ExactBoundsRoundOriginAndSpan)
{
    EXPECT_EQ(calculateExactBounds({}), QRectF());
    EXPECT_EQ(calculateExactBounds({ { 3.456, 7.0 } }), QRectF(3.46, 7.0, 0, 0));
    // The size is rounded as a difference: 10.004 is stored as 10.0, 10.006 as 10.01.
    EXPECT_EQ(calculateExactBounds({ { 0, 0 }, { 10.004, 10.006 } }), QRectF(0, 0, 10.0, 10.01));
    // Tells rounding the span from rounding the far edge. The width is 10.008 − 0.004 = 10.004,
    // stored as 10.0, whereas the far edge alone would round to 10.01. The height is 10.01 − 0.004
    // = 10.006, stored as 10.01.
    EXPECT_EQ(
        calculateExactBounds({ { 0.004, 0.004 }, { 10.008, 10.01 } }), QRectF(0, 0, 10.0, 10.01));
}

TEST(AnnotationGeometryTest, BoundsOfEachKind)
{
    struct Case {
        const char* name;
        Annotation annotation;
        QRectF expected;
    };
    const std::vector<QPointF> stroke { { 0, 0 }, { 40, 30 }, { 100.004, 20.006 } };
    // The x span is 10.006 − 0.004 = 10.002, which two decimals would turn into 10.0, so these
    // corners show whether a kind rounds its box or keeps it exact.
    const std::vector<QPointF> turnedCorners { { 0.004, 0 }, { 10.006, 0 }, { 10.006, 5 },
        { 0.004, 5 } };
    // For the eraser of thickness 4, half the thickness is 2 on each side: the origin moves from
    // 10 to 8, the width grows from 10 to 14 and the height from 20 to 24. The pen, line, arrow
    // and circle have large thicknesses precisely so that a box including the stroke would fail.
    const Case cases[] = {
        // Strokes and ellipses: the rounded box of their points, stroke width not included.
        { "pen", makeAnnotation(AnnotationType::pen, stroke, 10), QRectF(0, 0, 100, 30) },
        { "line", makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 20 } }, 10),
            QRectF(0, 0, 100, 20) },
        { "arrow", makeAnnotation(AnnotationType::arrow, { { 100, 20 }, { 0, 0 } }, 30),
            QRectF(0, 0, 100, 20) },
        { "circle", makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 50.006, 25 } }, 8),
            QRectF(0, 0, 50.01, 25) },
        // Rectangles: rounded while drawn (two points), unrounded once turned (four).
        { "rectangle of two points",
            makeAnnotation(AnnotationType::rectangle, { { 0.004, 0 }, { 10.006, 5 } }),
            QRectF(0, 0, 10.0, 5) },
        { "rectangle of four points", makeAnnotation(AnnotationType::rectangle, turnedCorners),
            QRectF(0.004, 0, 10.002, 5) },
        { "snip of four points", makeAnnotation(AnnotationType::snip, turnedCorners),
            QRectF(0.004, 0, 10.002, 5) },
        // Tools: grown by half the thickness, unrounded.
        { "eraser", makeAnnotation(AnnotationType::eraser, { { 10, 10 }, { 20, 30 } }, 4),
            QRectF(8, 8, 14, 24) },
        { "move without points", makeAnnotation(AnnotationType::move, {}, 4), QRectF() },
        { "pen without points", makeAnnotation(AnnotationType::pen, {}, 4), QRectF() },
    };
    for (const Case& c : cases) {
        const QRectF bounds = calculateBounds(c.annotation, fixedMeasurer());
        // Each component is compared with a tolerance because the unrounded boxes come from
        // subtractions such as 10.006 − 0.004, which need not equal the literal 10.002 in binary.
        EXPECT_NEAR(bounds.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(bounds.y(), c.expected.y(), 1e-9) << c.name;
        EXPECT_NEAR(bounds.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(bounds.height(), c.expected.height(), 1e-9) << c.name;
    }
}

TEST(AnnotationGeometryTest, TextBoundsAreMeasuredAtTheFirstPoint)
{
    // The single point is (100, 50), so the default rule gives a box reaching 1 to each side of
    // it: 99, 49 and a size of 2 × 2.
    const Annotation text = makeText("Hello", { 100, 50 });
    // 24 points: five characters of 12, plus 4; one line of 26.4, rounded up, plus 2.
    EXPECT_EQ(calculateBounds(text, fixedMeasurer()), QRectF(100, 50, 64, 29));
    // The default rule boxes a text like a tool, without measuring it.
    EXPECT_EQ(calculateDefaultBounds(text), QRectF(99, 49, 2, 2));
    // An existing text that is empty collapses to a zero-size box at its point. A new text is
    // treated differently: it is measured as one space, so that it starts with a visible extent.
    EXPECT_EQ(calculateBounds(makeText("", { 100, 50 }), fixedMeasurer()), QRectF(100, 50, 0, 0));
}

TEST(AnnotationGeometryTest, BoundsOfANewItemByKind)
{
    const std::vector<QPointF> corners { { 0.004, 0 }, { 10.006, 0 }, { 10.006, 5 }, { 0.004, 5 } };
    // A new rectangle is rounded even with four points.
    EXPECT_EQ(calculateBounds(AnnotationType::rectangle, corners, 2, fixedMeasurer()),
        QRectF(0, 0, 10.0, 5));
    // A hand follows the tool rule: half of 6 on each side of (10, 10) gives an origin of 7 and a
    // size of 6.
    EXPECT_EQ(calculateBounds(AnnotationType::hand, { { 10, 10 } }, 6, fixedMeasurer()),
        QRectF(7, 7, 6, 6));
    // A new text: an empty text of 3 × thickness points, measured as one space.
    EXPECT_EQ(calculateBounds(AnnotationType::text, { { 100, 50 } }, 8, fixedMeasurer()),
        QRectF(100, 50, 16, 29));
    EXPECT_EQ(calculateBounds(AnnotationType::text, {}, 8, fixedMeasurer()), QRectF(0, 0, 16, 29));
}

TEST(AnnotationGeometryTest, SelectionBoundsUniteStoredBoundsKeepingZeroSizeOrigins)
{
    EXPECT_EQ(calculateSelectionBounds({}), QRectF());
    Annotation first = makeAnnotation(AnnotationType::pen, {});
    first.bounds = QRectF(10, 10, 5, 5);
    EXPECT_EQ(calculateSelectionBounds({ first }), QRectF(10, 10, 5, 5));
    // A rectangle of zero width and height is null to Qt, and QRectF::united ignores null
    // operands, so a plain union would lose this dot. Its origin has to count: the box runs from
    // 10 to 200 and from 10 to 300, giving 190 × 290.
    Annotation dot = makeAnnotation(AnnotationType::pen, {});
    dot.bounds = QRectF(200, 300, 0, 0);
    EXPECT_EQ(calculateSelectionBounds({ first, dot }), QRectF(10, 10, 190, 290));
}

TEST(AnnotationGeometryTest, LineBandIsAtLeastTwentyWide)
{
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        double thickness;
        std::vector<QPointF> expected;
    };
    // Half the band is the larger of 10 and half the thickness: 10 for thickness 4, 15 for
    // thickness 30. The corners go from the start to the end along one side and back along the
    // other, the first side lying at (−dy, dx) from the direction, hence x = −10 first for the
    // downward line. Without a length there is no direction, so a plain square of 20 surrounds the
    // point. A single point still gives four corners, at zero.
    const Case cases[] = {
        { "thin line", { { 0, 0 }, { 100, 0 } }, 4,
            { { 0, 10 }, { 100, 10 }, { 100, -10 }, { 0, -10 } } },
        { "thick line", { { 0, 0 }, { 100, 0 } }, 30,
            { { 0, 15 }, { 100, 15 }, { 100, -15 }, { 0, -15 } } },
        { "vertical line", { { 0, 0 }, { 0, 50 } }, 2,
            { { -10, 0 }, { -10, 50 }, { 10, 50 }, { 10, 0 } } },
        { "third point ignored", { { 0, 0 }, { 100, 0 }, { 500, 500 } }, 4,
            { { 0, 10 }, { 100, 10 }, { 100, -10 }, { 0, -10 } } },
        { "no length", { { 5, 5 }, { 5, 5 } }, 4,
            { { -5, -5 }, { 15, -5 }, { 15, 15 }, { -5, 15 } } },
        { "one point", { { 5, 5 } }, 4, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const AnnotationType type : { AnnotationType::line, AnnotationType::arrow }) {
            // A line's band ignores its rotation.
            const Annotation line = makeAnnotation(type, c.points, c.thickness, 37);
            expectPoints(calculateOBBPoints(line), c.expected);
        }
    }
}

TEST(AnnotationGeometryTest, UnturnedItemsGetThePlainCornersOfTheirBounds)
{
    // Exactly these two rotations are treated as no turn; −360 and 720 take the turned path, as
    // the next test shows.
    for (const double rotation : { 0.0, 360.0 }) {
        Annotation rectangle = makeAnnotation(AnnotationType::rectangle, boxCorners(), 2, rotation);
        rectangle.bounds = QRectF(0, 0, 100, 50);
        expectPoints(calculateOBBPoints(rectangle), boxCorners());
    }
}

TEST(AnnotationGeometryTest, OtherMultiplesOfAFullTurnCountAsTurned)
{
    // A diamond's own points differ from the corners of its bounds.
    const std::vector<QPointF> diamond { { 10, 0 }, { 20, 10 }, { 10, 20 }, { 0, 10 } };
    // A turned rectangle that has four points returns those points as its corners, untouched by
    // the stored bounds. Going through the bounds would give (0, 0) first instead of (10, 0).
    for (const double rotation : { -360.0, 720.0 }) {
        Annotation shape = makeAnnotation(AnnotationType::rectangle, diamond, 2, rotation);
        shape.bounds = QRectF(0, 0, 20, 20);
        expectPoints(calculateOBBPoints(shape), diamond);
    }
    // The same diamond at 360 is unturned, so the result is the corners of the stored bounds and
    // the points no longer matter.
    Annotation shape = makeAnnotation(AnnotationType::circle, diamond, 2, 360);
    shape.bounds = QRectF(0, 0, 20, 20);
    expectPoints(calculateOBBPoints(shape), { { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 } });
}

TEST(AnnotationGeometryTest, TurnedStrokeIsBoxedInItsOwnFrame)
{
    // A point (x, y) from the centre turns by 90 degrees to (−y, x). The corner (40, −40) lies at
    // (−10, −50) from (50, 10), turns to (50, −10) and lands on (100, 0). That is why the list
    // starts there: the order begins at the top left of the item's own frame, not of the screen.
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 20 } }, 2, 90);
    pen.bounds = QRectF(0, 0, 100, 20);
    // Points turned back about (50, 10) span (40, −40) 20 × 100; its corners turned forward.
    expectPoints(calculateOBBPoints(pen), { { 100, 0 }, { 100, 20 }, { 0, 20 }, { 0, 0 } });
}

TEST(AnnotationGeometryTest, TurnedShapeOfFewPointsIsBoxedInItsOwnFrame)
{
    // Two points are not yet corners, so they cannot be returned as they stand. They are turned
    // back about (50, 25) to (25, 75) and (75, −25), boxed as 50 × 100 from (25, −25), and the
    // corners of that box are turned forward, the first one to (100, 0).
    Annotation rectangle
        = makeAnnotation(AnnotationType::rectangle, { { 0, 0 }, { 100, 50 } }, 2, 90);
    rectangle.bounds = QRectF(0, 0, 100, 50);
    expectPoints(calculateOBBPoints(rectangle), { { 100, 0 }, { 100, 50 }, { 0, 50 }, { 0, 0 } });
}

TEST(AnnotationGeometryTest, TurnedTextTurnsTheCornersOfItsBounds)
{
    // Text is turned forward only, since its bounds already describe the unturned box. The corner
    // (0, 0) lies at (−50, −10) from the centre (50, 10), turns to (10, −50) and ends at (60,
    // −40).
    Annotation text = makeText("Hi", { 0, 0 }, QRectF(0, 0, 100, 20), 90);
    expectPoints(calculateOBBPoints(text), { { 60, -40 }, { 60, 60 }, { 40, 60 }, { 40, -40 } });
    // A quarter turn gives whole numbers and would hide the rounding. At 30 degrees the corners
    // are irrational, so equality with their own two-decimal value shows that they are rounded.
    text.rotation = 30;
    for (const QPointF& corner : calculateOBBPoints(text)) {
        EXPECT_DOUBLE_EQ(corner.x(), std::round(corner.x() * 100) / 100);
        EXPECT_DOUBLE_EQ(corner.y(), std::round(corner.y() * 100) / 100);
    }
}

TEST(AnnotationGeometryTest, SelectedBoundsGatherPointsAndTurnedTextCorners)
{
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 10, 5 } }, 40);
    Annotation line = makeAnnotation(AnnotationType::line, { { -5, 2 }, { 3, 4 } }, 40);
    Annotation text = makeText("Hi", { 0, 0 }, QRectF(0, 0, 100, 20), 90);
    // Placed far away so that counting it would stretch the result to −500. A selected hand adds
    // nothing, and a selection holding only a hand gives an empty rectangle, just like an unknown
    // id.
    Annotation hand = makeAnnotation(AnnotationType::hand, { { -500, -500 } }, 40);
    const std::vector<Annotation> board { pen, line, text, hand };

    EXPECT_EQ(calculateSelectedAnnotationsBounds(board, {}), QRectF());
    EXPECT_EQ(calculateSelectedAnnotationsBounds(board, { QUuid::createUuid() }), QRectF());
    EXPECT_EQ(calculateSelectedAnnotationsBounds(board, { hand.id }), QRectF());
    // Points only: the stroke width is not included.
    EXPECT_EQ(calculateSelectedAnnotationsBounds(board, { pen.id, line.id, hand.id }),
        QRectF(-5, 0, 15, 5));
    // A 100 × 20 text turned a quarter contributes a 20 × 100 extent.
    EXPECT_EQ(calculateSelectedAnnotationsBounds(board, { text.id }), QRectF(40, -40, 20, 100));
}

// A degenerate item (a single point, a line of length 0, an empty text, a flat shape, a font
// of size 0) yields finite numbers everywhere.
TEST(AnnotationGeometryTest, DegenerateItemsNeverYieldNonFiniteNumbers)
{
    const QPointF p(5, 5);
    std::vector<Annotation> items {
        makeAnnotation(AnnotationType::pen, { p }),
        makeAnnotation(AnnotationType::pen, {}),
        makeAnnotation(AnnotationType::line, { p, p }, 0),
        makeAnnotation(AnnotationType::line, { p }),
        makeAnnotation(AnnotationType::arrow, { p, p }, 0),
        makeAnnotation(AnnotationType::arrow, {}, 0),
        makeAnnotation(AnnotationType::rectangle, { p, p, p, p }),
        makeAnnotation(AnnotationType::rectangle, { p }),
        makeAnnotation(AnnotationType::snip, {}),
        makeAnnotation(AnnotationType::circle, { p, p, p, p }, 0),
        makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 100, 0 }, { 100, 0 }, { 0, 0 } }),
        makeAnnotation(AnnotationType::eraser, { p }, 0),
        makeText("", p),
        makeText("", {}),
        makeText("Hi", p),
    };
    // This changes the "Hi" text, which is the last element only until the next push_back, so the
    // line has to stay ahead of the additions below.
    items.back().textProperties->fontSize = 0;
    Annotation noProperties = makeAnnotation(AnnotationType::text, { p });
    items.push_back(noProperties);
    Annotation zeroWidth = makeText("Wrapped text", p);
    zeroWidth.textProperties->width = 0.0;
    items.push_back(zeroWidth);
    // Filled items are included in the hit test below, where a flat or pointlike interior must be
    // handled too.
    for (Annotation& item : items)
        item.filled = true;

    const QtTextMeasurer qtMeasurer;
    const TextMeasurer* measurers[] = { &fixedMeasurer(), &qtMeasurer };
    QSet<QUuid> allIds;
    for (const Annotation& item : items)
        allIds.insert(item.id);

    for (const double rotation : { 0.0, 30.0, 90.0 }) {
        for (const TextMeasurer* measurer : measurers) {
            std::vector<Annotation> board;
            for (Annotation item : items) {
                SCOPED_TRACE(
                    rawValue(item.type).toStdString() + " turned " + std::to_string(rotation));
                item.rotation = rotation;
                // The bounds must be stored before the corners are computed, because
                // calculateOBBPoints reads them from the item. The corners are stored in turn
                // before the hit test and the re-measuring.
                item.bounds = calculateBounds(item, *measurer);
                EXPECT_TRUE(isFinite(item.bounds));
                EXPECT_TRUE(isFinite(calculateDefaultBounds(item)));
                item.obbPoints = calculateOBBPoints(item);
                ASSERT_EQ(item.obbPoints.size(), 4u);
                for (const QPointF& corner : item.obbPoints)
                    EXPECT_TRUE(isFinite(corner));
                (void)isPointOnAnnotation(p, item);
                // Works on a copy, so the re-measuring and the moved anchor do not reach the item
                // that joins the board for the selection checks below.
                Annotation remeasured = item;
                updateTextBoundsPreservingPosition(remeasured, std::nullopt, *measurer);
                normalizeTextAnchorPoint(remeasured);
                EXPECT_TRUE(isFinite(remeasured.bounds));
                for (const QPointF& point : remeasured.points)
                    EXPECT_TRUE(isFinite(point));
                for (const QPointF& corner : remeasured.obbPoints)
                    EXPECT_TRUE(isFinite(corner));
                board.push_back(item);
            }
            EXPECT_TRUE(isFinite(calculateSelectedAnnotationsBounds(board, allIds)));
            EXPECT_TRUE(isFinite(calculateSelectionBounds(board)));
        }
    }
    // The overload for new items takes no annotation, so it is checked apart, with thickness 0 and
    // with one point or none.
    for (const TextMeasurer* measurer : measurers) {
        for (const AnnotationType type : { AnnotationType::pen, AnnotationType::rectangle,
                 AnnotationType::circle, AnnotationType::line, AnnotationType::arrow,
                 AnnotationType::text, AnnotationType::move, AnnotationType::snip,
                 AnnotationType::eraser, AnnotationType::hand }) {
            EXPECT_TRUE(isFinite(calculateBounds(type, { p }, 0, *measurer)));
            EXPECT_TRUE(isFinite(calculateBounds(type, {}, 0, *measurer)));
        }
    }
}
