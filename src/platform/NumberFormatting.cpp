#include "platform/NumberFormatting.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Large enough for any double in fixed notation (about 330 characters at the extremes).
using NumberBuffer = std::array<char, 512>;

QString textOf(const NumberBuffer& buffer, const std::to_chars_result& result)
{
    if (result.ec != std::errc())
        return QStringLiteral("nan");
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace

QString fixedDecimals(double value, int decimals)
{
    // std::to_chars rounds exactly like printf but never reads the locale, which the
    // application sets from the environment.
    NumberBuffer buffer;
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return textOf(buffer, result);
}

QString formatted(double value)
{
    if (value == std::trunc(value))
        return fixedDecimals(value, 0);
    QString text = fixedDecimals(value, 2);
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString roundTripText(double value)
{
    NumberBuffer buffer;
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = textOf(buffer, result);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}
