/*
 * Checks that each listed annotation type converts to its stored name and its default name, and
 * that the stored name converts back.
 */
#include "models/AnnotationType.h"

#include <gtest/gtest.h>

namespace {

struct TypeCase {
    AnnotationType type;
    const char* rawValue;
    const char* defaultName;
};

// Stored and default name differ only by the capital, except for snip, whose default name is
// Image.
const TypeCase allTypes[] = {
    { AnnotationType::pen, "pen", "Pen" },
    { AnnotationType::rectangle, "rectangle", "Rectangle" },
    { AnnotationType::circle, "circle", "Circle" },
    { AnnotationType::line, "line", "Line" },
    { AnnotationType::arrow, "arrow", "Arrow" },
    { AnnotationType::text, "text", "Text" },
    { AnnotationType::move, "move", "Move" },
    { AnnotationType::snip, "snip", "Image" },
    { AnnotationType::eraser, "eraser", "Eraser" },
    { AnnotationType::hand, "hand", "Hand" },
};

TEST(AnnotationTypeTest, EveryKindHasItsStoredNameAndDefaultName)
{
    for (const TypeCase& c : allTypes) {
        EXPECT_EQ(rawValue(c.type), QLatin1String(c.rawValue));
        EXPECT_EQ(defaultName(c.type), QLatin1String(c.defaultName));
        EXPECT_EQ(annotationTypeFromRawValue(QLatin1String(c.rawValue)), c.type);
    }
}

TEST(AnnotationTypeTest, OnlyTheExactStoredNameIsRecognised)
{
    // Case and surrounding spaces count, an empty text matches no type, and Image is refused
    // because it's the default name of snip, not its stored one.
    for (const char* text : { "Rectangle", "RECTANGLE", " pen", "pen ", "", "image", "Image" })
        EXPECT_EQ(annotationTypeFromRawValue(QLatin1String(text)), std::nullopt) << text;
}

} // namespace
