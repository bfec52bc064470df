/*
 * Checks the printed description of text properties and their equality. An absent size is printed
 * as nil and is not the same as a size of zero.
 */
#include "models/TextProperties.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPropertiesTest, DescriptionListsEveryFieldInOrder)
{
    TextProperties properties;
    properties.text = QStringLiteral("Hello");
    properties.fontWeight = FontWeight::semibold;
    properties.height = 40.5;
    properties.alignment = TextAlignment::center;
    properties.isItalic = true;
    // Fields not set above show their defaults, such as a font size of 24.0.
    EXPECT_EQ(properties.description().toStdString(),
        "TextProperties(\n"
        "  text: \"Hello\",\n"
        "  fontWeight: semibold,\n"
        "  fontSize: 24.0,\n"
        "  width: nil,\n"
        "  height: 40.5,\n"
        "  alignment: center,\n"
        "  isUnderlined: false,\n"
        "  isItalic: true,\n"
        "  fontFamily: \"System Font\",\n"
        "  lineHeight: nil\n"
        ")");
}

TEST(TextPropertiesTest, AbsentSizesEqualOnlyAbsentOnes)
{
    TextProperties a;
    TextProperties b;
    EXPECT_EQ(a, b);
    // Zero is a value of its own, so the two differ until a gets it too.
    b.width = 0.0;
    EXPECT_NE(a, b);
    a.width = 0.0;
    EXPECT_EQ(a, b);
    b.lineHeight = 24.0;
    EXPECT_NE(a, b);
    EXPECT_NE(a.description(), b.description());
}

} // namespace
