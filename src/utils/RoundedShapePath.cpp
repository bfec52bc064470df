/*
 * Builds the outline of a four-point box as a path with rounded corners, or as an ellipse when
 * every corner asks for a large radius. createRoundedPath() takes its radii from
 * roundedCornerRadii(), and an empty result there sends it to the ellipse of the bounding box.
 * Both work on edgesOf(), where edge i runs from point i to the next one, so corner i has edge i -
 * 1 coming in and edge i going out. Separately, calculateOriginalDimensions() recovers the size of
 * a turned box from its points.
 */
#include "utils/RoundedShapePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The control distance of a quarter circle drawn as one cubic segment.
constexpr double kKappa = 0.5522847498308;
// A radius at or below this draws a sharp corner.
constexpr double kSharpRadius = 0.01;
// An edge shorter than this has no direction of its own.
constexpr double kShortestEdge = 0.0001;

struct Edge {
    QPointF unit;
    double length = 0;
};

// The edges e01, e12, e23 and e30 of the first four points.
std::array<Edge, 4> edgesOf(const std::vector<QPointF>& points)
{
    std::array<Edge, 4> edges;
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF vector = points[(i + 1) % 4] - points[i];
        const double length = std::hypot(vector.x(), vector.y());
        // Dividing by a length near zero would give a useless direction, so such an edge gets a
        // placeholder. The true length is kept: it pushes the radii at both ends below
        // kSharpRadius, so the placeholder is not drawn with.
        edges[i] = { length > kShortestEdge ? vector / length : QPointF(1, 0), length };
    }
    return edges;
}

// Scales the radii of the corners at both ends of an edge so that they fit it together.
void fitPair(double& first, double& second, double edgeLength)
{
    const double sum = first + second;
    // One shared factor keeps the ratio of the two: radii 60 and 30 on an edge of 45 become 30 and
    // 15.
    if (sum > edgeLength) {
        const double factor = edgeLength / sum;
        first *= factor;
        second *= factor;
    }
}

} // namespace

RequestedCornerRadii requestedCornerRadii(const Annotation& annotation)
{
    return { annotation.topLeftRadius, annotation.topRightRadius, annotation.bottomRightRadius,
        annotation.bottomLeftRadius };
}

std::optional<std::array<double, 4>> roundedCornerRadii(
    const std::vector<QPointF>& points, double cornerRadius, const RequestedCornerRadii& requested)
{
    const std::array<Edge, 4> edges = edgesOf(points);
    std::array<double, 4> wanted {};
    std::array<double, 4> limits {};
    std::array<bool, 4> full {};
    int fullCount = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double radius = requested[i].value_or(cornerRadius);
        wanted[i] = std::isfinite(radius) ? radius : 0;
        // Corner i lies between the edge that ends there and the edge that starts there.
        limits[i] = std::min(edges[(i + 3) % 4].length, edges[i].length) / 1.6;
        // In a box of 160 by 80 each limit is 80 / 1.6 = 50, so a corner counts as full from 90. A
        // uniform radius of 90 gives the ellipse; one of 70 is cut to 50 and then fitted to 40, as
        // two corners share each edge of 80.
        full[i] = wanted[i] >= 1.8 * limits[i];
        fullCount += full[i] ? 1 : 0;
    }
    if (fullCount == 4)
        return std::nullopt;

    std::array<double, 4> radii {};
    for (std::size_t i = 0; i < 4; ++i) {
        // A lone full corner in that box starts at 100 and, with the others at 0, is fitted to 80,
        // the whole short edge. With two or three full corners each one stays at its limit.
        radii[i] = (fullCount == 1 && full[i]) ? 2 * limits[i] : std::min(wanted[i], limits[i]);
    }
    // With no negative radii a pass only shrinks, so an edge fitted earlier still fits after the
    // later passes. The order matters for uneven radii, because each pass works on what the
    // previous ones left.
    fitPair(radii[0], radii[1], edges[0].length);
    fitPair(radii[1], radii[2], edges[1].length);
    fitPair(radii[2], radii[3], edges[2].length);
    fitPair(radii[3], radii[0], edges[3].length);
    return radii;
}

