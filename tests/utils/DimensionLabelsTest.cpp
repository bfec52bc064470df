/*
 * Checks the wording and the placing of measurement labels for selections, items being drawn,
 * edited texts and snap guides. The label functions return an optional, which is empty when the
 * item has no usable measure, for instance a one-point line or a size that is not finite. Where a
 * label stands off from its item, the offset is divided by the zoom, so it keeps the same distance
 * on screen. The expected centres are therefore written out for more than one zoom.
 */
#include "utils/DimensionLabels.h"

#include "TestAnnotations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets the bounds by hand besides the corner points, so a test can change the measured size
// through bounds alone, as the text case does with a NaN width.
Annotation withBounds(AnnotationType type, QRectF bounds)
{
    Annotation annotation = makeAnnotation(type, boxCorners(bounds.width(), bounds.height()));
    annotation.bounds = bounds;
    return annotation;
}

} // namespace

TEST(DimensionLabelsTest, NumbersHaveAtMostTwoDecimals)
{
    // One decimal is kept even for whole numbers, so 150 reads 150.0, while a second one appears
    // only when it is needed.
    EXPECT_EQ(twoDecimalText(150), QStringLiteral("150.0"));
    EXPECT_EQ(twoDecimalText(80.456), QStringLiteral("80.46"));
    EXPECT_EQ(twoDecimalText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(twoDecimalText(0.125), QStringLiteral("0.13"));
    // -2.005 has no exact double, yet the text must round it as the written half, away from zero.
    EXPECT_EQ(twoDecimalText(-2.005), QStringLiteral("-2.01"));
}

TEST(DimensionLabelsTest, ALineSelectionShowsItsLengthBelowItsMiddle)
{
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 0 } });
    const auto atOne = lineSelectionLabel(line, 1);
    ASSERT_TRUE(atOne);
    EXPECT_EQ(atOne->text, QStringLiteral("100.0 px"));
    // The middle of the line is (50, 0) and the label sits 20 / zoom below it: 20 at zoom 1, and
    // 10 at zoom 2.
    EXPECT_EQ(atOne->center, QPointF(50, 20));
    const auto atTwo = lineSelectionLabel(line, 2);
    ASSERT_TRUE(atTwo);
    EXPECT_EQ(atTwo->center, QPointF(50, 10));
    // A single point gives no length to show.
    EXPECT_FALSE(lineSelectionLabel(makeAnnotation(AnnotationType::line, { { 1, 1 } }), 1));
}

TEST(DimensionLabelsTest, SelectionSizeCarriesTheFirstTurnedItemsRotation)
{
    Annotation a = makeAnnotation(AnnotationType::rectangle, boxCorners());
    Annotation b = makeAnnotation(AnnotationType::rectangle, boxCorners());
    Annotation c = makeAnnotation(AnnotationType::rectangle, boxCorners());
    const QRectF bounds(0, 0, 150, 80.5);
    const std::vector<Annotation> unturned { a, b };
    const auto plain = selectionBoundsLabel(bounds, unturned, { a.id, b.id }, 1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, QStringLiteral("150.0 \u00D7 80.5"));
    // Half the width is 75, and the label lies 20 below the bottom edge: 80.5 + 20 = 100.5.
    EXPECT_EQ(plain->center, QPointF(75, 100.5));

    // Item a stays unturned and must be passed over, so b's 45 degrees are shown rather than c's
    // 10. Once b is left out of the selection, c becomes the first turned item.
    b.rotation = 45;
    c.rotation = 10;
    const std::vector<Annotation> turned { a, b, c };
    const auto withTurn = selectionBoundsLabel(bounds, turned, { a.id, b.id, c.id }, 1);
    ASSERT_TRUE(withTurn);
    EXPECT_EQ(withTurn->text, QStringLiteral("150.0 \u00D7 80.5 | 45.0\u00B0"));
    const auto onlyC = selectionBoundsLabel(bounds, turned, { a.id, c.id }, 1);
    EXPECT_EQ(onlyC->text, QStringLiteral("150.0 \u00D7 80.5 | 10.0\u00B0"));
    EXPECT_FALSE(selectionBoundsLabel(QRectF(0, 0, INFINITY, 1), turned, { a.id }, 1));
}

