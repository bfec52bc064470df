/*
 * Pins down the small numeric helpers for rounding, rotation and zoom. Rounding is checked both
 * against fixed values and against a plain std::round reference over many magnitudes. The
 * remaining tests fix the direction of rotation and what happens to input that is not finite or
 * not usable.
 */
#include "utils/GeometryMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(GeometryMathTest, RoundsToHundredthsHalvesAwayFromZero)
{
    struct Case {
        double value;
        double expected;
    };
    // 10.004 scales to 1000.4 and rounds to 1000, giving 10.0. The exact half 0.125 scales to 12.5
    // and goes away from zero to 13, giving 0.13.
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

// The rounding avoids the library call; it must give std::round's bits for every value, the
// sign of a zero, halves just below and above, and the largest values it still rounds.
TEST(GeometryMathTest, RoundingGivesTheBitsOfTheLibraryRound)
{
    const auto reference = [](double value) { return std::round(value * 100.0) / 100.0; };
    std::vector<double> values { 0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.015, -0.015, 1.005,
        -1.005, 0.49999999999999994, 2.675, 1e13 + 0.005, -1e13 - 0.005, 9.99999e14, -9.99999e14,
        std::numeric_limits<double>::denorm_min(), 4503599627370.495 };
    // Eighths are exact halves once scaled: (2m + 1) / 8 × 100 = 25m + 12.5.
    for (double m = 0; m < 1e12; m = m * 3 + 1)
        values.insert(values.end(), { (2 * m + 1) / 8, -(2 * m + 1) / 8 });
    // Starts at half a hundredth and grows by a factor of 7.3, so many magnitudes are covered.
    // Each value is tried with its nearest double on either side and with both signs.
    for (double v = 0.005; v < 1e14; v *= 7.3) {
        for (const double near : { v, std::nextafter(v, 0.0), std::nextafter(v, 1e300) })
            values.insert(values.end(), { near, -near });
    }
    for (const double v : values) {
        const double rounded = roundedToHundredths(v);
        const double expected = reference(v);
        EXPECT_EQ(rounded, expected) << v;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is compared on its own. For example,
        // -0.004 must round to -0.0.
        EXPECT_EQ(std::signbit(rounded), std::signbit(expected)) << v;
    }
}

TEST(GeometryMathTest, RoundingNeverOverflowsOrInventsNumbers)
{
    const double huge = std::numeric_limits<double>::max();
    // Scaling the largest double by 100 would overflow to infinity, so such values must come back
    // unchanged.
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
    // The cosine of 90 degrees does not come out as exactly zero in doubles, hence the tolerance.
    EXPECT_NEAR(turned.x(), 0, 1e-12);
    EXPECT_NEAR(turned.y(), 10, 1e-12);
    // An angle that is not a number leaves the point where it was.
    EXPECT_EQ(rotatedPoint({ 3, 4 }, { 0, 0 }, std::nan("")), QPointF(3, 4));
}

// The angle is not reduced first: -360 and 720 look the same as no turn but do not count as one.
TEST(GeometryMathTest, OnlyZeroAndThreeSixtyCountAsUnturned)
{
    EXPECT_TRUE(isZeroOrFullTurn(0));
    EXPECT_TRUE(isZeroOrFullTurn(360));
    EXPECT_FALSE(isZeroOrFullTurn(-360));
    EXPECT_FALSE(isZeroOrFullTurn(720));
    EXPECT_FALSE(isZeroOrFullTurn(359.5));
}

// A usable zoom is positive and finite; all the other values tried here fall back to 1.
TEST(GeometryMathTest, UnusableZoomScalesCountAsOne)
{
    EXPECT_EQ(usableZoomScale(2), 2);
    EXPECT_EQ(usableZoomScale(0), 1);
    EXPECT_EQ(usableZoomScale(-3), 1);
    EXPECT_EQ(usableZoomScale(std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(usableZoomScale(std::nan("")), 1);
}
