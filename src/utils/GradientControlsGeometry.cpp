/*
 * Works out where the handles of a border gradient go, from the item's turned box and the zoom.
 * gradientControlsShown decides whether there is anything to show; gradientControlsGeometry then
 * fills in the sizes, the axis, the stops and the preview, in that order. placementAt reads the
 * axis and the sizes from the same object, so they must be set before it is called.
 */
#include "utils/GradientControlsGeometry.h"

#include "models/AnnotationKind.h"
#include "utils/GradientHelper.h"

#include <algorithm>
#include <cmath>

GradientControlSizes GradientControlSizes::at(double zoomScale)
{
    // At zoom 2 the sizes are 4, 10, 7.5 and 0.5; at zoom 10 all four sit on their floors.
    const double z = zoomScale;
    return { std::max(8 / z, 2.0), std::max(20 / z, 4.0), std::max(15 / z, 3.0),
        std::max(1 / z, 0.2) };
}

GradientStopPlacement GradientControlsGeometry::placementAt(double position, int index) const
{
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    const QPointF onLine = start + axis * position;
    // The axis turned by a quarter: an axis running right puts the handles below it on screen.
    const QPointF normal = length > 0 ? QPointF(-axis.y(), axis.x()) / length : QPointF();
    return { onLine, onLine + normal * sizes.stopDistance, position, index };
}

bool gradientControlsShown(
    const Annotation& annotation, const QSet<QUuid>& selectedAnnotationIds, bool isEditingText)
{
    const bool hasOutline = annotation.thickness != 0 || traitsOf(annotation.type).holdsText
        || (annotation.filled && !traitsOf(annotation.type).holdsPicture);
    return selectedAnnotationIds.size() == 1 && !isEditingText && hasOutline
        && selectedAnnotationIds.contains(annotation.id) && annotation.borderStyle.isGradient();
}

GradientControlsGeometry gradientControlsGeometry(
    const Annotation& annotation, double zoomScale, std::optional<double> previewPosition)
{
    GradientControlsGeometry geometry;
    geometry.sizes = GradientControlSizes::at(zoomScale);
    // A solid border gets the sizes only; the axis stays at the origin.
    if (!annotation.borderStyle.isGradient())
        return geometry;
    const Gradient& gradient = annotation.borderStyle.gradientValue();
    geometry.start = mapUnitPointToOBB(gradient.startPoint, annotation.obbPoints);
    geometry.end = mapUnitPointToOBB(gradient.endPoint, annotation.obbPoints);
    const QPointF axis = geometry.end - geometry.start;
    geometry.turn = std::atan2(axis.y(), axis.x()) * 180 / M_PI + 90;
    const std::size_t count = std::min(gradient.colors.size(), gradient.positions.size());
    for (std::size_t i = 0; i < count; ++i)
        geometry.stops.push_back(geometry.placementAt(gradient.positions[i], int(i)));
    // The index -1 tells the preview apart from a stored stop.
    if (previewPosition)
        geometry.preview = geometry.placementAt(*previewPosition, -1);
    return geometry;
}
