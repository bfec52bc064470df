#pragma once

#include <QPointF>
#include <QRectF>

#include <array>

// One cubic Bézier segment: start, two control points, end.
struct CubicSegment {
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;

    QPointF pointAt(double t) const;
};

// The outline of a circle item: four cubic segments through the middles of the sides of its
// box, which may be turned. The box's corners come top-left, top-right, bottom-right,
// bottom-left; the first side runs along the width, the last along the height.
class EllipseOutline {
public:
    static constexpr int kSamplesPerSegment = 33;
    static constexpr int kSampleCount = 4 * kSamplesPerSegment;

    explicit EllipseOutline(const std::array<QPointF, 4>& corners);

    // Starting on the right (end of the width axis), then bottom, left and top.
    const std::array<CubicSegment, 4>& segments() const { return segments_; }

    // The points at parameters 0, 1/32, … 1 of each segment in order; the end of each segment
    // is sampled again as the start of the next.
    std::array<QPointF, kSampleCount> samples() const;

    // The smallest distance from the point to a sample.
    double distanceToNearestSample(QPointF point) const;

    // Whether some sample lies within `reach` of the point (stops at the first one).
    bool hasSampleWithin(QPointF point, double reach) const;

    // Whether the point lies inside the closed outline, solved on the curve itself (no
    // flattening). A flat outline (a side of length 0) has no inside.
    bool contains(QPointF point) const;

private:
    std::array<CubicSegment, 4> segments_;
    QPointF center_;
    QPointF widthAxis_; // a·u: from the centre to the right middle
    QPointF heightAxis_; // b·v: from the centre to the bottom middle
    QRectF controlBox_; // holds every control point, hence the whole outline
};
