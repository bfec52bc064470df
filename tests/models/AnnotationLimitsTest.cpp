/*
 * Checks how out-of-range numbers are brought into, or refused by, the limits on annotation
 * widths, text sizes, rotations and coordinates, including infinities and NaN.
 */
#include "models/AnnotationLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(AnnotationLimits, WidthsAndSizesAreKeptWithinTheSettersRanges)
{
    using namespace AnnotationLimits;
    struct Case {
        double value;
        double width;
        double size;
    };
    // NaN is expected at the lower end of each range. Plain less-than and greater-than checks
    // wouldn't ensure that, because they are false for NaN.
    const Case cases[] = {
        { 1e308, 1000, 1000 },
        { -1e308, 0, 0.2 },
        { 0, 0, 0.2 },
        { 12.5, 12.5, 12.5 },
        { notANumber, 0, 0.2 },
        { infinity, 1000, 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(boundedLineWidth(c.value), c.width);
        EXPECT_EQ(boundedTextSize(c.value), c.size);
    }
}

TEST(AnnotationLimits, RotationsPastOneTurnAreReducedIntoOneTurn)
{
    using AnnotationLimits::rotationWithinOneTurn;
    struct Case {
        double stored;
        double read;
    };
    // Only finite values beyond one full turn are reduced, and those come out from 0 up to 360:
    // 725 leaves 5, while -370.5 leaves -10.5, which gains 360 to become 349.5.
    const Case cases[] = {
        { 45, 45 },
        { -90, -90 }, // a line pointing up keeps its angle
        { 360, 360 }, // unturned, as stored
        { -360, -360 }, // turned, as stored
        { 725, 5 },
        { -370.5, 349.5 },
        { 720, 0 },
        { 1e308, std::fmod(1e308, 360.0) },
        { notANumber, 0 },
        { -infinity, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(rotationWithinOneTurn(c.stored), c.read);
    }
}

TEST(AnnotationLimits, CoordinatesReachTenMillionPoints)
{
    using AnnotationLimits::isWithinCoordinateRange;
    EXPECT_TRUE(isWithinCoordinateRange(1e7));
    EXPECT_TRUE(isWithinCoordinateRange(-1e7));
    // The very next double above 1e7 is already refused, so the limit is exact and includes 1e7
    // itself.
    EXPECT_FALSE(isWithinCoordinateRange(std::nextafter(1e7, infinity)));
    EXPECT_FALSE(isWithinCoordinateRange(-2e7));
    EXPECT_FALSE(isWithinCoordinateRange(notANumber));
    EXPECT_FALSE(isWithinCoordinateRange(infinity));
}
