#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

// Rectangle rules that the geometry of annotations is defined with. They differ from QRectF's
// own in three ways: a union with a zero-size rectangle still takes in its origin, a point on
// a maximum edge is outside, and a zero-width (or zero-height) rectangle lying inside another
// intersects it. Every rule standardises its rectangles first (negative sizes flipped).
namespace RectRules {

QRectF standardized(const QRectF& rect);

// The smallest rectangle holding both, zero-size ones included.
QRectF united(const QRectF& a, const QRectF& b);

// minX ≤ x < maxX and minY ≤ y < maxY.
bool contains(const QRectF& rect, QPointF point);

// The overlap of the two, edges and zero sizes included; nothing when they are apart. Two
// rectangles that only share an edge overlap in a zero-width rectangle.
std::optional<QRectF> intersection(const QRectF& a, const QRectF& b);
bool intersects(const QRectF& a, const QRectF& b);

// The corners top-left, top-right, bottom-right, bottom-left (y grows downward).
std::array<QPointF, 4> corners(const QRectF& rect);
// The same corners as the point list an item stores.
std::vector<QPointF> cornerPoints(const QRectF& rect);

} // namespace RectRules
