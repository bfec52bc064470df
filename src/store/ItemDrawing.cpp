// Pen strokes are thinned by speed, zoom and width; lines and shapes are snapped and
// Shift-constrained.

#include "store/ItemDrawing.h"

#include "models/AnnotationKind.h"
#include "platform/Clock.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/DrawingSnapPositionFinder.h"
#include "store/ItemRemoval.h"
#include "store/SnapPositionFinder.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double snipStrokeThickness = 0.5;
// The on-screen corner radius of a new rectangle.
constexpr double newRectangleScreenRadius = 5;

// The pen's minimum distance between fixed points.
constexpr double penSpeedScale = 1500; // points per second at which the distance is largest
constexpr double penZoomFactorCap = 5;
constexpr double penSpeedExponent = 0.7;
constexpr double penSpeedSlope = 3.2;
constexpr double penBaseDistance = 0.8;
constexpr double penThicknessThreshold = 4;
constexpr double penThicknessFactor = 0.25;

double distanceBetween(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Shift makes a square: the longer side in both directions, each keeping its sign (a
// difference of 0 counts as positive).
QPointF squareCorner(QPointF start, QPointF end)
{
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double side = std::max(std::abs(dx), std::abs(dy));
    return { start.x() + (dx < 0 ? -side : side), start.y() + (dy < 0 ? -side : side) };
}

std::vector<QPointF> boxCorners(QPointF a, QPointF b)
{
    const QRectF box(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    return RectRules::cornerPoints(box);
}

// A click without a drag leaves one point; it becomes a small visible item of the unit's size.
std::vector<QPointF> widenedSinglePoint(AnnotationType type, QPointF point, double unit)
{
    const double x = point.x();
    const double y = point.y();
    switch (type) {
    case AnnotationType::pen:
        return { point, { x + unit, y } };
    case AnnotationType::line:
    case AnnotationType::arrow:
        return { point, { x + 2 * unit, y + unit } };
    case AnnotationType::rectangle:
    case AnnotationType::snip:
        return boxCorners(point, { x + 3 * unit, y + 2 * unit });
    case AnnotationType::circle:
        return boxCorners(point, { x + 3 * unit, y + 3 * unit });
    case AnnotationType::text:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        break;
    }
    return { point };
}

} // namespace

ItemDrawing::ItemDrawing(AnnotationManager& store)
    : store_(store)
    // New lines and shapes snap to the board's items by the store's own rules.
    , snapPositionFinder_(std::make_shared<const DrawingSnapPositionFinder>(store))
{
}

void ItemDrawing::setSnapPositionFinder(std::shared_ptr<const SnapPositionFinder> finder)
{
    snapPositionFinder_ = std::move(finder);
}

void ItemDrawing::createNewAnnotation(QPointF point, double eventTime)
{
    const AnnotationType tool = store_.currentTool();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚡ creating new annotation! current tool: " << rawValue(tool);

    // A new drawing replaces the selection; the item drawn will not be selected either.
    if (!store_.selectedAnnotations().isEmpty()) {
        store_.setSelectedAnnotations({});
        store_.setSelectedAnnotationsBounds(QRectF());
    }

    const AnnotationKindTraits& kind = traitsOf(tool);
    QPointF start = point;
    if (kind.snapsWhileDrawn && snapPositionFinder_) {
        SnapPosition snapped = snapPositionFinder_->findSnapPositionForInitialPoint(point);
        start = snapped.point;
        store_.setActiveSnapGuides(std::move(snapped.guides));
    } else {
        store_.setActiveSnapGuides({});
    }
    gesture_ = {};
    // The press's time, for the speed of the first move.
    notePenPoint(store_.clock().uptime(), eventTime);
    if (kind.isDrawnAsBox)
        gesture_.shapeStartPoint = start;

    Annotation annotation;
    annotation.type = tool;
    annotation.name = nextDefaultName(store_.annotations(), tool);
    annotation.points = kind.isDrawnAsBox ? std::vector<QPointF>(4, start) : std::vector { start };
    annotation.thickness
        = traitsOf(tool).holdsPicture ? snipStrokeThickness : store_.currentStrokeThickness();
    annotation.bounds
        = calculateBounds(tool, annotation.points, annotation.thickness, store_.textMeasurer());
    annotation.obbPoints = RectRules::cornerPoints(annotation.bounds);
    annotation.fillStyle = store_.isFilled() ? store_.currentStyle() : ColorStyle(Color::clear());
    annotation.borderStyle = store_.currentStyle();
    annotation.filled = store_.isFilled();
    // The same radius on screen at any zoom, in whole canvas points.
    annotation.cornerRadius = tool == AnnotationType::rectangle
        ? std::round(newRectangleScreenRadius / usableZoomScale(store_.zoomScale()))
        : 0.0;
    store_.setCurrentAnnotation(std::move(annotation));
}

void ItemDrawing::updateExistingAnnotation(QPointF point, bool shiftHeld, double eventTime)
{
    if (!traitsOf(store_.currentTool()).snapsWhileDrawn)
        store_.setActiveSnapGuides({});
    switch (store_.currentTool()) {
    case AnnotationType::pen:
        handlePenAnnotation(point, shiftHeld, eventTime);
        break;
    case AnnotationType::line:
    case AnnotationType::arrow:
        handleLineAnnotation(point, shiftHeld);
        break;
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
        handleBoxAnnotation(point, shiftHeld);
        break;
    case AnnotationType::eraser:
        ItemRemoval(store_).handleEraserAnnotation(point);
        break;
    case AnnotationType::text:
    case AnnotationType::move:
    case AnnotationType::hand:
        break;
    }
}

double ItemDrawing::calculateAdaptiveMinimumDistance(double speed) const
{
    const double zoom = usableZoomScale(store_.zoomScale());
    const double thickness = store_.currentAnnotation() ? store_.currentAnnotation()->thickness
                                                        : store_.currentStrokeThickness();
    const double zoomFactor = std::min(1 / zoom, penZoomFactorCap);
    const double speedFactor = speed > 0 ? std::min(speed / penSpeedScale, 1.0) : 0.0;
    const double thicknessFactor = thickness > penThicknessThreshold
        ? std::sqrt((thickness - penThicknessThreshold) * penThicknessFactor) + 1
        : 1.0;
    return zoomFactor * (std::pow(speedFactor, penSpeedExponent) * penSpeedSlope + penBaseDistance)
        * thicknessFactor;
}

double ItemDrawing::secondsSinceLastPoint(double now, double eventTime) const
{
    const double since = gesture_.lastPointEventTime;
    if (eventTime > 0 && since > 0 && eventTime >= since)
        return eventTime - since;
    return gesture_.lastPointTimestamp > 0 ? now - gesture_.lastPointTimestamp : 0.0;
}

void ItemDrawing::notePenPoint(double now, double eventTime)
{
    gesture_.lastPointTimestamp = now;
    gesture_.lastPointEventTime = eventTime;
}

void ItemDrawing::handlePenAnnotation(QPointF newPoint, bool shiftHeld, double eventTime)
{
    const double now = store_.clock().uptime();
    if (!store_.currentAnnotation() || store_.currentAnnotation()->points.empty()) {
        store_.updateCurrentAnnotation(
            [newPoint](Annotation& annotation) { annotation.points = { newPoint }; });
        notePenPoint(now, eventTime);
        return;
    }

    DrawingGesture& gesture = gesture_;
    const double elapsed = secondsSinceLastPoint(now, eventTime);
    const double speed = gesture.lastPoint && elapsed > 0
        ? distanceBetween(newPoint, *gesture.lastPoint) / elapsed
        : 0.0;
    const double minimumDistance = calculateAdaptiveMinimumDistance(speed);

    std::vector<QPointF> points = store_.currentAnnotation()->points;
    if (points.size() == 1) {
        // The second point is taken wherever it lies: a stroke needs two to be seen. Far enough
        // from the first (at the speed since the press) it is fixed at once, so that the next
        // move cannot take its place: a quick stroke keeps its first corner.
        const double distance = distanceBetween(newPoint, points.front());
        const double firstSpeed = elapsed > 0 ? distance / elapsed : 0.0;
        points.push_back(newPoint);
        if (distance >= calculateAdaptiveMinimumDistance(firstSpeed))
            points.push_back(newPoint);
        store_.updateCurrentAnnotation(
            [&points](Annotation& annotation) { annotation.points = std::move(points); });
        gesture.lastPoint = newPoint;
        notePenPoint(now, eventTime);
        return;
    }

    // The last point follows the pointer; it is fixed once it lies far enough from the last
    // fixed point, and a new live point follows on.
    const QPointF anchor = points[points.size() - 2];
    if (shiftHeld) {
        if (!gesture.shiftStartPoint)
            gesture.shiftStartPoint = anchor;
        const QPointF constrained = constrainedToAngleStep(*gesture.shiftStartPoint, newPoint);
        points.back() = constrained;
        if (distanceBetween(constrained, anchor) >= minimumDistance)
            points.push_back(constrained);
    } else if (gesture.shiftStartPoint) {
        // Shift was just released: the pointer position is fixed and the stroke goes on freely.
        points.back() = newPoint;
        points.push_back(newPoint);
        gesture.shiftStartPoint.reset();
    } else {
        points.back() = newPoint;
        if (distanceBetween(newPoint, anchor) >= minimumDistance)
            points.push_back(newPoint);
    }

    store_.updateCurrentAnnotation([this, &points](Annotation& annotation) {
        annotation.points = std::move(points);
        annotation.bounds = calculateBounds(annotation, store_.textMeasurer());
        annotation.obbPoints = calculateOBBPoints(annotation);
    });
    gesture.lastPoint = newPoint;
    notePenPoint(now, eventTime);
}

void ItemDrawing::handleLineAnnotation(QPointF newPoint, bool shiftHeld)
{
    if (!store_.currentAnnotation() || store_.currentAnnotation()->points.empty())
        return;
    const QPointF start = store_.currentAnnotation()->points.front();
    QPointF end = newPoint;
    if (snapPositionFinder_) {
        SnapPosition snapped = snapPositionFinder_->findSnapPositionForLine(start, newPoint);
        end = snapped.point;
        store_.setActiveSnapGuides(std::move(snapped.guides));
    } else {
        store_.setActiveSnapGuides({});
    }
    if (shiftHeld)
        end = constrainedToAngleStep(start, end);

    store_.updateCurrentAnnotation([this, start, end](Annotation& annotation) {
        annotation.points = { start, end };
        annotation.rotation
            = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
        annotation.bounds = calculateBounds(annotation, store_.textMeasurer());
        annotation.obbPoints = calculateOBBPoints(annotation);
    });
}

void ItemDrawing::handleBoxAnnotation(QPointF newPoint, bool shiftHeld)
{
    if (!gesture_.shapeStartPoint || !store_.currentAnnotation())
        return;
    const QPointF start = *gesture_.shapeStartPoint;
    QPointF end = newPoint;
    if (snapPositionFinder_) {
        SnapPosition snapped = snapPositionFinder_->findSnapPositionForShape(start, newPoint);
        end = snapped.point;
        store_.setActiveSnapGuides(std::move(snapped.guides));
    } else {
        store_.setActiveSnapGuides({});
    }
    if (shiftHeld)
        end = squareCorner(start, end);

    store_.updateCurrentAnnotation([this, start, end](Annotation& annotation) {
        annotation.points = boxCorners(start, end);
        annotation.bounds = calculateBounds(annotation, store_.textMeasurer());
        annotation.obbPoints = calculateOBBPoints(annotation);
    });
}

void ItemDrawing::endAnnotation()
{
    store_.setActiveSnapGuides({});
    qCDebug(lcAnnotationManager) << "Annotation ended";

    if (!store_.currentAnnotation()) {
        qCDebug(lcAnnotationManager) << "endAnnotation called but no current annotation";
        return;
    }

    Annotation annotation = *store_.currentAnnotation();
    if (annotation.points.size() == 1) {
        const double unit = 1 / std::max(usableZoomScale(store_.zoomScale()), 1.0);
        annotation.points = widenedSinglePoint(annotation.type, annotation.points.front(), unit);
    }
    // A drag of the eraser, move or hand tool draws nothing: there is nothing to commit.
    if (!annotation.points.empty() && traitsOf(annotation.type).leavesItem) {
        annotation.bounds = calculateBounds(annotation, store_.textMeasurer());
        annotation.obbPoints = calculateOBBPoints(annotation);
        const QUuid id = annotation.id;
        store_.appendAnnotation(std::move(annotation));
        store_.registerUndo(id);
    }

    store_.setCurrentAnnotation(std::nullopt); // and with it the drag state
}

void ItemDrawing::moveGesture(QPointF offset)
{
    if (gesture_.shapeStartPoint)
        *gesture_.shapeStartPoint += offset;
}
