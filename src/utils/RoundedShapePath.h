#pragma once

#include "models/Annotation.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

// The outline of rectangles and snips: a possibly turned four-point box (top-left, top-right,
// bottom-right, bottom-left) with its corners rounded. A radius never exceeds a limit set by
// the shorter edge at its corner (that edge / 1.6); a lone corner asked for 1.8 times its limit
// or more sweeps twice the limit, and a box whose four corners all ask for that much becomes
// the ellipse of its bounding box. Radii of neighbouring corners are then scaled down, edge by
// edge, until each pair fits its edge. Pure functions; any thread.

// The requested radius of each corner, indexed like the points; absent ones take the uniform
// radius.
using RequestedCornerRadii = std::array<std::optional<double>, 4>;

// An item's own per-corner radii in point order: top-left, top-right, bottom-right,
// bottom-left.
RequestedCornerRadii requestedCornerRadii(const Annotation& annotation);

// The radii a box's corners are drawn with, in point order; none when the box becomes an
// ellipse. A radius that is not finite counts as 0. Needs four points.
std::optional<std::array<double, 4>> roundedCornerRadii(
    const std::vector<QPointF>& points, double cornerRadius, const RequestedCornerRadii& requested);

// The rounded outline of the first four points; a closed polygon through the points when
// there are fewer (empty without points). A corner of radius 0.01 or less is sharp.
QPainterPath createRoundedPath(
    const std::vector<QPointF>& points, double cornerRadius, const RequestedCornerRadii& requested);

// The ellipse inscribed in the rectangle, four cubic arcs from the middle of its right edge,
// not explicitly closed.
QPainterPath createEllipsePath(const QRectF& bounds);

// The axis-aligned box around the points; the zero rectangle without points.
QRectF calculateBoundingBox(const std::vector<QPointF>& points);

// The width and height of a box before it was turned by `rotation` degrees: at whole multiples
// of 90° its bounding box (sides exchanged at 90° and 270°), otherwise the means of its
// opposite sides. Zero with fewer than four points.
QSizeF calculateOriginalDimensions(const std::vector<QPointF>& points, double rotation);
