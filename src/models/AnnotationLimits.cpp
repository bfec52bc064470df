#include "models/AnnotationLimits.h"

#include "models/Annotation.h"

#include <algorithm>
#include <cmath>

namespace AnnotationLimits {

namespace {

double bounded(double value, double minimum, double maximum)
{
    return std::isnan(value) ? minimum : std::clamp(value, minimum, maximum);
}

bool isWithinRange(const std::optional<double>& value)
{
    return !value || isWithinCoordinateRange(*value);
}

bool isWithinRange(const std::vector<QPointF>& points)
{
    // Every coordinate tested without a branch, so that the loop over a stroke's many points
    // runs in vector registers; NaN fails the comparison as it should.
    bool within = true;
    for (const QPointF& point : points) {
        within &= std::fabs(point.x()) <= maximumCoordinate;
        within &= std::fabs(point.y()) <= maximumCoordinate;
    }
    return within;
}

} // namespace

double boundedLineWidth(double width)
{
    return bounded(width, minimumLineWidth, maximumLineWidth);
}

double boundedTextSize(double size)
{
    return bounded(size, minimumTextSize, maximumTextSize);
}

double rotationWithinOneTurn(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // Stored 360, -90 and the like mean what they say (360 is unturned, -360 turned); only
    // what lies beyond a turn is brought back. fmod is exact, so nothing is lost but the turns.
    if (std::fabs(degrees) <= 360)
        return degrees;
    const double reduced = std::fmod(degrees, 360.0);
    return reduced < 0 ? reduced + 360 : reduced;
}

double rotationInFirstTurn(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0)
        reduced += 360;
    // A tiny negative remainder plus a turn rounds up to a whole turn.
    return reduced >= 360 ? 0 : reduced + 0.0; // + 0.0 turns -0 into 0
}

bool isWithinCoordinateRange(double value)
{
    return std::fabs(value) <= maximumCoordinate;
}

bool hasCoordinatesWithinRange(const Annotation& item)
{
    const QRectF& box = item.bounds;
    const std::optional<TextProperties>& text = item.textProperties;
    return isWithinRange(item.points) && isWithinCoordinateRange(box.x())
        && isWithinCoordinateRange(box.y()) && isWithinCoordinateRange(box.width())
        && isWithinCoordinateRange(box.height()) && isWithinRange(item.obbPoints)
        && (!text
            || (isWithinRange(text->width) && isWithinRange(text->height)
                && isWithinRange(text->lineHeight)))
        && isWithinCoordinateRange(item.cornerRadius) && isWithinRange(item.topLeftRadius)
        && isWithinRange(item.topRightRadius) && isWithinRange(item.bottomLeftRadius)
        && isWithinRange(item.bottomRightRadius);
}

} // namespace AnnotationLimits
