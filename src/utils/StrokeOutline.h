#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include <vector>

// The area a stroked line covers, as outlines to fill together with the non-zero rule:
// painting a kept outline is much cheaper than stroking the line again for every frame. Where
// the stroke overlaps itself the outline winds twice, so a translucent stroke still paints its
// overlaps once. Arcs and curves stay within `tolerance` of the true shape. Pure; any thread.

// An open polyline with round caps and round joins. A polyline of one distinct point is a dot
// of the width. Empty for a width that is not positive or without points.
QPolygonF roundStrokeOutline(const QPolygonF& polyline, double width, double tolerance);

// A closed polyline (its last point joins its first) with miter joins: a join reaches out at
// most miterLimit × width / 2 and is cut flat (bevelled) beyond that. The ring's two sides run
// opposite ways, joined across the stroke at the first point. Empty for a width that is not
// positive or fewer than two distinct points.
QPolygonF miterStrokeOutline(
    const QPolygonF& closedPolyline, double width, double miterLimit, double tolerance);

// The path flattened into polylines, one per subpath, its curves within `tolerance` of the
// curve; a subpath that never leaves its first point is a polyline of that one point.
std::vector<QPolygonF> flattenedSubpaths(const QPainterPath& path, double tolerance);
