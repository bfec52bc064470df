#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

// The small shapes a layer icon is drawn from, in icon points (origin at the top-left corner of
// the 12-point box, y downwards). Only EnhancedPenPathIcon fits itself to the rectangle it is
// given; the others draw their stored points as they are.

// A quadrilateral through the first four points, its corners rounded when cornerRadius > 0.
struct FourPointShapeIcon {
    std::vector<QPointF> points;
    bool filled = false;
    ColorStyle borderStyle;
    ColorStyle fillStyle;
    double thickness = 0;
    double cornerRadius = 0;

    // Appends the quadrilateral to the path; nothing for fewer than 4 points.
    void createShapePath(QPainterPath& path) const;
};

// An ellipse fitted to the first four points; empty for fewer than 4.
struct EllipsePath {
    std::vector<QPointF> points;

    QPainterPath path(const QRectF& rect = {}) const;
};

// EllipsePath drawn like FourPointShapeIcon: filled and/or outlined.
struct EllipseShapeIcon {
    std::vector<QPointF> points;
    bool filled = false;
    ColorStyle borderStyle;
    ColorStyle fillStyle;
    double thickness = 0;
};

// A pen stroke scaled into the rectangle (1 point inside its edges) as a polyline; strokes of 21
// points or more keep only their turning points, every fifth point and their two ends.
struct EnhancedPenPathIcon {
    const Annotation& annotation;

    QPainterPath path(const QRectF& rect) const;
};

struct Line {
    QPointF from;
    QPointF to;

    QPainterPath path(const QRectF& rect = {}) const;
};

// A segment with two open barbs at 30 degrees either side of the shaft at `to`.
struct ArrowShape {
    QPointF from;
    QPointF to;
    double arrowSize = 3;

    QPainterPath path(const QRectF& rect = {}) const;
};
