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
// The most characters laid out at once: even glyphs of twice the reference size stay well
// inside that range.
constexpr qsizetype kLongestMeasuredPiece = 8192;

// The font's size in canvas units: its point size, as at 72 dpi.
double canvasSize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return 12;
}

} // namespace

QFont QtTextMeasurer::layoutFont(const QFont& font)
{
    QFont reference = font;
    reference.setPixelSize(kReferencePixelSize);
    reference.setHintingPreference(QFont::PreferNoHinting);
    return reference;
}

double QtTextMeasurer::layoutScale(const QFont& font)
{
    return canvasSize(font) / kReferencePixelSize;
}

void QtTextMeasurer::layOutParagraph(QTextLayout& layout, const QString& paragraph,
    const QFont& font, std::optional<double> wrapWidth)
{
    layout.setText(paragraph);
    layout.setFont(layoutFont(font));
    QTextOption option;
    option.setUseDesignMetrics(true);
    double lineWidth = kUnboundedLineWidth;
    if (wrapWidth) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A negative width wraps at its size, as the text's frame is drawn.
        const double width = std::isfinite(*wrapWidth) ? std::abs(*wrapWidth) : 0.0;
        lineWidth = std::min(width / layoutScale(font), kUnboundedLineWidth);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    }
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(lineWidth);
    layout.endLayout();
}

FontLineMetrics QtTextMeasurer::lineMetrics(const QFont& font) const
{
    const QFontMetricsF metrics(layoutFont(font));
    const double scale = layoutScale(font);
    // Qt gives the descent as a positive distance below the baseline.
    return { metrics.ascent() * scale, -metrics.descent() * scale, metrics.leading() * scale };
}

double QtTextMeasurer::naturalWidth(const QString& line, const QFont& font) const
{
    // A line of a few hundred thousand characters is wider at the reference size than the
    // layout's fixed-point range, which gives it no width at all: it is measured in pieces, each
    // far inside that range, and their widths added up.
    double width = 0;
    for (qsizetype start = 0; start < line.size();) {
        qsizetype length = std::min(kLongestMeasuredPiece, line.size() - start);
        // A character written as two code units stays whole.
        if (start + length < line.size() && line.at(start + length).isLowSurrogate())
            --length;
        width += pieceWidth(line.mid(start, length), font);
        start += length;
    }
    return width * layoutScale(font);
}

double QtTextMeasurer::pieceWidth(const QString& piece, const QFont& font)
{
    QTextLayout layout;
    layOutParagraph(layout, piece, font, std::nullopt);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

int QtTextMeasurer::wrappedLineCount(
    const QString& paragraph, const QFont& font, double wrapWidth) const
{
    QTextLayout layout;
    layOutParagraph(layout, paragraph, font, wrapWidth);
    return std::max(layout.lineCount(), 1);
}
