#pragma once

#include "store/SnapPositionFinder.h"

class AnnotationManager;

// The store's own snapping while a line, arrow, rectangle, ellipse or snip is drawn: the point
// lines up with the edges and centres of the items on the board (the outer edges of the new
// stroke with those of the items' strokes, as drawn) and with the centre of the overlay window. The
// first point snaps from twice the distance. Reads the store, which must outlive it; changes
// nothing. With the snap guides switched off every point stays as it came. Main thread.
class DrawingSnapPositionFinder final : public SnapPositionFinder {
public:
    explicit DrawingSnapPositionFinder(const AnnotationManager& store);

    SnapPosition findSnapPositionForInitialPoint(QPointF point) const override;
    SnapPosition findSnapPositionForLine(QPointF startPoint, QPointF endPoint) const override;
    SnapPosition findSnapPositionForShape(QPointF startPoint, QPointF endPoint) const override;

private:
    // The distance below which a value snaps, in canvas points.
    double threshold() const;
    // The width of the stroke being drawn.
    double strokeWidth() const;

    const AnnotationManager& store_;
};
