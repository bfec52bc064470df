#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

// The shapes of the selection decorations, each a value that knows its geometry in canvas
// coordinates and gives its path; whoever draws them decides fill and stroke. Pure; any
// thread.

// The outline of a rectangle with square corners: one closed subpath from the top-left corner
// clockwise on screen.
struct SmoothRectangleShape {
    QRectF rect;
    QPainterPath path() const;
};

// One open segment.
struct LineShape {
    QPointF startPoint;
    QPointF endPoint;
    QPainterPath path() const;
};

// A square handle at each end of a line, turned by `rotation` degrees (clockwise on screen).
struct LineArrowHandlesShape {
    QPointF startPoint;
    QPointF endPoint;
    double handleSize = 0; // side of a square
    double rotation = 0;
    QPainterPath path() const;

    // Appends the square of side `handleSize` centred on `center`, turned by `rotation`
    // degrees, as one closed subpath from its (−h, −h) corner.
    static void addRotatedHandle(
        QPainterPath& path, QPointF center, double handleSize, double rotation);
};

// Axis-aligned squares centred on the corners of a rectangle: top-left, top-right,
// bottom-left, bottom-right.
struct RectangleHandlesShape {
    QRectF rect;
    double handleSize = 0;
    QPainterPath path() const;
};

// The resize handles of one turned item: a turned square on each corner and then on each edge
// midpoint.
struct AllHandlesShape {
    std::vector<QPointF> cornerPoints;
    std::vector<QPointF> midPoints;
    double handleSize = 0;
    double rotation = 0;
    QPainterPath path() const;
};
