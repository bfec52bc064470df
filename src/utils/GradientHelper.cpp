#include "utils/GradientHelper.h"

#include "utils/RoundedShapePath.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// Stops that share a position are set this far apart, so that each keeps its colour.
constexpr double kStopSeparation = 1e-6;

} // namespace

QPointF mapUnitPointToOBB(UnitPoint unitPoint, const std::vector<QPointF>& obbPoints)
{
    if (obbPoints.size() < 4)
        return { 0, 0 };
    const QPointF top = obbPoints[0] + (obbPoints[1] - obbPoints[0]) * unitPoint.x;
    const QPointF bottom = obbPoints[3] + (obbPoints[2] - obbPoints[3]) * unitPoint.x;
    return top + (bottom - top) * unitPoint.y;
}

QRectF calculateAnnotationRenderBounds(const Annotation& annotation)
{
    const QRectF base = annotation.obbPoints.size() >= 4
        ? calculateBoundingBox(annotation.obbPoints)
        : annotation.bounds;
    const double margin = annotation.type == AnnotationType::arrow ? 2 * annotation.thickness
                                                                   : annotation.thickness * 0.5 + 5;
    return base.adjusted(-margin, -margin, margin, margin);
}

QGradientStops gradientStops(const std::vector<Color>& colors, const std::vector<double>& positions)
{
    const std::size_t count = std::min(colors.size(), positions.size());
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isnan(positions[i]))
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });

    QGradientStops stops;
    stops.reserve(qsizetype(order.size()));
    for (const std::size_t i : order)
        stops.append({ std::clamp(positions[i], 0.0, 1.0), colors[i].toQColor() });
    // Spread runs of equal positions upwards, or downwards where they would pass 1.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (stops[i].first <= stops[i - 1].first)
            stops[i].first = stops[i - 1].first + kStopSeparation;
    }
    for (qsizetype i = stops.size() - 1; i >= 0; --i) {
        const double ceiling = i + 1 < stops.size() ? stops[i + 1].first - kStopSeparation : 1.0;
        stops[i].first = std::min(stops[i].first, ceiling);
    }
    return stops;
}

QLinearGradient annotationGradient(const Gradient& gradient, const Annotation& annotation)
{
    QLinearGradient result(mapUnitPointToOBB(gradient.startPoint, annotation.obbPoints),
        mapUnitPointToOBB(gradient.endPoint, annotation.obbPoints));
    result.setStops(gradientStops(gradient.colors, gradient.positions));
    result.setSpread(QGradient::PadSpread);
    return result;
}

QBrush textGradientBrush(const Gradient& gradient, QSizeF frameSize)
{
    const std::vector<Color>& colors = gradient.colors;
    const double width = frameSize.width();
    const double height = frameSize.height();
    if (colors.empty() || !(std::trunc(width) >= 1) || !(std::trunc(height) >= 1))
        return colors.empty() ? QColor(Qt::black) : colors.front().toQColor();

    const std::vector<double>& given = gradient.positions;
    std::vector<double> positions;
    if (given.size() >= 2 && given.front() != given.back()) {
        positions = given;
    } else {
        const double step = colors.size() > 1 ? 1.0 / double(colors.size() - 1) : 0.0;
        for (std::size_t i = 0; i < colors.size(); ++i)
            positions.push_back(double(i) * step);
    }
    QLinearGradient result(QPointF(width * gradient.startPoint.x, height * gradient.startPoint.y),
        QPointF(width * gradient.endPoint.x, height * gradient.endPoint.y));
    result.setStops(gradientStops(colors, positions));
    result.setSpread(QGradient::PadSpread);
    return result;
}
