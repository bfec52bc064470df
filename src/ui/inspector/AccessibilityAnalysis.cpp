/*
 * Measures how well two colour styles stand apart and turns the result into a score. Each colour
 * of one style is paired with each colour of the other, and three measures are taken per pair:
 * luminance contrast, weighted colour distance and brightness difference. The analysis keeps the
 * lowest and highest value of each, and accessibilityScore() judges by the lowest.
 */
#include "ui/inspector/AccessibilityAnalysis.h"

#include "extensions/ColorExtensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<Color> colorsOf(const ColorStyle& style)
{
    if (style.isSolid())
        return { style.solidColor() };
    return style.gradientValue().colors;
}

double linearChannel(double c)
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above
    // it.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double brightness(const ColorComponents& c)
{
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
}

// The list must not be empty, as both iterators are dereferenced; the caller checks this first.
ClosedRange rangeOf(const std::vector<double>& values)
{
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return { *lowest, *highest };
}

} // namespace

Color accessibilityScoreColor(AccessibilityScore score)
{
    switch (score) {
    case AccessibilityScore::excellent:
    case AccessibilityScore::good:
        return { 0, 0.6, 0, 1 };
    case AccessibilityScore::fair:
        return { 0.8, 0.4, 0, 1 };
    case AccessibilityScore::poor:
        break;
    }
    return { 0.8, 0, 0, 1 };
}

double calculateRelativeLuminance(const Color& color)
{
    const ColorComponents c = components(color);
    return 0.2126 * linearChannel(c.red) + 0.7152 * linearChannel(c.green)
        + 0.0722 * linearChannel(c.blue);
}

AccessibilityAnalysis calculateAccessibilityAnalysis(
    const ColorStyle& style1, const ColorStyle& style2)
{
    AccessibilityAnalysis analysis;
    analysis.isGradientComparison = style1.isGradient() || style2.isGradient();
    std::vector<double> contrasts;
    std::vector<double> differences;
    std::vector<double> brightnesses;
    for (const Color& a : colorsOf(style1)) {
        for (const Color& b : colorsOf(style2)) {
            const double la = calculateRelativeLuminance(a);
            const double lb = calculateRelativeLuminance(b);
            // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 =
            // 21, and equal colours give 1.
            contrasts.push_back((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05));
            const ColorComponents ca = components(a);
            const ColorComponents cb = components(b);
            const double dr = (ca.red - cb.red) * 255;
            const double dg = (ca.green - cb.green) * 255;
            const double db = (ca.blue - cb.blue) * 255;
            // The weights add up to 9, so black against white gives 3 * 255 = 765.
            differences.push_back(std::sqrt(2 * dr * dr + 4 * dg * dg + 3 * db * db));
            brightnesses.push_back(std::abs(brightness(ca) - brightness(cb)));
        }
    }
    // A gradient without colours makes no pairs, and the ranges then keep their initial values.
    if (contrasts.empty())
        return analysis;
    analysis.contrastRange = rangeOf(contrasts);
    analysis.colorDifferenceRange = rangeOf(differences);
    analysis.brightnessDifferenceRange = rangeOf(brightnesses);
    return analysis;
}

AccessibilityScore accessibilityScore(const AccessibilityAnalysis& analysis)
{
    // The three minimums may come from different pairs of colours.
    const double c = analysis.contrastRange.lower;
    const double d = analysis.colorDifferenceRange.lower;
    const double b = analysis.brightnessDifferenceRange.lower;
    // Contrast 8, difference 60 and brightness 0.3 fail this test but reach good below, where
    // either of the last two is enough.
    if (c >= 7.0 && d >= 50 && b >= 0.4)
        return AccessibilityScore::excellent;
    if (c >= 4.5)
        return b >= 0.4 || d >= 50 ? AccessibilityScore::good : AccessibilityScore::fair;
    if (c >= 3.0 || d >= 50)
        return AccessibilityScore::fair;
    return AccessibilityScore::poor;
}
