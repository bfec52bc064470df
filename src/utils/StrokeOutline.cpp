#include "utils/StrokeOutline.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Points closer than this are one point.
constexpr double kSamePoint = 1e-9;

double lengthOf(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The polyline without repeated points (and, for a closed one, without a last point equal to
// the first).
QPolygonF distinctPoints(const QPolygonF& polyline, bool closed)
{
    QPolygonF result;
    result.reserve(polyline.size());
    for (const QPointF& point : polyline) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            continue;
        if (result.isEmpty() || lengthOf(point - result.back()) > kSamePoint)
            result.append(point);
    }
    if (closed) {
        while (result.size() > 1 && lengthOf(result.back() - result.front()) <= kSamePoint)
            result.removeLast();
    }
    return result;
}

// The angle between points on an arc of radius r that keeps the chords within `tolerance` of
// it.
double arcStep(double radius, double tolerance)
{
    if (tolerance >= radius)
        return std::numbers::pi / 2;
    return std::max(2 * std::acos(1 - tolerance / radius), 0.01);
}

// Adds the arc about `center` from the direction `from` to the direction `to` (unit vectors),
// turning the short way in the direction of `sign`, the end points excluded.
void addArc(QPolygonF& out, QPointF center, double radius, QPointF from, double sweep, double step)
{
    const int pieces = int(std::ceil(std::abs(sweep) / step));
    const double start = std::atan2(from.y(), from.x());
    for (int i = 1; i < pieces; ++i) {
        const double angle = start + sweep * i / pieces;
        out.append(center + radius * QPointF(std::cos(angle), std::sin(angle)));
    }
}

// The signed angle from direction a to direction b.
double turnAngle(QPointF a, QPointF b)
{
    return std::atan2(cross(a, b), dot(a, b));
}

QPointF normalOf(QPointF direction)
{
    return { -direction.y(), direction.x() };
}

struct Segments {
    std::vector<QPointF> directions; // unit direction of segment i, from point i to i + 1
    std::vector<double> lengths;
};

Segments segmentsOf(const QPolygonF& points, bool closed)
{
    Segments segments;
    const qsizetype count = closed ? points.size() : points.size() - 1;
    const std::size_t size = std::size_t(std::max<qsizetype>(count, 0));
    segments.directions.reserve(size);
    segments.lengths.reserve(size);
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF d = points[(i + 1) % points.size()] - points[i];
        const double length = lengthOf(d);
        segments.directions.push_back(d / length);
        segments.lengths.push_back(length);
    }
    return segments;
}

// One side of a line's join, as the outline walks along the side its normals point to.
struct JoinStyle {
    bool round = true; // round, else miter
    double miterLimit = 0;
    double tolerance = 0;
    double arcStep = 0;
};

// Walks the side of the line that its normals point to, scaled by `side` = ±1, through the
// join at `point` between the segment coming in (direction `in`, length `inLength`) and the one
// going out.
void addJoin(QPolygonF& out, QPointF point, QPointF in, double inLength, QPointF dirOut,
    double outLength, double half, double side, const JoinStyle& style)
{
    const double turn = turnAngle(in, dirOut);
    const QPointF after = point + side * half * normalOf(dirOut);
    if (std::abs(turn) < 1e-12) {
        out.append(after);
        return;
    }
    const QPointF before = point + side * half * normalOf(in);
    const double cosHalf = std::cos(turn / 2);
    // Where the two offset edges of this side meet.
    std::optional<QPointF> corner;
    if (cosHalf > 1e-6) {
        const QPointF bisector = side * (normalOf(in) + normalOf(dirOut));
        corner = point + bisector / lengthOf(bisector) * (half / cosHalf);
    }
    // This side is the outer one when the line turns away from it.
    if (side * turn >= 0) {
        // The inner side: the corner where the edges meet when both reach it, otherwise through
        // the point itself, which keeps the winding right.
        const double reach = half * std::abs(std::tan(turn / 2));
        if (corner && inLength >= reach && outLength >= reach) {
            out.append(*corner);
        } else {
            out.append(before);
            out.append(point);
            out.append(after);
        }
        return;
    }
    const double miterLength = corner ? 1 / cosHalf : INFINITY;
    if (style.round) {
        // A gentle turn: the corner lies within the tolerance of the arc.
        if (corner && half * (miterLength - 1) <= style.tolerance) {
            out.append(*corner);
            return;
        }
        out.append(before);
        addArc(out, point, half, side * normalOf(in), turn, style.arcStep);
        out.append(after);
        return;
    }
    if (corner && miterLength <= style.miterLimit) {
        out.append(*corner);
        return;
    }
    out.append(before);
    out.append(after);
}

} // namespace

