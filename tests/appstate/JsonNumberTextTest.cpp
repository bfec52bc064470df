#include "appstate/JsonNumberText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string numberText(double value)
{
    char text[jsoncodec::maxNumberText];
    return std::string(text, jsoncodec::writeNumberText(text, value));
}

// The bytes the stored files have always had for this number.
std::string libraryText(double value)
{
    char text[jsoncodec::maxNumberText];
    return std::string(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

TEST(JsonNumberTextTest, WritesTheFormsTheFilesHaveAlwaysHad)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { 12.0, "12.0" },
        { -12.25, "-12.25" },
        { 1234.5, "1234.5" },
        { 0.001, "0.001" },
        { 0.0009765625, "0.0009765625" }, // below a thousandth
        { 1e-7, "1e-07" },
        { 0.1 + 0.2, "0.30000000000000004" }, // no short decimal reads back to it
        { 12340000.0, "12340000.0" },
        { 999999999999.999, "999999999999.999" },
        { 1e12, "1000000000000.0" },
        { 1e15, "1e+15" },
        { 1e21, "1e+21" },
        { 5e-324, "5e-324" },
        { std::numeric_limits<double>::max(), "1.7976931348623157e+308" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.text;
        EXPECT_EQ(numberText(c.value), libraryText(c.value)) << c.text;
    }
}

// Coordinates as strokes and shapes hold them, their neighbouring doubles (whose short decimal,
// if any, lies near the edge of their rounding interval), powers of two (whose interval is
// lopsided) and numbers of every size: each must be written exactly as the library writes it.
TEST(JsonNumberTextTest, MatchesTheLibraryOnEveryKindOfNumber)
{
    std::mt19937_64 random(20261214);
    std::vector<double> values;
    for (int i = 0; i < 10000; i += 2) {
        for (int p = 0; p < 20; ++p) {
            values.push_back(i * 0.37 + p * 1.37);
            values.push_back(i * 0.5 + p * 0.913);
        }
    }
    std::uniform_int_distribution<std::int64_t> thousandths(1, 999'999'999'999'999);
    for (int i = 0; i < 200000; ++i) {
        const double value = double(thousandths(random) >> (i % 40)) / 1000;
        values.push_back(value);
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::nextafter(value, INFINITY));
    }
    for (int exponent = -20; exponent <= 50; ++exponent) {
        for (int multiple = 1; multiple <= 64; ++multiple) {
            const double value = std::ldexp(double(multiple), exponent);
            values.push_back(value);
            values.push_back(std::nextafter(value, 0.0));
            values.push_back(std::nextafter(value, INFINITY));
        }
    }
    std::uniform_real_distribution<double> uniform(-5000, 5000);
    for (int i = 0; i < 200000; ++i)
        values.push_back(uniform(random));
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    int mismatches = 0;
    for (const double value : values) {
        for (const double signedValue : { value, -value }) {
            if (numberText(signedValue) != libraryText(signedValue) && ++mismatches <= 5)
                ADD_FAILURE() << numberText(signedValue) << " where the library writes "
                              << libraryText(signedValue);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
