#pragma once

#include "models/Annotation.h"

#include <QPointF>

#include <cstddef>
#include <optional>
#include <vector>

// Whether a canvas point lies on an item: on its stroke within a tolerance, or inside it when
// the shape is filled. A tolerance is half the item's stroke width, but never less than a
// minimum; both are in canvas points and do not change with the zoom scale. Pure functions of
// their arguments; any thread.

// The test of the item's kind (its KindGeometry): pens and lines by their path, arrows by their
// path and head strokes, rectangles and snips by their edges (and inside when filled), circles
// by their outline (and inside when filled), texts inside their turned box; the tools never.
bool isPointOnAnnotation(QPointF point, const Annotation& annotation);

// Within max(thickness / 2, 4) of the open polyline through the points.
bool isPointOnPath(QPointF point, const Annotation& annotation);

// Within max(thickness / 2, 4) of either head stroke of an arrow.
bool isPointOnArrowHead(QPointF point, const Annotation& annotation);

// Within max(thickness / 2, 2) of an edge of the four corners, or inside them
// (even-odd) when filled. Fewer than four points: never.
bool isPointOnRectangle(QPointF point, const Annotation& annotation);
bool isPointOnSnip(QPointF point, const Annotation& annotation);

// Inside the ellipse outline when filled, or within max(thickness / 2, 1) of one
// of its samples. Fewer than four points: never.
bool isPointOnCircle(QPointF point, const Annotation& annotation);

// Inside the text's box turned about its centre (a point on a maximum edge is outside).
bool isPointOnText(QPointF point, const Annotation& annotation);

// Even-odd ray casting; fewer than three vertices hold nothing.
bool isPointInPolygon(QPointF point, const std::vector<QPointF>& polygon);

// The distance from the point to the segment; a segment of length 0 is its start point.
double distanceToLineSegment(QPointF point, QPointF lineStart, QPointF lineEnd);

// The index of the topmost item (the last in paint order) under the point, if any.
std::optional<std::size_t> topmostAnnotationAt(
    const std::vector<Annotation>& annotations, QPointF point);
