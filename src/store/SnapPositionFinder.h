#pragma once

#include "models/SnapGuide.h"

#include <QPointF>

#include <vector>

// A point to draw at instead of the pointer position, and the guides that show why.
struct SnapPosition {
    QPointF point;
    std::vector<SnapGuide> guides;
};

// Where the points of a new line, arrow, rectangle, ellipse or snip snap to the items around
// them while it is drawn. The snapping rules live with selection and geometry editing; the
// store asks them through this interface, and without one every point stays under the pointer.
class SnapPositionFinder {
public:
    virtual ~SnapPositionFinder() = default;

    // The first point of a new item.
    virtual SnapPosition findSnapPositionForInitialPoint(QPointF point) const = 0;
    // The end of a line or arrow starting at startPoint.
    virtual SnapPosition findSnapPositionForLine(QPointF startPoint, QPointF endPoint) const = 0;
    // The dragged corner of a rectangle, ellipse or snip whose fixed corner is startPoint.
    virtual SnapPosition findSnapPositionForShape(QPointF startPoint, QPointF endPoint) const = 0;
};