TEST(DimensionLabelsTest, ItemBeingDrawnShowsItsMeasureByKind)
{
    // Both items have the length sqrt(30² + 30²) = 42.43. One rises and one falls, yet both read
    // 45.0, so the angle carries no sign for the direction. The boolean argument switches the
    // angle on.
    const Annotation up = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 30, -30 } });
    const Annotation down = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 30, 30 } });
    EXPECT_EQ(drawnAnnotationLabel(up, AnnotationType::line, true, 1)->text,
        QStringLiteral("42.43 px @ 45.0\u00B0"));
    EXPECT_EQ(drawnAnnotationLabel(down, AnnotationType::arrow, true, 1)->text,
        QStringLiteral("42.43 px @ 45.0\u00B0"));
    EXPECT_EQ(
        drawnAnnotationLabel(up, AnnotationType::line, false, 1)->text, QStringLiteral("42.43 px"));
    // The middle is (15, -15), and 20 / 2 = 10 further down gives y = -5.
    EXPECT_EQ(drawnAnnotationLabel(up, AnnotationType::line, false, 2)->center, QPointF(15, -5));

    const Annotation circle = withBounds(AnnotationType::circle, { 0, 0, 100, 60 });
    // The same flag adds the radius for a circle: 30 is half of the 60 side, not of the 100 side.
    EXPECT_EQ(drawnAnnotationLabel(circle, AnnotationType::circle, true, 1)->text,
        QStringLiteral("100.0 \u00D7 60.0 (r: 30.0)"));
    EXPECT_EQ(drawnAnnotationLabel(circle, AnnotationType::circle, false, 1)->text,
        QStringLiteral("100.0 \u00D7 60.0"));
    EXPECT_EQ(
        drawnAnnotationLabel(circle, AnnotationType::circle, false, 1)->center, QPointF(50, 80));

    // The kind passed as second argument decides too: the circle that had a label above gets none
    // for pen or eraser.
    EXPECT_FALSE(drawnAnnotationLabel(circle, AnnotationType::pen, false, 1));
    EXPECT_FALSE(drawnAnnotationLabel(circle, AnnotationType::eraser, false, 1));
    const Annotation pen = withBounds(AnnotationType::pen, { 0, 0, 10, 10 });
    EXPECT_FALSE(drawnAnnotationLabel(pen, AnnotationType::move, false, 1));

    // Zero width hides the label while a text is being drawn but not while it is being edited.
    // Only a width that is not finite removes the label there.
    Annotation flatText = withBounds(AnnotationType::text, { 0, 0, 0, 30 });
    EXPECT_FALSE(drawnAnnotationLabel(flatText, AnnotationType::text, false, 1));
    const auto edited = editedTextLabel(flatText, 1);
    ASSERT_TRUE(edited) << "a text being edited keeps its label at zero width";
    EXPECT_EQ(edited->text, QStringLiteral("0.0 \u00D7 30.0"));
    flatText.bounds = QRectF(0, 0, NAN, 30);
    EXPECT_FALSE(editedTextLabel(flatText, 1));
}

TEST(DimensionLabelsTest, GuideLabelsSitBesideTheirLine)
{
    // The guide runs along y = 100 from x = 0 to 200, so its middle is (100, 100). The label lies
    // 15 / zoom below: 115 at zoom 1, 107.5 at zoom 2.
    SnapGuide horizontal = SnapGuide::alignmentGuide(true, 100, 0, 200);
    horizontal.measurement = 24.5;
    EXPECT_EQ(snapGuideLabel(horizontal, 1)->text, QStringLiteral("24.5 px"));
    EXPECT_EQ(snapGuideLabel(horizontal, 1)->center, QPointF(100, 115));
    EXPECT_EQ(snapGuideLabel(horizontal, 2)->center, QPointF(100, 107.5));

    // For a vertical guide the label moves sideways: x = 40 + 15 = 55, at the middle height of 30.
    SnapGuide vertical = SnapGuide::equidistantGuide(false, 40, 0, 60, 12);
    EXPECT_EQ(snapGuideLabel(vertical, 1)->center, QPointF(55, 30));

    // A direct guide joins two points, here sqrt(40² + 20²) = 44.72 apart. Its label sits on the
    // midpoint (20, 10) with no offset, whatever the zoom.
    const SnapGuide direct = SnapGuide::spacingGuide(true, { 0, 0 }, { 40, 20 }, 44.72);
    ASSERT_TRUE(isDirectSnapGuide(direct));
    EXPECT_EQ(snapGuideLabel(direct, 3)->center, QPointF(20, 10));

    SnapGuide halfDirect = direct;
    // Both end points are needed for a direct guide.
    halfDirect.endPointXY.reset();
    EXPECT_FALSE(isDirectSnapGuide(halfDirect)) << "drawn along its axis instead";

    SnapGuide unmeasured = horizontal;
    unmeasured.measurement = NAN;
    EXPECT_FALSE(snapGuideLabel(unmeasured, 1));
    unmeasured.measurement.reset();
    EXPECT_FALSE(snapGuideLabel(unmeasured, 1));

    SnapGuide broken = horizontal;
    // An infinite position makes an alignment guide undrawable, while the same value does not stop
    // an equidistant one, so the check depends on the kind of guide.
    broken.position = INFINITY;
    EXPECT_FALSE(isDrawableSnapGuide(broken));
    EXPECT_FALSE(snapGuideLabel(broken, 1)) << "a guide that is not drawn has no label";
    broken.guideType = SnapGuideType::equidistant;
    EXPECT_TRUE(isDrawableSnapGuide(broken));
}
