/*
 * Checks three ways of writing a double as text: formatted rounds to at most two decimals and
 * drops needless zeros, roundTripText writes the shortest text that reads back as the same value,
 * and fixedDecimals keeps the number of decimals asked for. Tables cover rounding, very large
 * values, infinity and NaN.
 */
#include "platform/NumberFormatting.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct NumberCase {
    double value;
    const char* expected;
};

TEST(NumberFormattingTest, FormattedKeepsAtMostTwoDecimalsWithoutTrailingZeros)
{
    // Zeros may go only after the decimal point: 99.999 rounds to 100.00 and becomes "100", not
    // "1".
    const NumberCase cases[] = {
        { 3, "3" },
        { 100, "100" },
        { 2.5, "2.5" },
        { 2.25, "2.25" },
        { 0.1, "0.1" },
        { 1.10, "1.1" },
        { -1.5, "-1.5" },
        { 1.999, "2" },
        { 99.999, "100" },
        { 0.004, "0" },
        // Rounded from the stored binary value as printf does: 0.125 is exact and ties to
        // even, 2.675 is stored just below and 1.005 too.
        { 0.125, "0.12" },
        { 0.375, "0.38" },
        { 2.675, "2.67" },
        { 1.005, "1" },
        { 1e20, "100000000000000000000" },
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatted(c.value).toStdString(), c.expected) << c.value;
}

TEST(NumberFormattingTest, FormattedOfValuesThatAreNotFiniteDoesNotFail)
{
    EXPECT_EQ(formatted(std::numeric_limits<double>::infinity()), QStringLiteral("inf"));
    EXPECT_EQ(formatted(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("nan"));
}

TEST(NumberFormattingTest, RoundTripTextIsShortestAndAlwaysHasAFraction)
{
    // Whole numbers gain ".0", and 1e21 is written out without an exponent. Infinity and NaN get
    // no fraction.
    const NumberCase cases[] = {
        { 24, "24.0" },
        { 0, "0.0" },
        { -2, "-2.0" },
        { 0.5, "0.5" },
        { 0.1, "0.1" },
        { 1.0 / 3, "0.3333333333333333" },
        { 1e21, "1000000000000000000000.0" },
        { std::numeric_limits<double>::infinity(), "inf" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(roundTripText(c.value).toStdString(), c.expected) << c.value;
}

TEST(NumberFormattingTest, RoundTripTextReadsBackAsTheSameDouble)
{
    // The values include the smallest and the largest positive finite double. 0.1 + 0.2 needs 17
    // significant digits, 0.30000000000000004, to differ from 0.3.
    for (double value : { 0.1 + 0.2, 1e-7, 123456.789, -0.015625, 5e-324, 1.7976931348623157e308 })
        EXPECT_EQ(roundTripText(value).toDouble(), value) << roundTripText(value).toStdString();
}

TEST(NumberFormattingTest, FixedDecimalsMatchesPrintf)
{
    EXPECT_EQ(fixedDecimals(0.1, 2), QStringLiteral("0.10"));
    EXPECT_EQ(fixedDecimals(0.9, 2), QStringLiteral("0.90"));
    EXPECT_EQ(fixedDecimals(0.125, 2), QStringLiteral("0.12"));
    // The tie goes to the even digit 0, and the sign stays, as in printf.
    EXPECT_EQ(fixedDecimals(-0.5, 0), QStringLiteral("-0"));
}

} // namespace
