#include "utils/TextOutline.h"

#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Space between a line and the frame's edge on its aligned side.
constexpr double kLinePadding = 1;

// Glyph outlines at the layout's reference size, by face and glyph. Building an outline costs
// far more than looking it up, and a board repeats few faces.
class GlyphOutlineCache {
public:
    const QPainterPath& outline(const QRawFont& font, quint32 glyph)
    {
        QHash<quint32, QPainterPath>& faceOutlines = faces_[faceKey(font)];
        auto found = faceOutlines.constFind(glyph);
        if (found == faceOutlines.constEnd())
            found = faceOutlines.insert(glyph, font.pathForGlyph(glyph));
        return *found;
    }

private:
    static QString faceKey(const QRawFont& font)
    {
        return font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/')
            + QString::number(font.pixelSize()) + QLatin1Char('/') + QString::number(font.weight())
            + QLatin1Char('/') + QString::number(int(font.style()));
    }

    QHash<QString, QHash<quint32, QPainterPath>> faces_;
};

GlyphOutlineCache& glyphOutlines()
{
    static GlyphOutlineCache cache;
    return cache;
}

std::optional<double> finiteValue(const std::optional<double>& value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

double lineStart(TextAlignment alignment, double frameWidth, double lineWidth)
{
    switch (alignment) {
    case TextAlignment::center:
        return (frameWidth - lineWidth) / 2;
    case TextAlignment::trailing:
        return frameWidth - kLinePadding - lineWidth;
    case TextAlignment::leading:
    default:
        return kLinePadding;
    }
}

// Adds one laid-out line's glyphs (and underline) with its baseline at `baseline`, scaled from
// layout units by `scale`.
void addLine(std::vector<QPainterPath>& glyphs, const QTextLine& line, QPointF baseline,
    double scale, const QFontMetricsF& layoutMetrics, bool isUnderlined)
{
    const QPointF lineOrigin = line.position() + QPointF(0, line.ascent());
    QTransform toFrame;
    toFrame.translate(baseline.x(), baseline.y());
    toFrame.scale(scale, scale);
    toFrame.translate(-lineOrigin.x(), -lineOrigin.y());

    const QList<QGlyphRun> runs = line.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const QPainterPath& outline = glyphOutlines().outline(font, indexes[i]);
            if (outline.isEmpty())
                continue;
            QTransform place = toFrame;
            place.translate(positions[i].x(), positions[i].y());
            glyphs.push_back(place.map(outline));
            glyphs.back().setFillRule(Qt::WindingFill);
        }
    }
    if (isUnderlined && line.naturalTextWidth() > 0) {
        const QRectF underline(line.position().x(), lineOrigin.y() + layoutMetrics.underlinePos(),
            line.naturalTextWidth(), std::max(layoutMetrics.lineWidth(), 1.0));
        QPainterPath bar;
        bar.addRect(underline);
        glyphs.push_back(toFrame.map(bar));
    }
}

} // namespace

TextOutline textOutline(const Annotation& annotation)
{
    const TextProperties properties = annotation.textProperties.value_or(defaultTextProperties());
    const std::optional<double> fixedWidth = finiteValue(properties.width);
    const QRectF& bounds = annotation.bounds;

    TextOutline result;
    result.frameSize = QSizeF(fixedWidth ? std::abs(*fixedWidth) : bounds.width(), bounds.height());
    const QPointF center = bounds.center();
    result.frameToCanvas.translate(center.x(), center.y());
    result.frameToCanvas.rotate(std::isfinite(annotation.rotation) ? annotation.rotation : 0);
    result.frameToCanvas.scale(
        annotation.isFlippedHorizontally ? -1 : 1, annotation.isFlippedVertically ? -1 : 1);
    result.frameToCanvas.translate(-result.frameSize.width() / 2, -result.frameSize.height() / 2);
    if (properties.text.isEmpty())
        return result;

    const QtTextMeasurer measurer;
    const QFont font = createFont(properties);
    const double scale = QtTextMeasurer::layoutScale(font);
    const QFontMetricsF layoutMetrics(QtTextMeasurer::layoutFont(font));
    const double base = baseLineHeight(measurer, font);
    const double spacing = lineSpacing(properties.lineHeight, base);
    const double descent = -measurer.lineMetrics(font).descender;
    // Measuring wraps at the fixed width as stored (a negative one at 0).
    const std::optional<double> wrapWidth
        = fixedWidth ? std::optional<double>(std::max(*fixedWidth, 0.0)) : std::nullopt;

    double top = 0;
    bool firstParagraph = true;
    for (const QString& paragraph : splitTextLines(properties.text)) {
        if (!firstParagraph)
            top += std::max(spacing, 0.0);
        firstParagraph = false;
        QTextLayout layout;
        QtTextMeasurer::layOutParagraph(layout, paragraph, font, wrapWidth);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double width = line.naturalTextWidth() * scale;
            const QPointF baseline(lineStart(properties.alignment, result.frameSize.width(), width),
                top + base - descent);
            addLine(result.glyphs, line, baseline, scale, layoutMetrics, properties.isUnderlined);
            top += base + spacing;
        }
        if (layout.lineCount() == 0)
            top += base + spacing;
    }
    return result;
}
