#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstddef>

#include <optional>
#include <utility>
#include <vector>

// The vector paths of the kinds whose geometry is a list of points, in canvas coordinates:
// pen strokes, lines, arrows and ellipses. Pure functions of their arguments; any thread.

// The number of straight segments that each span of a pen stroke is drawn with.
inline constexpr int kPenSegmentsPerSpan = 16;

// A pen stroke: the uniform Catmull-Rom curve through the points, with the first and last
// point repeated as the outer control points, drawn as 16 straight segments per span, so it
// passes through every point. Empty with fewer than two points.
QPainterPath smoothPath(const std::vector<QPointF>& points);

// The same curve with, per span, only every 16th, 8th, 4th or 2nd of those vertices (or all of
// them), the fewest that keep the polyline within `tolerance` canvas units of the curve: what
// is painted at a zoom where more vertices could not be seen. A tolerance that is not positive
// gives smoothPath().
QPainterPath smoothPath(const std::vector<QPointF>& points, double tolerance);

// A box holding the pen curve's spans from `firstSpan` on: the box of their cubic control
// points. The null rectangle with fewer than two points or when there is no such span.
QRectF smoothPathBounds(const std::vector<QPointF>& points, std::size_t firstSpan = 0);

// A line: from the first point to the last (a single point gives a zero-length line). Empty
// without points.
QPainterPath straightLinePath(const std::vector<QPointF>& points);

// The outer ends of an arrow's two head strokes, which start at `end`: the stroke at −30° from
// the shaft first, then the one at +30°, each 2 × thickness long. None when the arrow's extent
// is at most its thickness on both axes (a bare shaft).
std::optional<std::pair<QPointF, QPointF>> arrowHeadEnds(
    QPointF start, QPointF end, double thickness);

// An arrow: the shaft from the first point to the last and, when arrowHeadEnds() gives them,
// the two head strokes, in one path. Empty without points.
QPainterPath arrowPath(const std::vector<QPointF>& points, double thickness);

// The ellipse inscribed in a possibly turned four-point box (top-left, top-right,
// bottom-right, bottom-left), as four cubic arcs starting at the end of the width axis; its
// centre is the mean of all the points. Empty with fewer than four points.
QPainterPath bezierEllipsePath(const std::vector<QPointF>& points);
