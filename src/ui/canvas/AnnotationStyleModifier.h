#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"
#include "ui/canvas/FillArea.h"

#include <QBrush>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

// Paints an item's shape with one of its colour styles: a solid colour, or its linear
// gradient laid into the item's turned box (so it turns and stretches with the shape) and
// shown only inside the item's render bounds. A gradient without stops paints nothing. Shapes
// come as areas to fill (a stroke as its outline); the painter's transform maps canvas
// coordinates. Any thread, one painter per thread.
class AnnotationStyleModifier {
public:
    AnnotationStyleModifier(const ColorStyle& colorStyle, const Annotation& annotation);

    void fill(QPainter& painter, const FillArea& area) const;
    // Qt's thinnest line along each polyline (closed ones joined back to their start): the
    // stroke of width 0.
    void strokeHairlines(
        QPainter& painter, const std::vector<QPolygonF>& lines, bool closed, QPen pen) const;

    const QBrush& brush() const { return brush_; }

private:
    // A gradient over a thin or detailed area costs the raster engine far more per edge than a
    // solid colour: the area's coverage is painted in white into a small picture, the gradient
    // is laid over it, and the picture is drawn, which gives the same pixels. Returns false
    // where the painter's state does not allow it.
    bool fillThroughCoverage(QPainter& painter, const FillArea& area) const;
    // Whether what is painted may reach beyond the render bounds and must be clipped to them.
    bool needsClip(const QRectF& reach) const;

    QBrush brush_;
    std::optional<QRectF> renderBounds_; // gradients only
    bool paintsNothing_ = false;
};
