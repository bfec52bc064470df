/*
 * Converts between colours and the texts people read, type, copy and paste. In one direction HSB
 * values become hex digits, channel bytes, CSS or percent text; in the other, strict number
 * readers turn typed or pasted text into values, or into nothing if any part does not fit. The CSS
 * parser builds on those readers and does its own range checks.
 */
#include "ui/colorselector/ColorTextFormats.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A product of a channel and 255 that misses an integer by less than this is that integer.
constexpr double integerSnap = 1e-6;

} // namespace

QString colorFormatLabel(ColorFormat format)
{
    switch (format) {
    case ColorFormat::hex:
        return QStringLiteral("Hex");
    case ColorFormat::rgb:
        return QStringLiteral("RGB");
    case ColorFormat::hsb:
        return QStringLiteral("HSB");
    case ColorFormat::css:
        return QStringLiteral("CSS");
    }
    return {};
}

int truncatedByte(double component)
{
    if (std::isnan(component))
        return 0;
    // A channel stored as a fraction may come back as 50.9999999999 instead of 51, and plain
    // truncation would lose a step. Such near misses snap to the integer, while 0.5, at 127.5,
    // still truncates to 127.
    const double product = component * 255;
    const double nearest = std::round(product);
    const double byte = std::abs(product - nearest) < integerSnap ? nearest : std::trunc(product);
    // Clamped before the conversion, as an out-of-range double has no defined int value; infinity
    // ends up as 255.
    return int(std::clamp(byte, 0.0, 255.0));
}

QString hexDigits(const Hsb& hsb)
{
    // The digits carry no opacity, so the colour is made with opacity 1.
    const Color rgb = rgbFromHsb(hsb, 1);
    return QString::asprintf(
        "%02X%02X%02X", truncatedByte(rgb.red), truncatedByte(rgb.green), truncatedByte(rgb.blue));
}

RgbBytes roundedRgb(const Hsb& hsb)
{
    const Color rgb = rgbFromHsb(hsb, 1);
    return { channelByte(rgb.red), channelByte(rgb.green), channelByte(rgb.blue) };
}

QString cssText(const Hsb& hsb, double opacity)
{
    const RgbBytes bytes = roundedRgb(hsb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(bytes.red)
        .arg(bytes.green)
        .arg(bytes.blue)
        .arg(opacity, 0, 'f', 2);
}

QString opacityPercentText(double opacity)
{
    // No decimals are kept, and the number is rounded rather than cut: 0.456 gives 46.
    return QString::number(opacity * 100, 'f', 0);
}

std::optional<std::int64_t> readDecimalInteger(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    // from_chars takes a "-" but no "+"; a sign alone or a second sign is no number.
    if (first == last || *first == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up: "12a" and "12 " are refused, and so is a number too large
    // for 64 bits.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<double> readDecimalNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '+')
        return std::nullopt;
    double value = 0;
    // The default format also takes an exponent, so "1e2" reads as 100. The decimal sign is a
    // point whatever the locale.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<Color> parseCSSColor(const QString& text)
{
    // Built once and kept for later calls. The pattern is not anchored, so the form is also found
    // inside longer text, and both rgb and rgba may have or omit the alpha.
    static const QRegularExpression form(
        QStringLiteral(R"(rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([0-9.]+)\s*)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (match.hasMatch()) {
        // A channel too long for any integer is out of range too, not 0.
        const auto channel = [&match](int group) {
            return readDecimalInteger(match.captured(group)).value_or(256);
        };
        const std::int64_t red = channel(1), green = channel(2), blue = channel(3);
        double alpha = 1.0;
        // Without a fourth value the colour is opaque; one that is no number, such as "1.2.3",
        // also counts as 1.
        if (match.hasCaptured(4))
            alpha = readDecimalNumber(match.captured(4)).value_or(1.0);
        // The pattern admits only digits, so channels cannot be negative and need just the upper
        // bound. An rgb form out of range ends here and is not tried as hex.
        if (red > 255 || green > 255 || blue > 255 || !(alpha >= 0 && alpha <= 1))
            return std::nullopt;
        // Channels are stored as fractions, so 51 becomes 0.2.
        return Color { double(red) / 255, double(green) / 255, double(blue) / 255, alpha };
    }
    if (text.startsWith(QLatin1Char('#')))
        return colorFromHex(text.mid(1));
    return std::nullopt;
}

QString copiedColorText(ColorFormat format, const ColorTexts& texts)
{
    switch (format) {
    case ColorFormat::hex:
        return QLatin1Char('#') + texts.hex;
    case ColorFormat::rgb:
        // Passing all three texts in one call keeps a "%1" inside one of them from being taken for
        // a placeholder.
        return QStringLiteral("rgb(%1, %2, %3)").arg(texts.red, texts.green, texts.blue);
    case ColorFormat::hsb:
        return QStringLiteral("hsb(%1°, %2%, %3%)")
            .arg(texts.hue, texts.saturation, texts.brightness);
    case ColorFormat::css:
        return texts.css;
    }
    return {};
}
