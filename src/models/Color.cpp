#include "models/Color.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// QColor takes only 0…1; a stored value outside it paints as the nearest colour it can show.
float paintable(double component)
{
    return std::isnan(component) ? 0.0f : float(std::clamp(component, 0.0, 1.0));
}

} // namespace

ColorComponents components(const Color& color)
{
    return { color.red, color.green, color.blue, color.opacity };
}

int channelByte(double component)
{
    if (std::isnan(component))
        return 0;
    return static_cast<int>(std::clamp(std::round(component * 255), 0.0, 255.0));
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(paintable(red), paintable(green), paintable(blue), paintable(opacity));
}

Color Color::fromQColor(const QColor& color)
{
    // Wide-gamut colours carry values outside 0…1 that only the extended floats keep.
    const QColor extended = color.toExtendedRgb();
    const auto outside = [](float value) { return value < 0.0f || value > 1.0f; };
    if (outside(extended.redF()) || outside(extended.greenF()) || outside(extended.blueF()))
        return { extended.redF(), extended.greenF(), extended.blueF(), extended.alphaF() };
    // The 16-bit channels give more exact values than QColor's float readings.
    const QRgba64 rgb = color.toRgb().rgba64();
    constexpr double full = 65535.0;
    return { rgb.red() / full, rgb.green() / full, rgb.blue() / full, rgb.alpha() / full };
}
