/*
 * Converts between canvas points and unit coordinates of an item's turned box, and builds Qt
 * gradients from stored colours and positions. A gradient for an item goes through
 * mapUnitPointToOBB for its axis and gradientStops for its colours; a text brush uses the same
 * stops but lays its axis in the text's own untransformed frame. interpolateColorForPosition works
 * on the stored lists directly, without the sorting and spreading that gradientStops does. Short
 * or empty lists and degenerate boxes yield fallback values rather than errors.
 */
#include "utils/GradientHelper.h"

#include "models/AnnotationKind.h"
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
    // Moves along the top and bottom edges by x, then between those two points by y. In a box 10
    // wide and 4 high at the origin, (0.5, 0.25) gives (5, 0) and (5, 4), hence (5, 1).
    const QPointF top = obbPoints[0] + (obbPoints[1] - obbPoints[0]) * unitPoint.x;
    const QPointF bottom = obbPoints[3] + (obbPoints[2] - obbPoints[3]) * unitPoint.x;
    return top + (bottom - top) * unitPoint.y;
}

UnitPoint mapWorldPointToUnitPoint(QPointF point, const std::vector<QPointF>& obbPoints)
{
    if (obbPoints.size() < 4)
        return { 0, 0 };
    const QPointF across = obbPoints[1] - obbPoints[0];
    const QPointF down = obbPoints[3] - obbPoints[0];
    const double acrossSquared = QPointF::dotProduct(across, across);
    const double downSquared = QPointF::dotProduct(down, down);
    // Both squared lengths are divisors below, so a collapsed box has to leave here.
    if (acrossSquared == 0 || downSquared == 0)
        return { 0, 0 };
    // Dividing by the squared length gives a fraction of the edge, not a distance: with edges (10,
    // 0) and (0, 4), an offset of (5, 1) gives 50 / 100 = 0.5 and 4 / 16 = 0.25.
    const QPointF offset = point - obbPoints[0];
    return { QPointF::dotProduct(offset, across) / acrossSquared,
        QPointF::dotProduct(offset, down) / downSquared };
}

double distanceFromPointToLine(QPointF point, QPointF lineStart, QPointF lineEnd)
{
    const QPointF axis = lineEnd - lineStart;
    const double lengthSquared = QPointF::dotProduct(axis, axis);
    // Without a length there is no direction to project on, so the distance to the single point is
    // taken.
    if (lengthSquared == 0)
        return std::hypot(point.x() - lineStart.x(), point.y() - lineStart.y());
    // Clamping to 0 and 1 makes points beyond either end measure to that end, not to the endless
    // line.
    const double t
        = std::clamp(QPointF::dotProduct(point - lineStart, axis) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = lineStart + axis * t;
    return std::hypot(nearest.x() - point.x(), nearest.y() - point.y());
}

Color interpolateColorForPosition(
    double t, const std::vector<Color>& colors, const std::vector<double>& positions)
{
    const Color first = colors.empty() ? Color::black() : colors.front();
    const Color last = colors.empty() ? Color::black() : colors.back();
    const double lowest = positions.empty() ? 0.0 : positions.front();
    const double highest = positions.empty() ? 1.0 : positions.back();
    if (t <= lowest)
        return first;
    if (t >= highest)
        return last;
    // More positions than colours leave a bracketing pair without colours: the first colour.
    const std::size_t pairs = std::min(positions.size(), colors.size());
    // The first bracketing pair wins, so at a position shared by two stops the earlier one gives
    // the colour: with positions 0, 0.5, 0.5, 1 and t = 0.5, the first pair matches with f = 1.
    for (std::size_t i = 0; i + 1 < pairs; ++i) {
        const double from = positions[i];
        const double to = positions[i + 1];
        if (from <= t && t <= to) {
            // A pair of equal positions would divide by zero, so it takes its first colour.
            // Between 0 and 0.5, t = 0.25 gives f = 0.5.
            const double f = to > from ? (t - from) / (to - from) : 0.0;
            const Color& a = colors[i];
            const Color& b = colors[i + 1];
            const auto mix = [f](double x, double y) { return x + f * (y - x); };
            return { mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue),
                mix(a.opacity, b.opacity) };
        }
    }
    return first;
}

QRectF calculateAnnotationRenderBounds(const Annotation& annotation)
{
    const QRectF base = annotation.obbPoints.size() >= 4
        ? calculateBoundingBox(annotation.obbPoints)
        : annotation.bounds;
    // At thickness 4 an arrow grows by 8 on each side and other kinds by 7.
    const double margin = traitsOf(annotation.type).hasArrowHead ? 2 * annotation.thickness
                                                                 : annotation.thickness * 0.5 + 5;
    return base.adjusted(-margin, -margin, margin, margin);
}

QGradientStops gradientStops(const std::vector<Color>& colors, const std::vector<double>& positions)
{
    const std::size_t count = std::min(colors.size(), positions.size());
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // NaN compares false with everything, which would break the ordering the sort relies on.
        if (!std::isnan(positions[i]))
            order.push_back(i);
    }
    // Sorts indices rather than values, so each position keeps its own colour; stability keeps
    // equal positions in list order.
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });

    QGradientStops stops;
    stops.reserve(qsizetype(order.size()));
    for (const std::size_t i : order)
        stops.append({ std::clamp(positions[i], 0.0, 1.0), colors[i].toQColor() });
    // Spread runs of equal positions upwards, or downwards where they would pass 1.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Comparing with the already moved neighbour lets a run climb step by step: three stops at
        // 0.5 become 0.5, 0.500001 and 0.500002.
        if (stops[i].first <= stops[i - 1].first)
            stops[i].first = stops[i - 1].first + kStopSeparation;
    }
    // Runs from the last stop down, because each ceiling depends on the final place of the next
    // stop. Two stops at 1 leave the first pass as 1 and 1.000001, and end here as 0.999999 and 1.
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
    // Written as negated comparisons so that a NaN size also counts as too small.
    if (colors.empty() || !(std::trunc(width) >= 1) || !(std::trunc(height) >= 1))
        return colors.empty() ? QColor(Qt::black) : colors.front().toQColor();

    const std::vector<double>& given = gradient.positions;
    std::vector<double> positions;
    // Positions that start and end at the same value span no range, so they are replaced as a
    // whole.
    if (given.size() >= 2 && given.front() != given.back()) {
        positions = given;
    } else {
        // Three colours land at 0, 0.5 and 1; a single colour has no gap to divide and lands at 0.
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