QPainterPath createRoundedPath(
    const std::vector<QPointF>& points, double cornerRadius, const RequestedCornerRadii& requested)
{
    QPainterPath path;
    if (points.empty())
        return path;
    // roundedCornerRadii() and edgesOf() index four points without checking, so shorter lists must
    // leave here.
    if (points.size() < 4) {
        path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        path.closeSubpath();
        return path;
    }
    const std::optional<std::array<double, 4>> radii
        = roundedCornerRadii(points, cornerRadius, requested);
    if (!radii)
        return createEllipsePath(calculateBoundingBox(points));

    const std::array<Edge, 4> edges = edgesOf(points);
    const double firstRadius = (*radii)[0];
    // The path starts where the arc of corner 0 ends. The loop draws that corner last and arrives
    // at this same point, so both must use the same radius test and offset.
    path.moveTo(firstRadius > kSharpRadius ? points[0] + firstRadius * edges[0].unit : points[0]);
    // The corners P1, P2, P3 and then P0, each between its incoming and outgoing edge.
    for (std::size_t step = 1; step <= 4; ++step) {
        const std::size_t corner = step % 4;
        const QPointF& p = points[corner];
        const QPointF in = edges[(corner + 3) % 4].unit;
        const QPointF out = edges[corner].unit;
        const double radius = (*radii)[corner];
        if (radius > kSharpRadius) {
            // The arc leaves the incoming edge one radius before the corner and joins the outgoing
            // edge one radius after it. Both control points lie on those edges, which keeps the
            // joins smooth at any angle; at a right angle the curve is close to a quarter circle.
            const QPointF a = p - radius * in;
            const QPointF b = p + radius * out;
            path.lineTo(a);
            path.cubicTo(a + kKappa * radius * in, b - kKappa * radius * out, b);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath createEllipsePath(const QRectF& bounds)
{
    const double cx = bounds.x() + bounds.width() / 2;
    const double cy = bounds.y() + bounds.height() / 2;
    const double rx = bounds.width() / 2;
    const double ry = bounds.height() / 2;
    const double kx = kKappa * rx;
    const double ky = kKappa * ry;
    QPainterPath path;
    path.moveTo(cx + rx, cy);
    // The arcs run from the right over the top, left and bottom, the opposite way round from a
    // rounded path through points in the usual order.
    path.cubicTo(cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry);
    path.cubicTo(cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy);
    path.cubicTo(cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry);
    path.cubicTo(cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy);
    return path;
}

QRectF calculateBoundingBox(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {};
    double minX = points.front().x();
    double maxX = minX;
    double minY = points.front().y();
    double maxY = minY;
    for (const QPointF& point : points) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    return { minX, minY, maxX - minX, maxY - minY };
}

QSizeF calculateOriginalDimensions(const std::vector<QPointF>& points, double rotation)
{
    if (points.size() < 4)
        return { 0, 0 };
    // fmod keeps the sign, so -90 stays -90 and is lifted to 270, the form the comparisons below
    // expect.
    double turn = std::fmod(rotation, 360.0);
    if (turn < 0)
        turn += 360;
    // Only exact quarter turns use the bounding box, as at any other angle it is larger than the
    // box itself. A rotation that is not finite fails this test and falls through to the side
    // lengths.
    if (std::fmod(turn, 90.0) == 0) {
        const QRectF box = calculateBoundingBox(points);
        const bool sideways = std::abs(turn - 90) < 0.1 || std::abs(turn - 270) < 0.1;
        return sideways ? QSizeF(box.height(), box.width()) : box.size();
    }
    const auto distance
        = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    // Averaging opposite sides evens out small differences left in the points by rounding.
    const double width = (distance(points[1], points[0]) + distance(points[3], points[2])) / 2;
    const double height = (distance(points[2], points[1]) + distance(points[0], points[3])) / 2;
    return { width, height };
}
