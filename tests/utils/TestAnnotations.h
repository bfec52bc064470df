/*
 * Builds annotations with just the fields a test cares about, and supplies a text measurer with
 * fixed metrics, so that expected sizes can be worked out by hand instead of depending on
 * installed fonts.
 */
#pragma once

#include "models/Annotation.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <vector>

// Small builders shared by the geometry tests.

inline Annotation makeAnnotation(
    AnnotationType type, std::vector<QPointF> points, double thickness = 2, double rotation = 0)
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.thickness = thickness;
    annotation.rotation = rotation;
    return annotation;
}

inline Annotation makeText(
    const QString& text, QPointF anchor, QRectF bounds = {}, double rotation = 0)
{
    // The anchor becomes the item's single point. Unless a caller passes bounds they stay null, so
    // nothing is measured here.
    Annotation annotation = makeAnnotation(AnnotationType::text, { anchor }, 2, rotation);
    TextProperties properties;
    properties.text = text;
    annotation.textProperties = properties;
    annotation.bounds = bounds;
    return annotation;
}

// Corners (0, 0), (100, 0), (100, 50), (0, 50).
inline std::vector<QPointF> boxCorners(double width = 100, double height = 50)
{
    return { QPointF(0, 0), QPointF(width, 0), QPointF(width, height), QPointF(0, height) };
}

// Ascender 0.75, descender −0.25 and no leading per point, characters 0.5 wide per point: at
// 24 points a line is 26.4 high and a character 12 wide.
inline const FixedMetricsTextMeasurer& fixedMeasurer()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held by any test.
    static const FixedMetricsTextMeasurer measurer({ 0.75, -0.25, 0 }, 0.5);
    return measurer;
}

inline bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

inline bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}
