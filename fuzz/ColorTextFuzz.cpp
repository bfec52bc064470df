// Colour texts pasted into fields: hex ("#A1B2C3", "abc"), CSS ("rgba(1, 2, 3, 0.5)") and the
// decimal numbers of the other fields. Every colour read has components within 0…1, and what
// the selector writes for it reads back as the same colour; numbers read write back the same.
#include "FuzzSupport.h"

#include "extensions/ColorExtensions.h"
#include "ui/colorselector/ColorTextFormats.h"

#include <cmath>

namespace {

// NaN fails both comparisons, so a component that is not a number counts as outside the range
// without a check of its own.
bool isUnit(double value)
{
    return value >= 0 && value <= 1;
}

bool isUnit(const Color& color)
{
    return isUnit(color.red) && isUnit(color.green) && isUnit(color.blue) && isUnit(color.opacity);
}

// colorFromHex hands back a colour whatever the text, so the properties are asked of unreadable
// input too, not just of proper hex.
void checkHex(const QString& text)
{
    const Color color = colorFromHex(text);
    fuzz::require(isUnit(color) && color.opacity == 1, "a hex colour is opaque and within 0…1");
    const Color again = colorFromHex(hexString(color));
    fuzz::require(again == color, "a hex colour writes and reads back the same");
}

void checkCss(const QString& text)
{
    const std::optional<Color> color = parseCSSColor(text);
    if (!color)
        return;
    fuzz::require(isUnit(*color), "a CSS colour is within 0…1");
    const Hsb hsb = hsbFromRgb(color->red, color->green, color->blue);
    const std::optional<Color> again = parseCSSColor(cssText(hsb, color->opacity));
    fuzz::require(again.has_value(), "a CSS colour written reads back");
    // The colour has gone through HSB and text, so channels are compared as bytes, not as doubles.
    // Opacity may be off by half a hundredth: 0.333 read back as 0.33 differs by 0.003 and passes,
    // 0.32 differs by 0.013 and fails. The 1e-9 absorbs floating-point error right at the half.
    fuzz::require(channelByte(again->red) == channelByte(color->red)
            && channelByte(again->green) == channelByte(color->green)
            && channelByte(again->blue) == channelByte(color->blue)
            && std::fabs(again->opacity - color->opacity) <= 0.005 + 1e-9,
        "a CSS colour written reads back the same");
}

void checkNumbers(const QString& text)
{
    if (const std::optional<std::int64_t> integer = readDecimalInteger(text))
        fuzz::require(readDecimalInteger(QString::number(*integer)) == integer,
            "an integer read writes back the same");
    if (const std::optional<double> number = readDecimalNumber(text)) {
        // Seventeen significant digits bring any finite double back exactly; with the default six,
        // 0.1234567 would return as 0.123457 and fail the comparison below.
        const std::optional<double> again = readDecimalNumber(QString::number(*number, 'g', 17));
        // NaN is unequal even to itself, so a number read as NaN needs the second test to pass.
        fuzz::require(
            again.has_value() && (*again == *number || (std::isnan(*again) && std::isnan(*number))),
            "a number read writes back the same");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkHex(text);
    checkCss(text);
    checkNumbers(text);
    return 0;
}
