/*
 * Checks the trait table of the annotation kinds against a second table written out by hand. One
 * array lists the expected traits of each kind, the other pairs a trait's name with a pointer to
 * its member, so the tests can loop over kinds and traits alike. The traits are read in both
 * directions: from a kind to its traits and from a trait to its kinds.
 */
#include "models/AnnotationKind.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

struct KindCase {
    AnnotationType type;
    // The traits it has; every other trait is false.
    AnnotationKindTraits expected;
};

// The order must match allAnnotationTypes(), since the tests compare by position. Some entries
// differ by one trait: an arrow is a line plus hasArrowHead, and a snip is a rectangle plus
// holdsPicture.
const KindCase allKinds[] = {
    { AnnotationType::pen, { .leavesItem = true, .hasStrokeWidth = true, .isFreehand = true } },
    { AnnotationType::rectangle,
        { .leavesItem = true,
            .hasStrokeWidth = true,
            .isDrawnAsBox = true,
            .takesCornerRadius = true,
            .snapsWhileDrawn = true } },
    { AnnotationType::circle,
        { .leavesItem = true,
            .hasStrokeWidth = true,
            .isDrawnAsBox = true,
            .snapsWhileDrawn = true } },
    { AnnotationType::line,
        { .leavesItem = true,
            .hasStrokeWidth = true,
            .isDrawnFromEndPoints = true,
            .snapsWhileDrawn = true } },
    { AnnotationType::arrow,
        { .leavesItem = true,
            .hasStrokeWidth = true,
            .isDrawnFromEndPoints = true,
            .snapsWhileDrawn = true,
            .hasArrowHead = true } },
    { AnnotationType::text, { .leavesItem = true, .holdsText = true } },
    { AnnotationType::move, { .selectsItems = true, .pointsAtItems = true } },
    { AnnotationType::snip,
        { .leavesItem = true,
            .hasStrokeWidth = true,
            .isDrawnAsBox = true,
            .takesCornerRadius = true,
            .snapsWhileDrawn = true,
            .holdsPicture = true } },
    { AnnotationType::eraser, { .pointsAtItems = true } },
    { AnnotationType::hand, { .pansView = true } },
};

struct Trait {
    const char* name;
    // A pointer to member lets one loop read the same trait from the actual and the expected
    // record.
    bool AnnotationKindTraits::*field;
};

// A trait left out of this list is skipped by both loops over traits below, even if the cases
// above set it.
const Trait allTraits[] = {
    { "leavesItem", &AnnotationKindTraits::leavesItem },
    { "hasStrokeWidth", &AnnotationKindTraits::hasStrokeWidth },
    { "isDrawnAsBox", &AnnotationKindTraits::isDrawnAsBox },
    { "isDrawnFromEndPoints", &AnnotationKindTraits::isDrawnFromEndPoints },
    { "takesCornerRadius", &AnnotationKindTraits::takesCornerRadius },
    { "snapsWhileDrawn", &AnnotationKindTraits::snapsWhileDrawn },
    { "holdsPicture", &AnnotationKindTraits::holdsPicture },
    { "holdsText", &AnnotationKindTraits::holdsText },
    { "isFreehand", &AnnotationKindTraits::isFreehand },
    { "hasArrowHead", &AnnotationKindTraits::hasArrowHead },
    { "selectsItems", &AnnotationKindTraits::selectsItems },
    { "pointsAtItems", &AnnotationKindTraits::pointsAtItems },
    { "pansView", &AnnotationKindTraits::pansView },
};

TEST(AnnotationKindTest, TheTableHasEveryKindInTheOrderOfTheCases)
{
    const std::span<const AnnotationType> kinds = allAnnotationTypes();
    // Stops the test on a size mismatch, as the loop would otherwise index past the end of
    // allKinds.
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
        // The comparison is order-sensitive: isDrawnFromEndPoints must give line, then arrow.
        EXPECT_EQ(kindsWith(trait.field), expected) << trait.name;
    }
}

} // namespace
