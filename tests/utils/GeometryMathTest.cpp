#include "utils/GeometryMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(GeometryMathTest, RoundsToHundredthsHalvesAwayFromZero)
{
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        { 10.004, 10.0 },
        { 10.006, 10.01 },
        { -10.004, -10.0 },
        { -10.006, -10.01 },
        { 0.125, 0.13 },
        { -0.125, -0.13 },
        { 3.456, 3.46 },
        { 7.0, 7.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(roundedToHundredths(c.value), c.expected) << c.value;
}

TEST(GeometryMathTest, RoundingNeverOverflowsOrInventsNumbers)
{
    const double huge = std::numeric_limits<double>::max();
    EXPECT_EQ(roundedToHundredths(huge), huge);
    EXPECT_EQ(roundedToHundredths(-huge), -huge);
    EXPECT_TRUE(std::isnan(roundedToHundredths(std::nan(""))));
}

TEST(GeometryMathTest, RoundsEachRectangleComponent)
{
    EXPECT_EQ(
        roundedToHundredths(QRectF(0.004, 0.006, 10.004, 10.006)), QRectF(0, 0.01, 10, 10.01));
}

TEST(GeometryMathTest, PositiveAnglesTurnClockwiseOnScreen)
{
    // y grows downward: a quarter turn takes the point right of the centre to below it.
    const QPointF turned = rotatedPoint({ 10, 0 }, { 0, 0 }, 90);
    EXPECT_NEAR(turned.x(), 0, 1e-12);
    EXPECT_NEAR(turned.y(), 10, 1e-12);
    EXPECT_EQ(rotatedPoint({ 3, 4 }, { 0, 0 }, std::nan("")), QPointF(3, 4));
}

TEST(GeometryMathTest, OnlyZeroAndThreeSixtyCountAsUnturned)
{
    EXPECT_TRUE(isZeroOrFullTurn(0));
    EXPECT_TRUE(isZeroOrFullTurn(360));
    EXPECT_FALSE(isZeroOrFullTurn(-360));
    EXPECT_FALSE(isZeroOrFullTurn(720));
    EXPECT_FALSE(isZeroOrFullTurn(359.5));
}

TEST(GeometryMathTest, UnusableZoomScalesCountAsOne)
{
    EXPECT_EQ(usableZoomScale(2), 2);
    EXPECT_EQ(usableZoomScale(0), 1);
    EXPECT_EQ(usableZoomScale(-3), 1);
    EXPECT_EQ(usableZoomScale(std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(usableZoomScale(std::nan("")), 1);
}
