/*
 * Checks the conversions between the model's colour and QColor: painting brings each component
 * into the range that can be drawn, while reading a QColor keeps its components, even those
 * outside 0 to 1.
 */
#include "models/Color.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, PaintingColourKeepsOutOfRangeValuesInRangeWithoutChangingTheModel)
{
    const Color wide { 1.3, -0.2, 0.5, 2 };
    const QColor painted = wide.toQColor();
    EXPECT_TRUE(painted.isValid());
    EXPECT_EQ(painted.red(), 255);
    EXPECT_EQ(painted.green(), 0);
    // Half of 255 is 127.5, so 128 expects rounding up, not truncation.
    EXPECT_EQ(painted.blue(), 128);
    EXPECT_EQ(painted.alpha(), 255);
    EXPECT_EQ(wide.red, 1.3);
}

TEST(ColorTest, ColourFromQtKeepsItsComponents)
{
    const Color color = Color::fromQColor(QColor(51, 102, 153, 128));
    EXPECT_NEAR(color.red, 0.2, 1e-12);
    EXPECT_NEAR(color.green, 0.4, 1e-12);
    EXPECT_NEAR(color.blue, 0.6, 1e-12);
    EXPECT_NEAR(color.opacity, 128 / 255.0, 1e-12);
    EXPECT_EQ(Color::fromQColor(QColor::fromHsvF(0, 1, 1)), (Color { 1, 0, 0, 1 }));
}

} // namespace

TEST(ColorTest, WideGamutQColorKeepsValuesOutsideTheUnitRange)
{
    // These values are exact in a float, so widening them to double changes nothing.
    const Color color = Color::fromQColor(QColor::fromRgbF(1.25f, -0.5f, 0.5f, 1.0f));
    EXPECT_DOUBLE_EQ(color.red, 1.25);
    EXPECT_DOUBLE_EQ(color.green, -0.5);
    EXPECT_DOUBLE_EQ(color.blue, 0.5);
}
