/*
 * Checks the three kinds of snap guide and the fields each of them fills. Alignment and
 * equidistant guides are lines, given by a position and a start and end along it. A spacing guide
 * is drawn between two points instead and leaves the line fields at zero.
 */
#include "models/SnapGuide.h"

#include <gtest/gtest.h>

TEST(SnapGuideTest, GuidesBuiltFromTheSameNumbersAreDifferentGuides)
{
    const SnapGuide first = SnapGuide::alignmentGuide(true, 10, 0, 100);
    const SnapGuide second = SnapGuide::alignmentGuide(true, 10, 0, 100);
    // Ids are made anew for each guide, so comparing them does not tell whether two guides lie in
    // the same place.
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.id.isNull());
}

TEST(SnapGuideTest, EachKindCarriesItsOwnFields)
{
    const SnapGuide alignment = SnapGuide::alignmentGuide(false, 40, 5, 95);
    EXPECT_EQ(alignment.guideType, SnapGuideType::alignment);
    EXPECT_FALSE(alignment.isDirect);
    EXPECT_FALSE(alignment.isHorizontal);
    EXPECT_EQ(alignment.position, 40);
    EXPECT_EQ(alignment.startPoint, 5);
    EXPECT_EQ(alignment.endPoint, 95);
    EXPECT_FALSE(alignment.measurement.has_value());
    EXPECT_FALSE(alignment.startPointXY.has_value());

    const SnapGuide equidistant = SnapGuide::equidistantGuide(true, 20, 0, 300, 12.345);
    EXPECT_EQ(equidistant.guideType, SnapGuideType::equidistant);
    EXPECT_FALSE(equidistant.isDirect);
    // Rounded to two decimals with the half going up: 12.345 becomes 12.35.
    EXPECT_EQ(equidistant.measurement, 12.35);
    EXPECT_FALSE(equidistant.endPointXY.has_value());
}

TEST(SnapGuideTest, SpacingGuideIsDrawnFromItsPointsWithLineFieldsZero)
{
    const SnapGuide spacing = SnapGuide::spacingGuide(false, { 10, 50 }, { 30.004, 50 }, 20.004);
    EXPECT_EQ(spacing.guideType, SnapGuideType::spacing);
    EXPECT_TRUE(spacing.isDirect);
    EXPECT_EQ(spacing.position, 0);
    EXPECT_EQ(spacing.startPoint, 0);
    EXPECT_EQ(spacing.endPoint, 0);
    EXPECT_EQ(spacing.startPointXY, QPointF(10, 50));
    // Only the measurement is rounded: the point keeps its 30.004, while 20.004 becomes 20.0
    // below.
    EXPECT_EQ(spacing.endPointXY, QPointF(30.004, 50));
    EXPECT_EQ(spacing.measurement, 20.0);
}
