#include "utils/EllipseOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The control distance of a quarter circle drawn as one cubic segment.
constexpr double kKappa = 0.5522848;

// A unit direction, (1, 0) for a side of length 0 (the direction then does not matter).
QPointF unitOrAlongX(QPointF vector, double length)
{
    return length > 0 ? vector / length : QPointF(1, 0);
}

double lengthOf(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// The first quarter of the outline of the unit circle, from (1, 0) to (0, 1).
const CubicSegment kUnitQuarter { QPointF(1, 0), QPointF(1, kKappa), QPointF(kKappa, 1),
    QPointF(0, 1) };

// Radius of the unit outline in the direction of a first-quadrant angle. The segment's angle
// grows steadily from 0 to π/2, so bisection finds the point in that direction.
double unitOutlineRadius(double angle)
{
    double low = 0;
    double high = 1;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        const QPointF point = kUnitQuarter.pointAt(middle);
        if (std::atan2(point.y(), point.x()) < angle)
            low = middle;
        else
            high = middle;
    }
    return lengthOf(kUnitQuarter.pointAt((low + high) / 2));
}

// The cubic quarter circle bulges out of the unit circle by less than this.
constexpr double kLargestUnitRadius = 1.0003;

} // namespace

QPointF CubicSegment::pointAt(double t) const
{
    const double u = 1 - t;
    return u * u * u * start + 3 * t * u * u * control1 + 3 * t * t * u * control2
        + t * t * t * end;
}

EllipseOutline::EllipseOutline(const std::array<QPointF, 4>& corners)
{
    const auto& [p0, p1, p2, p3] = corners;
    center_ = (p0 + p1 + p2 + p3) / 4;
    const QPointF widthSide = p1 - p0;
    const QPointF heightSide = p3 - p0;
    const double widthLength = lengthOf(widthSide);
    const double heightLength = lengthOf(heightSide);
    const double a = widthLength / 2;
    const double b = heightLength / 2;
    const QPointF u = unitOrAlongX(widthSide, widthLength);
    const QPointF v = unitOrAlongX(heightSide, heightLength);
    widthAxis_ = a * u;
    heightAxis_ = b * v;

    const QPointF right = center_ + widthAxis_;
    const QPointF bottom = center_ + heightAxis_;
    const QPointF left = center_ - widthAxis_;
    const QPointF top = center_ - heightAxis_;
    const QPointF alongWidth = kKappa * widthAxis_;
    const QPointF alongHeight = kKappa * heightAxis_;
    segments_ = { CubicSegment { right, right + alongHeight, bottom + alongWidth, bottom },
        CubicSegment { bottom, bottom - alongWidth, left + alongHeight, left },
        CubicSegment { left, left - alongHeight, top - alongWidth, top },
        CubicSegment { top, top + alongWidth, right - alongHeight, right } };

    double minX = right.x(), maxX = right.x(), minY = right.y(), maxY = right.y();
    for (const CubicSegment& segment : segments_) {
        for (const QPointF& p : { segment.control1, segment.control2, segment.end }) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    controlBox_ = QRectF(minX, minY, maxX - minX, maxY - minY);
}

std::array<QPointF, EllipseOutline::kSampleCount> EllipseOutline::samples() const
{
    std::array<QPointF, kSampleCount> result;
    std::size_t index = 0;
    for (const CubicSegment& segment : segments_) {
        for (int i = 0; i < kSamplesPerSegment; ++i)
            result[index++] = segment.pointAt(static_cast<double>(i) / (kSamplesPerSegment - 1));
    }
    return result;
}

double EllipseOutline::distanceToNearestSample(QPointF point) const
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const QPointF& sample : samples()) {
        const QPointF offset = sample - point;
        nearest = std::min(nearest, offset.x() * offset.x() + offset.y() * offset.y());
    }
    return std::sqrt(nearest);
}

bool EllipseOutline::hasSampleWithin(QPointF point, double reach) const
{
    // A cubic segment stays inside the box of its control points: far from the box is far
    // from every sample.
    const double outsideX
        = std::max({ controlBox_.left() - point.x(), 0.0, point.x() - controlBox_.right() });
    const double outsideY
        = std::max({ controlBox_.top() - point.y(), 0.0, point.y() - controlBox_.bottom() });
    // (with a hair of slack, so that rounding never rejects a sample at exactly the reach)
    if (std::hypot(outsideX, outsideY) > reach * (1 + 1e-9) + 1e-12)
        return false;
    for (const CubicSegment& segment : segments_) {
        for (int i = 0; i < kSamplesPerSegment; ++i) {
            const QPointF offset
                = segment.pointAt(static_cast<double>(i) / (kSamplesPerSegment - 1)) - point;
            if (std::sqrt(offset.x() * offset.x() + offset.y() * offset.y()) <= reach)
                return true;
        }
    }
    return false;
}

bool EllipseOutline::contains(QPointF point) const
{
    // The outline is the unit outline carried by the map (s, t) ↦ centre + s·widthAxis +
    // t·heightAxis; take the point back through that map.
    const double determinant = widthAxis_.x() * heightAxis_.y() - widthAxis_.y() * heightAxis_.x();
    if (!(std::abs(determinant) > 0) || !std::isfinite(determinant))
        return false;
    const QPointF offset = point - center_;
    const double s = (offset.x() * heightAxis_.y() - offset.y() * heightAxis_.x()) / determinant;
    const double t = (widthAxis_.x() * offset.y() - widthAxis_.y() * offset.x()) / determinant;
    const double radius = std::hypot(s, t);
    if (!std::isfinite(radius))
        return false;
    if (radius <= 1)
        return true;
    if (radius > kLargestUnitRadius)
        return false;
    // The four quarters mirror one another, so the first one decides.
    return radius <= unitOutlineRadius(std::atan2(std::abs(t), std::abs(s)));
}
