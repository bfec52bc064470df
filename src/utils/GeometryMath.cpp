/*
 * Scales, turns, rounds and snaps points and rectangles, without keeping any state between calls.
 * The single-value forms lean on the bulk ones: scalePoints fills a new vector through
 * scalePointsInto, and rotatedPoint builds a PointTurn for one use, so both routes give identical
 * results. Angles and zoom scales that are not usable numbers are replaced by neutral values here.
 */
#include "utils/GeometryMath.h"

#include <cmath>
#include <numbers>

QRectF roundedToHundredths(const QRectF& rect)
{
    return { roundedToHundredths(rect.x()), roundedToHundredths(rect.y()),
        roundedToHundredths(rect.width()), roundedToHundredths(rect.height()) };
}

std::vector<QPointF> scalePoints(const std::vector<QPointF>& points, QPointF center, double factor)
{
    std::vector<QPointF> scaled;
    scalePointsInto(points, center, factor, scaled);
    return scaled;
}

void scalePointsInto(
    const std::vector<QPointF>& points, QPointF center, double factor, std::vector<QPointF>& scaled)
{
    // When both arguments are the same vector this changes nothing, and each element below is read
    // before it is overwritten.
    scaled.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        scaled[i] = center + (points[i] - center) * factor;
}

QRectF scaledRect(const QRectF& rect, QPointF center, double factor)
{
    return { center + (rect.topLeft() - center) * factor, rect.size() * factor };
}

QPointF rotatedPoint(QPointF point, QPointF center, double degrees)
{
    return PointTurn(center, degrees)(point);
}

PointTurn::PointTurn(QPointF center, double degrees)
    : center_(center)
{
    // Returning early keeps the member defaults, cosine 1 and sine 0, which leave points in place.
    if (!std::isfinite(degrees))
        return; // no turn
    const double radians = degrees * std::numbers::pi / 180.0;
    cosine_ = std::cos(radians);
    sine_ = std::sin(radians);
}

double normalizedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // The remainder keeps the sign of the input: -450 gives -90, which becomes 270 below.
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0)
        reduced += 360;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return reduced >= 360 ? 0.0 : reduced;
}

QPointF constrainedToAngleStep(QPointF origin, QPointF point)
{
    constexpr double step = std::numbers::pi / 4;
    const QPointF delta = point - origin;
    // An offset of (10, 5) lies at about 26.6 degrees, 0.59 of a step, and so snaps to 45.
    const double angle = std::round(std::atan2(delta.y(), delta.x()) / step) * step;
    const double length = std::hypot(delta.x(), delta.y());
    return origin + QPointF(length * std::cos(angle), length * std::sin(angle));
}

bool isZeroOrFullTurn(double degrees)
{
    return degrees == 0.0 || degrees == 360.0;
}

double usableZoomScale(double zoomScale)
{
    return std::isfinite(zoomScale) && zoomScale > 0 ? zoomScale : 1.0;
}
