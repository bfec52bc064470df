#include "models/AnnotationKind.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

struct KindCase {
    AnnotationType type;
    // leaves an item, stroke width, box, end points, corner radius, snaps while drawn, picture
    AnnotationKindTraits expected;
};

const KindCase allKinds[] = {
    { AnnotationType::pen, { true, true, false, false, false, false, false } },
    { AnnotationType::rectangle, { true, true, true, false, true, true, false } },
    { AnnotationType::circle, { true, true, true, false, false, true, false } },
    { AnnotationType::line, { true, true, false, true, false, true, false } },
    { AnnotationType::arrow, { true, true, false, true, false, true, false } },
    { AnnotationType::text, { true, false, false, false, false, false, false } },
    { AnnotationType::move, { false, false, false, false, false, false, false } },
    { AnnotationType::snip, { true, true, true, false, true, true, true } },
    { AnnotationType::eraser, { false, false, false, false, false, false, false } },
    { AnnotationType::hand, { false, false, false, false, false, false, false } },
};

struct Trait {
    const char* name;
    bool AnnotationKindTraits::*field;
};

const Trait allTraits[] = {
    { "leavesItem", &AnnotationKindTraits::leavesItem },
    { "hasStrokeWidth", &AnnotationKindTraits::hasStrokeWidth },
    { "isDrawnAsBox", &AnnotationKindTraits::isDrawnAsBox },
    { "isDrawnFromEndPoints", &AnnotationKindTraits::isDrawnFromEndPoints },
    { "takesCornerRadius", &AnnotationKindTraits::takesCornerRadius },
    { "snapsWhileDrawn", &AnnotationKindTraits::snapsWhileDrawn },
    { "holdsPicture", &AnnotationKindTraits::holdsPicture },
};

TEST(AnnotationKindTest, TheTableHasEveryKindInTheOrderOfTheCases)
{
    const std::span<const AnnotationType> kinds = allAnnotationTypes();
    ASSERT_EQ(kinds.size(), std::size(allKinds));
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(allKinds[i].type, kinds[i]) << i;
}

TEST(AnnotationKindTest, EveryKindHasItsTraits)
{
    for (const KindCase& c : allKinds) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        for (const Trait& trait : allTraits)
            EXPECT_EQ(traitsOf(c.type).*trait.field, c.expected.*trait.field) << trait.name;
        EXPECT_EQ(isStrokedKind(c.type), c.expected.hasStrokeWidth);
    }
}

TEST(AnnotationKindTest, TheKindsWithATraitAreThoseThatHaveIt)
{
    for (const Trait& trait : allTraits) {
        std::vector<AnnotationType> expected;
        for (const KindCase& c : allKinds) {
            if (c.expected.*trait.field)
                expected.push_back(c.type);
        }
        EXPECT_EQ(kindsWith(trait.field), expected) << trait.name;
    }
}

} // namespace
