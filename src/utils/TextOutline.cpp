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

// The underline of a line whose baseline lies at `baseline`, in layout units: the font's underline
// position below the baseline, at least one unit thick.
QRectF underlineBand(double baseline, double left, double width, const QFontMetricsF& layoutMetrics)
{
    return { left, baseline + layoutMetrics.underlinePos(), width,
        std::max(layoutMetrics.lineWidth(), 1.0) };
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
        QPainterPath bar;
        bar.addRect(underlineBand(
            lineOrigin.y(), line.position().x(), line.naturalTextWidth(), layoutMetrics));
        glyphs.push_back(toFrame.map(bar));
    }
}

} // namespace

namespace {

// One laid-out line handed to a visitor: the layout line, where its paragraph starts in the
// text, the frame y of its top and the frame x where its layout x 0 lands.
struct LaidOutLine {
    const QTextLine& line;
    int paragraphStart;
    double top;
    double left;
};

struct FrameLayout {
    double scale = 1;
    double base = 0;
    double descent = 0;
    QFontMetricsF layoutMetrics { QFont() };
};

// Lays the text out line by line in a frame of the given width, as measuring does, and hands
// each line to the visitor.
template <typename Visit>
FrameLayout layOutFrame(const TextProperties& properties, double frameWidth, Visit&& visit)
{
    const QtTextMeasurer measurer;
    const QFont font = createFont(properties);
    FrameLayout frame;
    frame.scale = QtTextMeasurer::layoutScale(font);
    frame.layoutMetrics = QFontMetricsF(QtTextMeasurer::layoutFont(font));
    frame.base = baseLineHeight(measurer, font);
    frame.descent = -measurer.lineMetrics(font).descender;
    const double spacing = lineSpacing(properties.lineHeight, frame.base);
    // Wrapped as measuring wraps: at the fixed width's size.
    const std::optional<double> wrapWidth = fixedTextWidth(properties);

    const QString& text = properties.text;
    double top = 0;
    int paragraphStart = 0;
    bool firstParagraph = true;
    for (const QString& paragraph : splitTextLines(text)) {
        if (!firstParagraph)
            top += std::max(spacing, 0.0);
        firstParagraph = false;
        QTextLayout layout;
        QtTextMeasurer::layOutParagraph(layout, paragraph, font, wrapWidth);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double width = line.naturalTextWidth() * frame.scale;
            const double left = lineStart(properties.alignment, frameWidth, width)
                - line.position().x() * frame.scale;
            visit(LaidOutLine { line, paragraphStart, top, left }, frame);
            top += frame.base + spacing;
        }
        if (layout.lineCount() == 0)
            top += frame.base + spacing;
        // Past the paragraph and its line break (CR LF is one break of two characters).
        int end = paragraphStart + int(paragraph.size());
        if (end < text.size())
            end += (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n')
                ? 2
                : 1;
        paragraphStart = end;
    }
    return frame;
}

QSizeF frameSizeOf(const Annotation& annotation, const TextProperties& properties)
{
    return { fixedTextWidth(properties).value_or(annotation.bounds.width()),
        annotation.bounds.height() };
}

} // namespace

TextOutline textFrame(const Annotation& annotation)
{
    const TextProperties properties = annotation.textProperties.value_or(defaultTextProperties());
    TextOutline result;
    result.frameSize = frameSizeOf(annotation, properties);
    const QPointF center = annotation.bounds.center();
    result.frameToCanvas.translate(center.x(), center.y());
    result.frameToCanvas.rotate(std::isfinite(annotation.rotation) ? annotation.rotation : 0);
    result.frameToCanvas.scale(
        annotation.isFlippedHorizontally ? -1 : 1, annotation.isFlippedVertically ? -1 : 1);
    result.frameToCanvas.translate(-result.frameSize.width() / 2, -result.frameSize.height() / 2);
    return result;
}

TextOutline textOutline(const Annotation& annotation)
{
    const TextProperties properties = annotation.textProperties.value_or(defaultTextProperties());
    TextOutline result = textFrame(annotation);
    if (properties.text.isEmpty())
        return result;

    layOutFrame(properties, result.frameSize.width(),
        [&](const LaidOutLine& laidOut, const FrameLayout& frame) {
            const QPointF baseline(laidOut.left + laidOut.line.position().x() * frame.scale,
                laidOut.top + frame.base - frame.descent);
            addLine(result.glyphs, laidOut.line, baseline, frame.scale, frame.layoutMetrics,
                properties.isUnderlined);
        });
    return result;
}

std::vector<TextLineGeometry> textLineGeometry(const Annotation& annotation)
{
    const TextProperties properties = annotation.textProperties.value_or(defaultTextProperties());
    const double frameWidth = frameSizeOf(annotation, properties).width();
    // A line whose top lies at `top`; its underline band sits as textOutline draws it.
    const auto lineAt = [](double top, const FrameLayout& layout) {
        TextLineGeometry geometry;
        geometry.top = top;
        geometry.height = layout.base;
        const double baseline = top + layout.base - layout.descent;
        const QRectF band = underlineBand(0, 0, 0, layout.layoutMetrics);
        geometry.underlineTop = baseline + band.top() * layout.scale;
        geometry.underlineThickness = band.height() * layout.scale;
        return geometry;
    };
    std::vector<TextLineGeometry> lines;
    const FrameLayout frame = layOutFrame(
        properties, frameWidth, [&](const LaidOutLine& laidOut, const FrameLayout& layout) {
            TextLineGeometry geometry = lineAt(laidOut.top, layout);
            geometry.start = laidOut.paragraphStart + laidOut.line.textStart();
            for (int i = 0; i <= laidOut.line.textLength(); ++i) {
                const double x = laidOut.line.cursorToX(laidOut.line.textStart() + i);
                geometry.cursorX.push_back(laidOut.left + x * layout.scale);
            }
            lines.push_back(std::move(geometry));
        });
    if (lines.empty()) {
        lines.push_back(lineAt(0, frame));
        lines.back().cursorX = { lineStart(properties.alignment, frameWidth, 0) };
    }
    return lines;
}
