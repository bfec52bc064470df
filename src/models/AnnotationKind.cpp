/*
 * Answers yes/no questions about each annotation kind from one constant record per kind. traitsOf
 * picks the record with a switch, and kindsWith and isStrokedKind read through it, so a flag
 * changed in a record reaches all three. Each record names only its true flags; the others keep
 * the struct's false defaults.
 */
#include "models/AnnotationKind.h"

namespace {

// Designated initializers must follow the order in which the struct declares its fields, so a flag
// added to a record goes at its declared place or the code does not compile.
constexpr AnnotationKindTraits moveTraits {
    .selectsItems = true,
    .pointsAtItems = true,
};

constexpr AnnotationKindTraits eraserTraits {
    .pointsAtItems = true,
    .tracesPath = true,
};

constexpr AnnotationKindTraits handTraits {
    .pansView = true,
};

constexpr AnnotationKindTraits penTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isFreehand = true,
    .tracesPath = true,
};

constexpr AnnotationKindTraits rectangleTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isDrawnAsBox = true,
    .takesCornerRadius = true,
    .snapsWhileDrawn = true,
};

constexpr AnnotationKindTraits circleTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isDrawnAsBox = true,
    .snapsWhileDrawn = true,
};

constexpr AnnotationKindTraits lineTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isDrawnFromEndPoints = true,
    .snapsWhileDrawn = true,
};

constexpr AnnotationKindTraits arrowTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isDrawnFromEndPoints = true,
    .snapsWhileDrawn = true,
    .hasArrowHead = true,
};

// Its size comes from its font, not from a stroke width.
constexpr AnnotationKindTraits textTraits {
    .leavesItem = true,
    .holdsText = true,
};

// A picture in a frame drawn and rounded as a rectangle is.
constexpr AnnotationKindTraits snipTraits {
    .leavesItem = true,
    .hasStrokeWidth = true,
    .isDrawnAsBox = true,
    .takesCornerRadius = true,
    .snapsWhileDrawn = true,
    .holdsPicture = true,
};

} // namespace

const AnnotationKindTraits& traitsOf(AnnotationType type)
{
    // No default: a new kind is named here by the compiler until its traits are written.
    switch (type) {
    case AnnotationType::pen:
        return penTraits;
    case AnnotationType::rectangle:
        return rectangleTraits;
    case AnnotationType::circle:
        return circleTraits;
    case AnnotationType::line:
        return lineTraits;
    case AnnotationType::arrow:
        return arrowTraits;
    case AnnotationType::text:
        return textTraits;
    case AnnotationType::snip:
        return snipTraits;
    case AnnotationType::move:
        return moveTraits;
    case AnnotationType::eraser:
        return eraserTraits;
    case AnnotationType::hand:
        return handTraits;
    }
    // A value cast from an integer can match no case; it gets all-false answers. Static storage
    // keeps the returned reference valid after the call.
    static constexpr AnnotationKindTraits none {};
    return none; // only a value outside the kinds gets here
}

// Takes a pointer to one of the bool fields and tests it on each kind in turn: tracesPath gives
// pen, then eraser. A flag that no kind sets would give an empty list.
std::vector<AnnotationType> kindsWith(bool AnnotationKindTraits::*trait)
{
    std::vector<AnnotationType> kinds;
    for (const AnnotationType type : allAnnotationTypes()) {
        if (traitsOf(type).*trait)
            kinds.push_back(type);
    }
    return kinds;
}

bool isStrokedKind(AnnotationType type)
{
    return traitsOf(type).hasStrokeWidth;
}
