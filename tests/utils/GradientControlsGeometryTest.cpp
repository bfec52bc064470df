/*
 * Checks where the handles of a border gradient are placed, how large they are at a given zoom,
 * and when they are shown at all. Handles are derived from the gradient's unit points mapped into
 * the item's box, then moved sideways off the axis. Sizes shrink as the zoom grows, but only down
 * to a floor.
 */
#include "utils/GradientControlsGeometry.h"

#include "TestAnnotations.h"

#include <gtest/gtest.h>

namespace {

// A rectangle over (0, 0)–(100, 50) whose border gradient runs along its top edge.
Annotation gradientItem()
{
    Annotation item = makeAnnotation(AnnotationType::rectangle, boxCorners());
    // The unit points of the gradient are mapped into these corners, so the handles depend on them
    // being set.
    item.obbPoints = boxCorners();
    item.borderStyle = ColorStyle::gradient(
        { Color::black(), Color::white() }, { 0.5, 1 }, UnitPoint { 0, 0 }, UnitPoint { 1, 0 });
    return item;
}

TEST(GradientControlsGeometryTest, StopHandlesSitBesideTheAxisTurnedWithIt)
{
    // The stop at 0.5 lies at (50, 0) on the axis, and its handle is 15 away at a right angle:
    // (50, 15). The position 0.25 passed for the preview gives (25, 15) in the same way.
    const GradientControlsGeometry geometry = gradientControlsGeometry(gradientItem(), 1, 0.25);
    EXPECT_EQ(geometry.start, QPointF(0, 0));
    EXPECT_EQ(geometry.end, QPointF(100, 0));
    ASSERT_EQ(geometry.stops.size(), 2u);
    EXPECT_EQ(geometry.stops[0].stopPointOnLine, QPointF(50, 0));
    EXPECT_EQ(geometry.stops[0].offset, QPointF(50, 15));
    EXPECT_DOUBLE_EQ(geometry.turn, 90);
    ASSERT_TRUE(geometry.preview.has_value());
    EXPECT_EQ(geometry.preview->offset, QPointF(25, 15));
}

TEST(GradientControlsGeometryTest, SizesKeepTheirScreenSizeDownToAFloor)
{
    const GradientControlSizes unzoomed = GradientControlSizes::at(1);
    EXPECT_EQ(unzoomed.stopSide, 20);
    EXPECT_EQ(unzoomed.stopDistance, 15);
    EXPECT_EQ(unzoomed.endHandle, 8);
    EXPECT_EQ(unzoomed.lineWidth, 1);
    // Plain division by 10 would give 2, 1.5, 0.8 and 0.1. The expected values are all larger, so
    // each size is held at its floor here.
    const GradientControlSizes zoomed = GradientControlSizes::at(10);
    EXPECT_EQ(zoomed.stopSide, 4);
    EXPECT_EQ(zoomed.stopDistance, 3);
    EXPECT_EQ(zoomed.endHandle, 2);
    EXPECT_EQ(zoomed.lineWidth, 0.2);
}

TEST(GradientControlsGeometryTest, AnAxisOfNoLengthPutsEveryHandleOnItsStart)
{
    Annotation item = gradientItem();
    Gradient gradient = item.borderStyle.gradientValue();
    // With both ends equal the axis has no direction to move sideways from, so the offsets must
    // fall back to the start instead of becoming NaN.
    gradient.endPoint = gradient.startPoint;
    item.borderStyle = ColorStyle(gradient);
    for (const GradientStopPlacement& stop : gradientControlsGeometry(item, 1).stops)
        EXPECT_EQ(stop.offset, QPointF(0, 0));
}

TEST(GradientControlsGeometryTest, ControlsOnlyForTheOneSelectedGradientOutline)
{
    const Annotation item = gradientItem();
    Annotation solid = item;
    solid.borderStyle = ColorStyle(Color::black());
    Annotation unstroked = item;
    unstroked.thickness = 0;
    // Built from the item without a stroke, so the fill alone must be enough to show the controls.
    // The snip differs from it only in type.
    Annotation filled = unstroked;
    filled.filled = true;
    Annotation filledSnip = filled;
    filledSnip.type = AnnotationType::snip;
    // The variants are copies and keep the same id, so this one set selects each of them.
    const QSet<QUuid> one { item.id };
    struct Case {
        const char* name;
        Annotation annotation;
        QSet<QUuid> selected;
        bool editingText;
        bool shown;
    };
    // The first row meets the conditions; the two after it each change one, the selection or the
    // text editing. The later rows vary the item itself.
    const Case cases[] = {
        { "selected alone", item, one, false, true },
        { "two selected", item, { item.id, QUuid::createUuid() }, false, false },
        { "a text edited", item, one, true, false },
        { "a solid border", solid, one, false, false },
        { "no stroke", unstroked, one, false, false },
        { "filled", filled, one, false, true },
        { "a filled snip", filledSnip, one, false, false },
    };
    for (const Case& row : cases)
        EXPECT_EQ(gradientControlsShown(row.annotation, row.selected, row.editingText), row.shown)
            << row.name;
}

} // namespace
