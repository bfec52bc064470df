/*
 * Builds the three kinds of guide, each starting from a default SnapGuide with a new id and
 * filling in only the fields its kind uses.
 */
#include "models/SnapGuide.h"

#include <cmath>

namespace {
// Rounds to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35. Infinity and NaN pass
// through unchanged.
double labelValue(double measurement)
{
    return std::isfinite(measurement) ? std::round(measurement * 100.0) / 100.0 : measurement;
}
} // namespace

SnapGuide SnapGuide::alignmentGuide(
    bool isHorizontal, double position, double startPoint, double endPoint)
{
    SnapGuide guide;
    guide.isHorizontal = isHorizontal;
    guide.position = position;
    guide.startPoint = startPoint;
    guide.endPoint = endPoint;
    guide.guideType = SnapGuideType::alignment;
    return guide;
}

SnapGuide SnapGuide::equidistantGuide(
    bool isHorizontal, double position, double startPoint, double endPoint, double measurement)
{
    // Shares the line fields with an alignment guide; only the type and the label differ.
    SnapGuide guide = alignmentGuide(isHorizontal, position, startPoint, endPoint);
    guide.guideType = SnapGuideType::equidistant;
    guide.measurement = labelValue(measurement);
    return guide;
}

SnapGuide SnapGuide::spacingGuide(bool isHorizontal, QPointF start, QPointF end, double measurement)
{
    // The line fields position, startPoint and endPoint stay 0, as isDirect makes the two points
    // count instead.
    SnapGuide guide;
    guide.isHorizontal = isHorizontal;
    guide.guideType = SnapGuideType::spacing;
    guide.measurement = labelValue(measurement);
    guide.startPointXY = start;
    guide.endPointXY = end;
    guide.isDirect = true;
    return guide;
}
