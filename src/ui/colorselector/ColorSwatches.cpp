/*
 * Gathers the distinct visible styles of the annotations, puts them in colour order, and words the
 * tooltip of a style. Collecting works in two stages: a set keyed by the styles' numbers drops
 * exact repeats cheaply, then the identifier text decides about the rest. The survivors go through
 * an insertion sort that works on indices, because the comparison it uses is not a proper
 * ordering.
 */
#include "ui/colorselector/ColorSwatches.h"

#include "extensions/ColorExtensions.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <unordered_set>

namespace {

constexpr double transparencyLimit = 0.01;
constexpr double hueTolerance = 0.01;

double hueOf(const Color& color)
{
    return hsbFromRgb(color.red, color.green, color.blue).hue;
}

int truncated(double value)
{
    // NaN becomes 0, since converting it to int is undefined; other values lose their fraction, so
    // 127.5 gives 127.
    return std::isnan(value) ? 0 : int(std::trunc(value));
}

// Styles with the very same numbers, which therefore share one identifier: the identifier text
// is built once per such group.
void combine(std::size_t& seed, double value)
{
    // Shifting the seed into itself makes the result depend on order, so swapping red and green
    // normally gives another hash.
    seed ^= std::hash<double>()(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void combine(std::size_t& seed, const Color& color)
{
    combine(seed, color.red);
    combine(seed, color.green);
    combine(seed, color.blue);
    combine(seed, color.opacity);
}

// Hashes what a style pointer refers to, not the address. The start and end points of a gradient
// are left out: gradients that differ only there share a hash and are told apart by the equality
// below. Whatever is added here must also be compared there, or equal styles could get different
// hashes.
struct SameNumbersHash {
    std::size_t operator()(const ColorStyle* style) const
    {
        std::size_t seed = style->isSolid() ? 1 : 2;
        if (style->isSolid()) {
            combine(seed, style->solidColor());
            return seed;
        }
        const Gradient& gradient = style->gradientValue();
        for (const Color& color : gradient.colors)
            combine(seed, color);
        for (double position : gradient.positions)
            combine(seed, position);
        return seed;
    }
};

// Equality for the set: solids match by colour, gradients by colours, positions and both end
// points, and a solid never matches a gradient.
struct SameNumbers {
    bool operator()(const ColorStyle* a, const ColorStyle* b) const
    {
        if (a->isSolid() != b->isSolid())
            return false;
        if (a->isSolid())
            return a->solidColor() == b->solidColor();
        const Gradient& first = a->gradientValue();
        const Gradient& second = b->gradientValue();
        return first.colors == second.colors && first.positions == second.positions
            && first.startPoint == second.startPoint && first.endPoint == second.endPoint;
    }
};

} // namespace

bool isTransparentStyle(const ColorStyle& style)
{
    return style.leadingOpacity() <= transparencyLimit;
}

bool boardColorComesBefore(const ColorStyle& a, const ColorStyle& b)
{
    if (a.isSolid() != b.isSolid())
        return a.isSolid();
    if (a.isSolid()) {
        const Color& first = a.solidColor();
        const Color& second = b.solidColor();
        const double firstHue = hueOf(first);
        const double secondHue = hueOf(second);
        // Hues 0.300 and 0.308 tie, as do 0.308 and 0.316, yet 0.300 comes before 0.316. Such
        // chains are why the order is not transitive.
        if (std::abs(firstHue - secondHue) > hueTolerance)
            return firstHue < secondHue;
        // Equal opacities give false both ways, which leaves the two styles in their existing
        // order.
        return second.opacity < first.opacity;
    }
    const std::vector<Color>& first = a.gradientValue().colors;
    const std::vector<Color>& second = b.gradientValue().colors;
    if (first.size() != second.size())
        return first.size() < second.size();
    // The counts are equal here, so both lists are empty; the test guards the front() calls below.
    if (first.empty())
        return false;
    return hueOf(first.front()) < hueOf(second.front());
}

void sortBoardColors(std::vector<ColorStyle>& styles)
{
    // The places are sorted, then the styles copied once in their order: rotating the styles
    // themselves makes g++ 14 warn (wrongly) inside std::variant's move.
    std::vector<std::size_t> order(styles.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    for (std::size_t i = 1; i < order.size(); ++i) {
        std::size_t place = i;
        // The style moves left only while it comes strictly before its neighbour and stops at the
        // first that it does not, so ties keep their order. The index never leaves the list, even
        // with an inconsistent comparison.
        while (place > 0 && boardColorComesBefore(styles[order[i]], styles[order[place - 1]]))
            --place;
        // Moves entry i to its place and shifts those between by one: with place 1 and i 3, a b c
        // d becomes a d b c.
        std::rotate(order.begin() + qsizetype(place), order.begin() + qsizetype(i),
            order.begin() + qsizetype(i) + 1);
    }
    std::vector<ColorStyle> sorted;
    sorted.reserve(styles.size());
    for (const std::size_t index : order)
        sorted.push_back(styles[index]);
    styles.swap(sorted);
}

std::vector<ColorStyle> calculateUniqueAnnotationColorStyles(
    const std::vector<Annotation>& annotations)
{
    std::vector<ColorStyle> result;
    QSet<QString> identifiers;
    // Holds pointers into the annotations, which must therefore stay unchanged until the loop
    // ends.
    std::unordered_set<const ColorStyle*, SameNumbersHash, SameNumbers> seen;
    // Returns false only for a transparent style. A repeated style gives true, so a border seen
    // before still lets its item's fill be considered.
    const auto add = [&](const ColorStyle& style) {
        if (isTransparentStyle(style))
            return false;
        if (!seen.insert(&style).second)
            return true;
        QString identifier = style.identifier();
        // Styles with different numbers may still share an identifier, so passing the first set is
        // not enough.
        if (!identifiers.contains(identifier)) {
            identifiers.insert(std::move(identifier));
            result.push_back(style);
        }
        return true;
    };
    for (const Annotation& annotation : annotations) {
        if (!add(annotation.borderStyle))
            continue;
        add(annotation.fillStyle);
    }
    sortBoardColors(result);
    return result;
}

std::vector<ColorStyle> solidStylesForBackground(const std::vector<ColorStyle>& styles)
{
    std::vector<ColorStyle> solids;
    solids.reserve(styles.size());
    for (const ColorStyle& style : styles) {
        if (style.isSolid())
            solids.push_back(style);
        else if (!style.gradientValue().colors.empty())
            solids.emplace_back(style.gradientValue().colors.front());
    }
    return solids;
}

QString colorTooltipText(const ColorStyle& style, ColorFormat format)
{
    if (style.isGradient())
        return QStringLiteral("Linear Gradient");
    const ColorComponents c = components(style.solidColor());
    const int percent = truncated(c.opacity * 100);
    // Starts with a line break, so it can follow the hex, RGB or HSB text; the CSS form carries
    // its opacity itself.
    const QString opacityLine = QStringLiteral("\nOpacity: %1%").arg(percent);
    const int red = truncated(c.red * 255);
    const int green = truncated(c.green * 255);
    const int blue = truncated(c.blue * 255);
    switch (format) {
    case ColorFormat::hex:
        return hexString(style.solidColor()) + opacityLine;
    case ColorFormat::rgb:
        return QStringLiteral("RGB(%1, %2, %3)").arg(red).arg(green).arg(blue) + opacityLine;
    case ColorFormat::hsb: {
        const Hsb hsb = hsbFromRgb(c.red, c.green, c.blue);
        return QStringLiteral("HSB(%1°, %2%, %3%)")
                   .arg(truncated(hsb.hue * 360))
                   .arg(truncated(hsb.saturation * 100))
                   .arg(truncated(hsb.brightness * 100))
            + opacityLine;
    }
    case ColorFormat::css:
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(red)
            .arg(green)
            .arg(blue)
            .arg(c.opacity, 0, 'f', 2);
    }
    // Reached only by a value that is none of the listed formats.
    return {};
}
