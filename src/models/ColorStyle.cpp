#include "models/ColorStyle.h"

#include "platform/NumberFormatting.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double opacityTolerance = 0.01;
constexpr double gradientTolerance = 0.001;

// The 24 bits that a colour's hex text shows: two colours have the same hex text exactly when
// these are equal.
quint32 hexValue(const Color& color)
{
    const ColorComponents c = components(color);
    return quint32(channelByte(c.red)) << 16 | quint32(channelByte(c.green)) << 8
        | quint32(channelByte(c.blue));
}

bool sameColor(const Color& a, const Color& b)
{
    return hexValue(a) == hexValue(b)
        && std::fabs(components(a).opacity - components(b).opacity) < opacityTolerance;
}

bool near(double a, double b)
{
    return std::fabs(a - b) < gradientTolerance;
}

bool nearPoint(const UnitPoint& a, const UnitPoint& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}

bool sameGradient(const Gradient& a, const Gradient& b)
{
    if (a.colors.size() != b.colors.size() || a.positions.size() != b.positions.size())
        return false;
    for (std::size_t i = 0; i < a.colors.size(); ++i) {
        if (!sameColor(a.colors[i], b.colors[i]))
            return false;
    }
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        if (!near(a.positions[i], b.positions[i]))
            return false;
    }
    return nearPoint(a.startPoint, b.startPoint) && nearPoint(a.endPoint, b.endPoint);
}

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// round(value), halves away from zero; 0 for a value that is not a number. Capped far beyond
// any real opacity so that the conversion to an integer is always defined.
qint64 roundedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    return qint64(std::round(std::clamp(value, -1e15, 1e15)));
}

QString stopText(const Color& color)
{
    const ColorComponents c = components(color);
    return QStringLiteral("%1-%2-%3-%4")
        .arg(channelByte(c.red))
        .arg(channelByte(c.green))
        .arg(channelByte(c.blue))
        .arg(roundedInteger(c.opacity * 100));
}

Color withOpacityOf(const Color& color, double opacity)
{
    const ColorComponents c = components(color);
    return { c.red, c.green, c.blue, opacity };
}

} // namespace

ColorStyle ColorStyle::gradient(std::vector<Color> colors, std::vector<double> positions,
    UnitPoint startPoint, UnitPoint endPoint)
{
    return ColorStyle(Gradient { std::move(colors), std::move(positions), startPoint, endPoint });
}

ColorStyle ColorStyle::gradient(std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint)
{
    std::vector<double> positions = defaultPositions(colors.size());
    return gradient(std::move(colors), std::move(positions), startPoint, endPoint);
}

std::vector<double> ColorStyle::defaultPositions(std::size_t count)
{
    const double step = 0.8 / std::max(double(count) - 1, 0.8);
    std::vector<double> positions;
    positions.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        positions.push_back(0.1 + double(k) * step);
    return positions;
}

std::vector<double> ColorStyle::validatedPositions(
    std::size_t count, const std::optional<std::vector<double>>& positions)
{
    // A list of another length would leave stops without a position (or the reverse), and the
    // stop operations index both lists alike.
    if (!positions || positions->size() != count)
        return defaultPositions(count);
    std::vector<double> result = *positions;
    for (double& position : result)
        position = std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
    return result;
}

const Gradient& ColorStyle::gradientValue() const
{
    // A style moved from holds no gradient: it reads as one of no stops.
    static const Gradient none;
    const SharedGradient& gradient = std::get<SharedGradient>(value_);
    return gradient ? *gradient : none;
}

double ColorStyle::leadingOpacity() const
{
    if (isSolid())
        return components(solidColor()).opacity;
    const std::vector<Color>& colors = gradientValue().colors;
    return colors.empty() ? 1.0 : components(colors.front()).opacity;
}

ColorStyle ColorStyle::withOpacity(double opacity) const
{
    if (isSolid())
        return ColorStyle(withOpacityOf(solidColor(), opacity));
    Gradient result = gradientValue();
    for (Color& color : result.colors)
        color = withOpacityOf(color, opacity);
    return ColorStyle(std::move(result));
}

QString ColorStyle::identifier() const
{
    if (isSolid())
        return QStringLiteral("color-") + stopText(solidColor());
    const Gradient& g = gradientValue();
    QStringList stops;
    for (const Color& color : g.colors)
        stops << stopText(color);
    QStringList positions;
    for (double position : g.positions)
        positions << fixedDecimals(position, 2);
    return QStringLiteral("gradient-") + stops.join(QLatin1Char('_')) + QLatin1Char('-')
        + positions.join(QLatin1Char('_')) + QLatin1Char('-') + roundTripText(g.startPoint.x)
        + QLatin1Char('-') + roundTripText(g.startPoint.y) + QLatin1Char('-')
        + roundTripText(g.endPoint.x) + QLatin1Char('-') + roundTripText(g.endPoint.y);
}

std::size_t ColorStyle::hash() const
{
    // Only what equality compares exactly goes in (the hex texts and the counts): opacities,
    // positions and end points are compared with tolerances, and equal styles must hash alike.
    std::size_t seed = 0;
    if (isSolid()) {
        combine(seed, 1);
        combine(seed, qHash(hexValue(solidColor())));
        return seed;
    }
    const Gradient& g = gradientValue();
    combine(seed, 2);
    combine(seed, g.colors.size());
    for (const Color& color : g.colors)
        combine(seed, qHash(hexValue(color)));
    combine(seed, g.positions.size());
    return seed;
}

bool ColorStyle::operator==(const ColorStyle& other) const
{
    if (isSolid() != other.isSolid())
        return false;
    if (isSolid())
        return sameColor(solidColor(), other.solidColor());
    return sameGradient(gradientValue(), other.gradientValue());
}
