#include "appstate/JsonNumberText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace jsoncodec {

namespace {

// Half the distances from a positive normal double to its neighbours below and above, from its
// bits (plain arithmetic, with no call into the maths library, as this runs for every number).
struct HalfGaps {
    double below;
    double above;
};

HalfGaps halfGapsAround(double magnitude)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t exponent = bits >> 52; // biased; at least 1013 from 1e-3 up
    constexpr std::uint64_t fractionBits = (std::uint64_t { 1 } << 52) - 1;
    const double ulp = std::bit_cast<double>((exponent - 52) << 52);
    const bool powerOfTwo = (bits & fractionBits) == 0;
    return { powerOfTwo ? ulp / 4 : ulp / 2, ulp / 2 };
}

// The whole number nearest to `value` (0 <= value < 2^52), ties to even: adding 2^52 leaves no
// bits for a fraction.
double nearestWhole(double value)
{
    constexpr double noFraction = 4503599627370496.0; // 2^52
    return (value + noFraction) - noFraction;
}

// magnitude × 1000 − whole, exactly enough to compare with a fraction of a rounding interval:
// the product's rounding error is recovered by splitting the magnitude into halves whose
// products with 1000 are exact.
double offsetFromWhole(double magnitude, double product, double whole)
{
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const double scaled = splitter * magnitude;
    const double high = scaled - (scaled - magnitude);
    const double low = magnitude - high;
    const double productError = (high * 1000 - product) + low * 1000;
    return (product - whole) + productError;
}

// The digits of `magnitude` when a decimal of at most three decimals reads back to it and lies
// well inside its rounding interval; 0 otherwise. Between 1e-3 and 1e12 such a decimal is the only
// one of so few decimals in the interval, so that it is what any shortest conversion writes,
// the library's included: its own estimate of the interval is off by far less than the margin.
std::uint64_t threeDecimalDigits(double magnitude)
{
    if (!(magnitude >= 1e-3 && magnitude < 1e12))
        return 0;
    const double product = magnitude * 1000;
    const double thousandths = nearestWhole(product);
    const double offset = offsetFromWhole(magnitude, product, thousandths);
    const HalfGaps gaps = halfGapsAround(magnitude);
    const double halfGap = offset > 0 ? gaps.below : gaps.above;
    if (!(std::fabs(offset) < halfGap * 1000 * (255.0 / 256)))
        return 0;
    return std::uint64_t(thousandths);
}

// ".0", ".001" … ".999" without trailing zeros, for each number of thousandths.
struct FractionText {
    char text[4];
    unsigned char size;
};

constexpr std::array<FractionText, 1000> fractionTexts = [] {
    std::array<FractionText, 1000> texts {};
    for (unsigned n = 0; n < 1000; ++n) {
        FractionText& fraction = texts[n];
        fraction.text[0] = '.';
        const char digits[3] = { char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10) };
        unsigned size = 3;
        while (size > 1 && digits[size - 1] == '0')
            --size;
        for (unsigned i = 0; i < size; ++i)
            fraction.text[1 + i] = digits[i];
        fraction.size = static_cast<unsigned char>(1 + size);
    }
    return texts;
}();

} // namespace

char* writeNumberText(char* first, double value)
{
    const std::uint64_t thousandths = threeDecimalDigits(std::fabs(value));
    if (thousandths == 0)
        return nlohmann::detail::to_chars(first, first + maxNumberText, value);
    // Below 1e12 the library writes such a number in fixed notation without trailing zeros
    // ("0.05", "12.0", "1234.375"): the whole part, then the thousandths' own text.
    if (value < 0)
        *first++ = '-';
    char* const end = std::to_chars(first, first + maxNumberText - 1, thousandths / 1000).ptr;
    const FractionText& fraction = fractionTexts[thousandths % 1000];
    std::memcpy(end, fraction.text, sizeof fraction.text);
    return end + fraction.size;
}

} // namespace jsoncodec
