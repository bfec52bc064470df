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
#include <limits>
#include <utility>

namespace {

// Space between a line and the frame's edge on its aligned side.
constexpr double kLinePadding = 1;

// Glyph outlines at the layout's reference size, by face and glyph. Building an outline costs
// far more than looking it up, and a board repeats few faces.
class GlyphOutlineCache {
public:
    // The outlines of one face, by glyph: looked up once for a run of glyphs.
    class Face {
    public:
        Face(const QRawFont& font, qint64 id, QHash<quint32, QPainterPath>& outlines)
            : font_(font)
            , id_(id)
            , outlines_(outlines)
        {
        }
        const QPainterPath& outline(quint32 glyph)
        {
            auto found = outlines_.constFind(glyph);
            if (found == outlines_.constEnd())
                found = outlines_.insert(glyph, font_.pathForGlyph(glyph));
            return *found;
        }
        // The same for every glyph of this face and index, and for no other.
        qint64 shapeKey(quint32 glyph) const { return id_ << 32 | qint64(glyph); }

    private:
        const QRawFont& font_;
        qint64 id_;
        QHash<quint32, QPainterPath>& outlines_;
    };

    Face face(const QRawFont& font)
    {
        const QString key = faceKey(font);
        auto id = ids_.constFind(key);
        if (id == ids_.constEnd())
            id = ids_.insert(key, qint64(ids_.size()));
        return Face(font, *id, faces_[key]);
    }

private:
    static QString faceKey(const QRawFont& font)
    {
        return font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/')
            + QString::number(font.pixelSize()) + QLatin1Char('/') + QString::number(font.weight())
            + QLatin1Char('/') + QString::number(int(font.style()));
    }

    QHash<QString, QHash<quint32, QPainterPath>> faces_;
    QHash<QString, qint64> ids_;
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
// layout units by `scale`; only those whose origin lies between `from` and `to` (frame x).
void addLine(TextOutline& text, const QTextLine& line, QPointF baseline, double scale,
    const QFontMetricsF& layoutMetrics, bool isUnderlined, double from, double to)
{
    const QPointF lineOrigin = line.position() + QPointF(0, line.ascent());
    QTransform toFrame;
    toFrame.translate(baseline.x(), baseline.y());
    toFrame.scale(scale, scale);
    toFrame.translate(-lineOrigin.x(), -lineOrigin.y());

    const QList<QGlyphRun> runs = line.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        GlyphOutlineCache::Face face = glyphOutlines().face(font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const double x = toFrame.map(positions[i]).x();
            if (x < from || x > to)
                continue;
            const QPainterPath& outline = face.outline(indexes[i]);
            if (outline.isEmpty())
                continue;
            QTransform place = toFrame;
            place.translate(positions[i].x(), positions[i].y());
            text.glyphs.push_back(place.map(outline));
            text.glyphs.back().setFillRule(Qt::WindingFill);
            text.places.push_back({ face.shapeKey(indexes[i]), place.map(QPointF(0, 0)) });
        }
    }
    if (isUnderlined && line.naturalTextWidth() > 0) {
        QPainterPath bar;
        bar.addRect(underlineBand(
            lineOrigin.y(), line.position().x(), line.naturalTextWidth(), layoutMetrics));
        text.glyphs.push_back(toFrame.map(bar));
        text.places.push_back({});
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
// each line to the visitor; given a band of the frame (top and bottom), only the lines that
// meet it, and lines that cannot wrap are not laid out outside it.
template <typename Visit>
FrameLayout layOutFrame(const TextProperties& properties, double frameWidth, Visit&& visit,
    const std::optional<std::pair<double, double>>& band = std::nullopt)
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
    const auto meetsBand = [&](double lineTop) {
        return !band || (lineTop + frame.base >= band->first && lineTop <= band->second);
    };
    for (const QString& paragraph : splitTextLines(text)) {
        if (!firstParagraph)
            top += std::max(spacing, 0.0);
        firstParagraph = false;
        // Unwrapped, a paragraph is one line, whose place is known without laying it out.
        if (!wrapWidth && !meetsBand(top)) {
            top += frame.base + spacing;
        } else {
            QTextLayout layout;
            QtTextMeasurer::layOutParagraph(layout, paragraph, font, wrapWidth);
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const double width = line.naturalTextWidth() * frame.scale;
                const double left = lineStart(properties.alignment, frameWidth, width)
                    - line.position().x() * frame.scale;
                if (meetsBand(top))
                    visit(LaidOutLine { line, paragraphStart, top, left }, frame);
                top += frame.base + spacing;
            }
            if (layout.lineCount() == 0)
                top += frame.base + spacing;
        }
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

bool TextOutline::holdsGlyphsIn(const QRectF& canvasArea) const
{
    return !part || canvasArea.isEmpty() || part->canvasArea.contains(canvasArea);
}

TextOutline textOutline(const Annotation& annotation, const std::optional<QRectF>& canvasArea)
{
    const TextProperties properties = annotation.textProperties.value_or(defaultTextProperties());
    TextOutline result = textFrame(annotation);
    if (properties.text.isEmpty())
        return result;

    // The part of the frame whose glyphs are wanted, grown by a line's height each way: a
    // glyph's ink reaches past its line and its origin.
    std::optional<QRectF> wanted;
    if (canvasArea && properties.text.size() > kTextLaidOutWhereSeenFrom) {
        const double reach = baseLineHeight(QtTextMeasurer(), createFont(properties));
        result.part = TextOutline::Part { *canvasArea,
            QRectF(QPointF(0, 0), result.frameSize).adjusted(-reach, -reach, reach, reach) };
        wanted = result.frameToCanvas.inverted()
                     .mapRect(*canvasArea)
                     .adjusted(-reach, -reach, reach, reach);
    }
    const double from = wanted ? wanted->left() : -std::numeric_limits<double>::infinity();
    const double to = wanted ? wanted->right() : std::numeric_limits<double>::infinity();
    layOutFrame(
        properties, result.frameSize.width(),
        [&](const LaidOutLine& laidOut, const FrameLayout& frame) {
            const QPointF baseline(laidOut.left + laidOut.line.position().x() * frame.scale,
                laidOut.top + frame.base - frame.descent);
            addLine(result, laidOut.line, baseline, frame.scale, frame.layoutMetrics,
                properties.isUnderlined, from, to);
        },
        wanted ? std::optional(std::pair(wanted->top(), wanted->bottom())) : std::nullopt);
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
