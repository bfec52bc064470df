#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"
#include "ui/colorselector/ColorTextFormats.h"

#include <QString>

#include <vector>

// The colour styles the selector offers as swatches: the board's distinct visible styles in
// colour order, and the tooltip text of a swatch. Pure; any thread.

// A solid colour of opacity at most 0.01, or a gradient whose first stop is that clear.
bool isTransparentStyle(const ColorStyle& style);

// Whether a comes before b among the board colours: solid colours before gradients; solids by
// hue (hues within 0.01 count as one, the more opaque first); gradients by stop count, then by
// the hue of their first stop. Not a strict weak order (the hue tolerance is not transitive):
// sort with sortBoardColors, never std::sort.
bool boardColorComesBefore(const ColorStyle& a, const ColorStyle& b);

// Stable insertion sort by boardColorComesBefore.
void sortBoardColors(std::vector<ColorStyle>& styles);

// Each item's border style, then its fill style, in paint order, skipping transparent ones (a
// transparent border skips the item's fill too), the first of each identifier kept; sorted.
std::vector<ColorStyle> calculateUniqueAnnotationColorStyles(
    const std::vector<Annotation>& annotations);

// The styles a backdrop edit can take: solids as they are, a gradient as its first stop,
// gradients without stops dropped.
std::vector<ColorStyle> solidStylesForBackground(const std::vector<ColorStyle>& styles);

// "Linear Gradient" for a gradient; for a solid colour its text in the format (two lines with
// the opacity in percent, but for CSS). Hex rounds the channels, the other forms truncate.
QString colorTooltipText(const ColorStyle& style, ColorFormat format);
