#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <cstdint>
#include <vector>

// Small numeric rules shared by the geometry of annotations.

// Above this magnitude a double has no hundredths left to round, and × 100 could overflow.
inline constexpr double kLargestRoundable = 1e15;

// round(v × 100) / 100 with halves away from zero. Values too large to carry hundredths, and
// values that are not finite, are returned as they are (so rounding never overflows).
// Inline and without a library call, as geometry rounds every point of a stroke.
inline double roundedToHundredths(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= kLargestRoundable)
        return value;
    // Exactly std::round: truncating through a 64-bit integer is exact below 1e17, and so is
    // the fraction left over; copysign keeps the sign of a zero.
    const double scaled = value * 100.0;
    double whole = double(std::int64_t(scaled));
    const double fraction = scaled - whole;
    if (fraction >= 0.5)
        whole += 1;
    else if (fraction <= -0.5)
        whole -= 1;
    return std::copysign(whole, scaled) / 100.0;
}
inline QPointF roundedToHundredths(QPointF point)
{
    return { roundedToHundredths(point.x()), roundedToHundredths(point.y()) };
}
// Rounds x, y, width and height each.
QRectF roundedToHundredths(const QRectF& rect);

// The point turned by `degrees` about `center`; with y growing downward a positive angle turns
// clockwise on screen. An angle that is not finite counts as 0.
QPointF rotatedPoint(QPointF point, QPointF center, double degrees);

// One turn applied to many points: the sine and cosine are worked out once, and each point
// comes out exactly as rotatedPoint gives it.
class PointTurn {
public:
    PointTurn(QPointF center, double degrees);
    QPointF operator()(QPointF point) const
    {
        const double dx = point.x() - center_.x();
        const double dy = point.y() - center_.y();
        return { center_.x() + dx * cosine_ - dy * sine_, center_.y() + dx * sine_ + dy * cosine_ };
    }
    QPointF center() const { return center_; }
    double cosine() const { return cosine_; }
    double sine() const { return sine_; }

private:
    QPointF center_;
    double cosine_ = 1;
    double sine_ = 0;
};

// The angle brought into [0, 360) in constant time, however large; not finite: 0.
double normalizedDegrees(double degrees);

// The point as far from the origin as the given one, in the nearest direction that is a
// multiple of 45 degrees (halfway between two, the one further from 0).
QPointF constrainedToAngleStep(QPointF origin, QPointF point);

// Each point scaled about the centre, c + (p − c) × factor, in order; nothing rounded.
std::vector<QPointF> scalePoints(const std::vector<QPointF>& points, QPointF center, double factor);
// The same written into `scaled`, reusing its storage; `scaled` may be `points` itself.
void scalePointsInto(const std::vector<QPointF>& points, QPointF center, double factor,
    std::vector<QPointF>& scaled);
// The rectangle scaled about the centre: its origin as a point, its size times the factor.
QRectF scaledRect(const QRectF& rect, QPointF center, double factor);

// Whether a rotation leaves an item as drawn unturned: exactly 0 or exactly 360 degrees.
// Other multiples of 360 count as turned, as they do everywhere else.
bool isZeroOrFullTurn(double degrees);

// A zoom scale to divide screen-sized distances by: 1 when the given one is not a positive,
// finite number.
double usableZoomScale(double zoomScale);
