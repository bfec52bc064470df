#include "utils/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Large enough that the font engine's 1/64-pixel steps are negligible, small enough that a
// long line stays far inside its fixed-point range.
constexpr int kReferencePixelSize = 256;
// A line width no unwrapped line reaches, inside the layout's fixed-point range.
constexpr double kUnboundedLineWidth = 3.0e7;

// The font's size in canvas units: its point size, as at 72 dpi.
double canvasSize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return 12;
}

QFont referenceFont(const QFont& font)
{
    QFont reference = font;
    reference.setPixelSize(kReferencePixelSize);
    reference.setHintingPreference(QFont::PreferNoHinting);
    return reference;
}

// Canvas units per reference pixel.
double scaleOf(const QFont& font)
{
    return canvasSize(font) / kReferencePixelSize;
}

QTextOption layoutOption(QTextOption::WrapMode wrapMode, bool includeTrailingSpaces)
{
    QTextOption option;
    option.setWrapMode(wrapMode);
    option.setUseDesignMetrics(true);
    if (includeTrailingSpaces)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

} // namespace

FontLineMetrics QtTextMeasurer::lineMetrics(const QFont& font) const
{
    const QFontMetricsF metrics(referenceFont(font));
    const double scale = scaleOf(font);
    // Qt gives the descent as a positive distance below the baseline.
    return { metrics.ascent() * scale, -metrics.descent() * scale, metrics.leading() * scale };
}

double QtTextMeasurer::naturalWidth(const QString& line, const QFont& font) const
{
    QTextLayout layout(line, referenceFont(font));
    layout.setTextOption(layoutOption(QTextOption::NoWrap, true));
    layout.beginLayout();
    double widest = 0;
    for (QTextLine textLine = layout.createLine(); textLine.isValid();
         textLine = layout.createLine()) {
        textLine.setLineWidth(kUnboundedLineWidth);
        widest = std::max(widest, textLine.naturalTextWidth());
    }
    layout.endLayout();
    return widest * scaleOf(font);
}

int QtTextMeasurer::wrappedLineCount(
    const QString& paragraph, const QFont& font, double wrapWidth) const
{
    QTextLayout layout(paragraph, referenceFont(font));
    layout.setTextOption(layoutOption(QTextOption::WrapAtWordBoundaryOrAnywhere, false));
    const double width = std::isfinite(wrapWidth) ? std::max(wrapWidth, 0.0) : 0.0;
    const double referenceWidth = std::min(width / scaleOf(font), kUnboundedLineWidth);
    int count = 0;
    layout.beginLayout();
    for (QTextLine textLine = layout.createLine(); textLine.isValid();
         textLine = layout.createLine()) {
        textLine.setLineWidth(referenceWidth);
        ++count;
    }
    layout.endLayout();
    return std::max(count, 1);
}