QPolygonF roundStrokeOutline(const QPolygonF& polyline, double width, double tolerance)
{
    QPolygonF out;
    if (!(width > 0) || !std::isfinite(width))
        return out;
    const QPolygonF points = distinctPoints(polyline, false);
    if (points.isEmpty())
        return out;
    const double half = width / 2;
    const double step = arcStep(half, std::max(tolerance, 1e-6));
    if (points.size() == 1) {
        const int pieces = std::max(8, int(std::ceil(2 * std::numbers::pi / step)));
        for (int i = 0; i < pieces; ++i) {
            const double angle = 2 * std::numbers::pi * i / pieces;
            out.append(points[0] + half * QPointF(std::cos(angle), std::sin(angle)));
        }
        return out;
    }
    const Segments segments = segmentsOf(points, false);
    const auto& d = segments.directions;
    const auto& length = segments.lengths;
    const JoinStyle style { true, 0, tolerance, step };
    const qsizetype last = points.size() - 1;
    out.reserve(points.size() * 2 + 32);

    // Along the +normal side, round the end, back along the −normal side, round the start.
    out.append(points[0] + half * normalOf(d.front()));
    for (std::size_t i = 1; i < std::size_t(last); ++i)
        addJoin(
            out, points[qsizetype(i)], d[i - 1], length[i - 1], d[i], length[i], half, 1, style);
    out.append(points[last] + half * normalOf(d.back()));
    addArc(out, points[last], half, normalOf(d.back()), -std::numbers::pi, step);
    out.append(points[last] - half * normalOf(d.back()));
    for (std::size_t i = std::size_t(last) - 1; i >= 1; --i) {
        // Walking backwards the directions are reversed, and so are the sides.
        addJoin(
            out, points[qsizetype(i)], -d[i], length[i], -d[i - 1], length[i - 1], half, 1, style);
    }
    out.append(points[0] - half * normalOf(d.front()));
    addArc(out, points[0], half, -normalOf(d.front()), -std::numbers::pi, step);
    return out;
}

QPolygonF miterStrokeOutline(
    const QPolygonF& closedPolyline, double width, double miterLimit, double tolerance)
{
    if (!(width > 0) || !std::isfinite(width))
        return {};
    const QPolygonF points = distinctPoints(closedPolyline, true);
    if (points.size() < 2)
        return {};
    const double half = width / 2;
    const double step = arcStep(half, std::max(tolerance, 1e-6));
    const Segments segments = segmentsOf(points, true);
    const qsizetype count = points.size();
    const auto index = [count](qsizetype i) { return std::size_t((i + count) % count); };
    const auto& d = segments.directions;
    const auto& length = segments.lengths;
    const JoinStyle style { false, miterLimit, tolerance, step };

    QPolygonF outer;
    QPolygonF inner;
    outer.reserve(count * 2);
    inner.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        addJoin(outer, points[i], d[index(i - 1)], length[index(i - 1)], d[index(i)],
            length[index(i)], half, 1, style);
    }
    // The other side backwards, from the same point: 0, n − 1, …, 1.
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = (count - k) % count;
        addJoin(inner, points[i], -d[index(i)], length[index(i)], -d[index(i - 1)],
            length[index(i - 1)], half, 1, style);
    }
    // One polygon: across the stroke at the first point, around the other side and back
    // across the same way; the two crossings cancel out.
    QPolygonF outline = outer;
    outline.reserve(outer.size() + inner.size() + 3);
    outline.append(outer.front());
    outline += inner;
    outline.append(inner.front());
    outline.append(outer.front());
    return outline;
}

std::vector<QPolygonF> flattenedSubpaths(const QPainterPath& path, double tolerance)
{
    // Qt flattens curves to within a fixed fraction of a unit: flatten at a scale where that
    // fraction is below the tolerance, then scale back.
    const double scale = tolerance > 0 && std::isfinite(tolerance) ? 0.25 / tolerance : 1.0;
    const QList<QPolygonF> scaled = path.toSubpathPolygons(QTransform::fromScale(scale, scale));
    std::vector<QPolygonF> result;
    result.reserve(std::size_t(scaled.size()));
    for (const QPolygonF& polygon : scaled) {
        QPolygonF back;
        back.reserve(polygon.size());
        for (const QPointF& point : polygon)
            back.append(point / scale);
        result.push_back(std::move(back));
    }
    // A subpath that never leaves its first point (a line of length 0) is a point, which a
    // round cap draws as a dot; Qt's flattening leaves such subpaths out.
    for (int i = 0; i < path.elementCount(); ++i) {
        const bool isLonePoint = path.elementAt(i).isMoveTo()
            && (i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo());
        if (isLonePoint)
            result.push_back(QPolygonF { QPointF(path.elementAt(i)) });
    }
    return result;
}
