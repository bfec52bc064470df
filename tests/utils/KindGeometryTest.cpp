/*
 * Checks the table of per-kind geometry functions that geometryOf returns. Two tests walk through
 * all annotation types, first for missing entries and then for the split between drawable kinds
 * and tools; two more compare the point box and the export padding with worked values for chosen
 * kinds. Point boxes are not computed from an item but from a PointExtent, which the helper fills
 * from a list of points.
 */
#include "utils/KindGeometry.h"

#include "TestAnnotations.h"

#include <gtest/gtest.h>

namespace {

// States the expected split independently of the geometry table, so a wrong entry there cannot
// also change the expectation.
bool isToolOnlyKind(AnnotationType type)
{
    return type == AnnotationType::move || type == AnnotationType::eraser
        || type == AnnotationType::hand;
}

PointExtent extentOfPoints(const std::vector<QPointF>& points)
{
    PointExtent extent;
    extent.add(points);
    return extent;
}

} // namespace

TEST(KindGeometryTest, EveryKindAnswersEveryQuestion)
{
    for (const AnnotationType type : allAnnotationTypes()) {
        SCOPED_TRACE(rawValue(type).toStdString());
        const KindGeometry& geometry = geometryOf(type);
        // The tools must fill in every entry too: the tests below call entries for any kind
        // without a null check.
        EXPECT_NE(geometry.boxOfPoints, nullptr);
        EXPECT_NE(geometry.newItemBounds, nullptr);
        EXPECT_NE(geometry.addToSelectionExtent, nullptr);
        EXPECT_NE(geometry.isPointOn, nullptr);
        EXPECT_NE(geometry.touchesMarquee, nullptr);
        EXPECT_NE(geometry.hitReach, nullptr);
        EXPECT_NE(geometry.exportPadding, nullptr);
    }
}

TEST(KindGeometryTest, TheToolsAreNeverFoundAndAddNothingToASelection)
{
    for (const AnnotationType type : allAnnotationTypes()) {
        SCOPED_TRACE(rawValue(type).toStdString());
        const Annotation item = makeAnnotation(type, { { 0, 0 }, { 100, 0 }, { 100, 50 } });
        const KindGeometry& geometry = geometryOf(type);
        PointExtent extent;
        geometry.addToSelectionExtent(item, extent);
        // Tests both directions: a tool must leave the count at 0, and a drawable kind that adds
        // no point fails as well.
        EXPECT_EQ(extent.count == 0, isToolOnlyKind(type));
        EXPECT_EQ(geometry.hitReach(item).has_value(), !isToolOnlyKind(type));
        if (isToolOnlyKind(type)) {
            // The point is the item's own first point and the marquee surrounds all three points,
            // so distance cannot explain a miss; only the kind can.
            EXPECT_FALSE(geometry.isPointOn({ 0, 0 }, item));
            EXPECT_FALSE(geometry.touchesMarquee(item, QRectF(-10, -10, 200, 200)));
        }
    }
}

TEST(KindGeometryTest, TheBoxOfThePointsFollowsTheKind)
{
    const std::vector<QPointF> three { { 0, 0 }, { 10.004, 5 }, { 3, 7 } };
    const std::vector<QPointF> four { { 0, 0 }, { 10.004, 0 }, { 10.004, 7 }, { 0, 7 } };
    struct Case {
        AnnotationType type;
        const std::vector<QPointF>& points;
        QRectF expected;
    };
    // Pen and circle turn 10.004 into 10, as does a rectangle with three points, while a rectangle
    // or snip with four keeps the exact width. Text and hand grow the box by 2 on each side: x
    // becomes -2, the width 10.004 + 4 = 14.004 and the height 7 + 4 = 11.
    const Case cases[] = {
        { AnnotationType::pen, three, QRectF(0, 0, 10, 7) },
        { AnnotationType::circle, four, QRectF(0, 0, 10, 7) },
        { AnnotationType::rectangle, three, QRectF(0, 0, 10, 7) },
        { AnnotationType::rectangle, four, QRectF(0, 0, 10.004, 7) },
        { AnnotationType::snip, four, QRectF(0, 0, 10.004, 7) },
        { AnnotationType::text, three, QRectF(-2, -2, 14.004, 11) },
        { AnnotationType::hand, three, QRectF(-2, -2, 14.004, 11) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        // QRectF compares with a tiny relative tolerance, which absorbs floating-point noise in
        // 14.004 but still tells 10.004 from 10.
        EXPECT_EQ(geometryOf(c.type).boxOfPoints(extentOfPoints(c.points), 4), c.expected);
    }
}

TEST(KindGeometryTest, TheExportPaddingFollowsTheKind)
{
    struct Case {
        AnnotationType type;
        double cornerRadius;
        double expected;
    };
    // All items are 8 thick. Pen, line and move expect half of that, 4, whatever the radius; the
    // arrow expects 16. A rectangle expects the larger of radius and half thickness: 10 for radius
    // 10, but 4 for radius 1.
    const Case cases[] = {
        { AnnotationType::pen, 10, 4 },
        { AnnotationType::line, 10, 4 },
        { AnnotationType::arrow, 10, 16 },
        { AnnotationType::rectangle, 10, 10 },
        { AnnotationType::rectangle, 1, 4 },
        { AnnotationType::circle, 0, 4 },
        { AnnotationType::snip, 6, 6 },
        { AnnotationType::text, 10, 2 },
        { AnnotationType::move, 10, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        Annotation item = makeAnnotation(c.type, { { 0, 0 }, { 10, 10 } }, 8);
        item.cornerRadius = c.cornerRadius;
        EXPECT_EQ(geometryOf(c.type).exportPadding(item), c.expected);
    }
}
