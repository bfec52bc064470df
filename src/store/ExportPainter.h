#pragma once

#include "models/Annotation.h"
#include "store/ExportDrawing.h"
#include "utils/RoundedShapePath.h"
#include "utils/TextOutline.h"

#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QPointF>

#include <optional>
#include <utility>
#include <vector>

// A text item laid out for a picture: fonts are read on the main thread, so the layout is made
// there and only painted on the picture's thread.
struct ExportText {
    TextOutline outline;
    double descender = 0; // the font's, negative below the baseline
};

// Paints items into a picture of the selection, one item at a time, in export space: canvas
// points less the origin of the exported rectangle, y downwards. Its painter calls go into a
// drawing whose transform maps export space onto the picture, so nothing here multiplies by the
// picture's scale. Shares its
// geometry with the canvas (pen curves, arrow heads, corner rounding, text layout); it differs
// where a picture must: a box whose corners are all rounded to the extreme is the ellipse over
// its four turned corners, a picture is drawn whole into its unturned box, and a solid
// rectangle border keeps sharp corners. Gradients belong to the call that paints them, so
// pictures made at the same time stay apart. Any thread.
class ExportPainter {
public:
    // `scale` is the picture's pixels per point: curves are flattened finely enough for it. The
    // drawing's calls are then made under that scale.
    ExportPainter(ExportDrawing& drawing, QPointF origin, double scale);

    // Paints the item with the painter of its kind; the drawing's transform is as before
    // afterwards. `text` is the laid-out text of a text item.
    void drawAnnotation(const Annotation& annotation, const ExportText* text = nullptr);

    // The stops of a gradient sorted by position, stops at equal positions in list order;
    // none without colours.
    static std::optional<QGradientStops> createGradient(
        const std::vector<Color>& colors, const std::vector<double>& positions);
    // A gradient's ends in export space: its unit points placed in the box of the first four
    // reference points, or in the bounding box of fewer.
    static std::pair<QPointF, QPointF> calculateExportGradientPoints(
        UnitPoint startPoint, UnitPoint endPoint, const std::vector<QPointF>& adjustedPoints);
    // The outline of a rectangle or picture box with rounded corners: the ellipse over its four
    // (possibly turned) corners when every corner is rounded to the extreme.
    static QPainterPath roundedOutline(const std::vector<QPointF>& points, double cornerRadius,
        const RequestedCornerRadii& requested);
    // What a gradient that cannot be painted shows: its first colour, black without colours.
    static QColor fallbackColor(const Gradient& gradient);

private:
    void drawPen(const Annotation& annotation);
    void drawRectangle(const Annotation& annotation);
    void drawCircle(const Annotation& annotation);
    void drawLine(const Annotation& annotation);
    void drawArrow(const Annotation& annotation);
    void drawText(const Annotation& annotation, const ExportText* text);
    void drawImage(const Annotation& annotation);

    // Fills the closed path with the style laid into the reference points.
    void fillPath(
        const QPainterPath& path, const ColorStyle& style, const std::vector<QPointF>& reference);
    // Strokes the path with the style: a solid colour with the given cap and join, a gradient
    // through the round-capped, round-joined outline of the stroke.
    void strokePath(const QPainterPath& path, const ColorStyle& style,
        const std::vector<QPointF>& reference, double thickness, Qt::PenCapStyle cap,
        Qt::PenJoinStyle join);
    std::vector<QPointF> local(const std::vector<QPointF>& points) const;

    // The area a round-capped, round-joined stroke of the path covers, to fill with the non-zero
    // rule: far cheaper to paint than stroking a long curve, and its overlaps paint once.
    QPainterPath roundStrokeArea(const QPainterPath& path, double thickness) const;
    void fillOpaqueRoundStroke(const QPainterPath& path, double thickness, const QColor& color);

    ExportDrawing& drawing_;
    QPointF origin_;
    double tolerance_;
};
