/*
 * Stands in for a real text layout with plain multiplication, so widths, line heights and line
 * counts can be worked out by hand.
 */
#include "utils/FixedMetricsTextMeasurer.h"

#include <algorithm>
#include <cmath>

FixedMetricsTextMeasurer::FixedMetricsTextMeasurer(
    FontLineMetrics metricsPerPoint, double advancePerPoint)
    : metricsPerPoint_(metricsPerPoint)
    , advancePerPoint_(advancePerPoint)
{
}

FontLineMetrics FixedMetricsTextMeasurer::lineMetrics(const QFont& font) const
{
    const double size = font.pointSizeF();
    return { metricsPerPoint_.ascender * size, metricsPerPoint_.descender * size,
        metricsPerPoint_.leading * size };
}

double FixedMetricsTextMeasurer::naturalWidth(const QString& line, const QFont& font) const
{
    return static_cast<double>(line.size()) * advancePerPoint_ * font.pointSizeF();
}

// At 0.5 per point and size 12 a character is 6 wide, so a wrap width of 20 holds 3, and 10
// characters take 4 lines.
int FixedMetricsTextMeasurer::wrappedLineCount(
    const QString& paragraph, const QFont& font, double wrapWidth) const
{
    const double advance = advancePerPoint_ * font.pointSizeF();
    if (paragraph.isEmpty() || advance <= 0)
        return 1;
    // At least one character on every line, as a real layout does.
    const double perLine = std::max(1.0, std::floor(wrapWidth / advance));
    // An infinite wrap width never breaks the line.
    if (!std::isfinite(perLine))
        return 1;
    return static_cast<int>(std::ceil(static_cast<double>(paragraph.size()) / perLine));
}
