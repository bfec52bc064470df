#include "models/AnnotationKind.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    AnnotationType type;
    bool leavesItem;
    bool hasStrokeWidth;
    bool isDrawnAsBox;
    bool isDrawnFromEndPoints;
    bool takesCornerRadius;
    bool snapsWhileDrawn;
    bool holdsPicture;
};

// kind, leaves an item, stroke width, box, end points, corner radius, snaps while drawn, picture
const KindCase allKinds[] = {
    { AnnotationType::pen, true, true, false, false, false, false, false },
    { AnnotationType::rectangle, true, true, true, false, true, true, false },
    { AnnotationType::circle, true, true, true, false, false, true, false },
    { AnnotationType::line, true, true, false, true, false, true, false },
    { AnnotationType::arrow, true, true, false, true, false, true, false },
    { AnnotationType::text, true, false, false, false, false, false, false },
    { AnnotationType::move, false, false, false, false, false, false, false },
    { AnnotationType::snip, true, true, true, false, true, true, true },
    { AnnotationType::eraser, false, false, false, false, false, false, false },
    { AnnotationType::hand, false, false, false, false, false, false, false },
};

TEST(AnnotationKindTest, EveryKindHasItsTraits)
{
    for (const KindCase& c : allKinds) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        const AnnotationKindTraits& traits = traitsOf(c.type);
        EXPECT_EQ(traits.leavesItem, c.leavesItem);
        EXPECT_EQ(traits.hasStrokeWidth, c.hasStrokeWidth);
        EXPECT_EQ(isStrokedKind(c.type), c.hasStrokeWidth);
        EXPECT_EQ(traits.isDrawnAsBox, c.isDrawnAsBox);
        EXPECT_EQ(traits.isDrawnFromEndPoints, c.isDrawnFromEndPoints);
        EXPECT_EQ(traits.takesCornerRadius, c.takesCornerRadius);
        EXPECT_EQ(traits.snapsWhileDrawn, c.snapsWhileDrawn);
        EXPECT_EQ(traits.holdsPicture, c.holdsPicture);
    }
}

} // namespace
