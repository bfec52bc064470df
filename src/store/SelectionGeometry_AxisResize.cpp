// The handles of a selected item turned by other than a multiple of 90 degrees, placed on its
// turned box, and resizing such an item along its own axes.

#include "store/SelectionGeometry.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GestureState.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double handleScreenSize = 8;
constexpr double ringInnerScreenRadius = 8;
constexpr double ringOuterScreenRadius = 16;
// A font size for a text whose snapshot has no text properties.
constexpr double fallbackFontSize = 12;

enum class AxisEdge { left, right, top, bottom };

bool isTurnedOffRightAngles(double rotation)
{
    return std::fmod(normalizedDegrees(rotation), 90.0) != 0;
}

bool qualifies(const Annotation& annotation, const QSet<QUuid>& selected)
{
    return !traitsOf(annotation.type).isDrawnFromEndPoints
        && isTurnedOffRightAngles(annotation.rotation) && selected.contains(annotation.id)
        && annotation.obbPoints.size() >= 4;
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double length(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// The vector scaled to length 1; (1, 0) when it is too short to have a direction.
QPointF unit(QPointF vector)
{
    const double size = length(vector);
    return size <= 0.0001 ? QPointF(1, 0) : vector / size;
}

QPointF middle(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

// new / old, or 1 when the old size is 0: an axis without size keeps its scale.
double ratio(double newSize, double oldSize)
{
    const double value = newSize / oldSize;
    return oldSize != 0 && std::isfinite(value) ? value : 1.0;
}

bool isWidthEdge(AxisEdge edge)
{
    return edge == AxisEdge::left || edge == AxisEdge::right;
}

// The size after dragging the edge by t along its axis, and whether that axis turned inside out.
struct NewSize {
    double width = 0;
    double height = 0;
    bool widthFlipped = false;
    bool heightFlipped = false;
};

NewSize newSize(double width, double height, AxisEdge edge, double t, bool proportional)
{
    NewSize size { width, height, false, false };
    if (isWidthEdge(edge)) {
        const double w = edge == AxisEdge::left ? width - t : width + t;
        size.widthFlipped = w < 0;
        size.width = std::abs(w);
        if (proportional)
            size.height = height * ratio(size.width, width);
    } else {
        const double h = edge == AxisEdge::top ? height - t : height + t;
        size.heightFlipped = h < 0;
        size.height = std::abs(h);
        if (proportional)
            size.width = width * ratio(size.height, height);
    }
    return size;
}

// The unit vector along a side of an item's turned box, pointing the way the side runs: the
// stored turn's axis, exact where the corners are rounded, turned round when the side runs
// against it; the side's own direction when the stored turn does not lie along it at all.
QPointF axisOfSide(QPointF side, QPointF turnedAxis)
{
    const double along = dot(side, turnedAxis);
    if (!std::isfinite(along) || std::abs(along) < 0.5 * length(side))
        return unit(side);
    return along < 0 ? -turnedAxis : turnedAxis;
}

// The four corners of the box that keeps the side through fixedCenter, listed as the top-left,
// top-right, bottom-right and bottom-left of the box in its own frame when nothing flipped.
std::array<QPointF, 4> cornerPointsForEdge(QPointF fixedCenter, QPointF halfFixedEdge,
    QPointF direction, double movingEdgeLength, AxisEdge edge)
{
    const QPointF a = fixedCenter - halfFixedEdge;
    const QPointF b = fixedCenter + halfFixedEdge;
    const QPointF aMoved = a + direction * movingEdgeLength;
    const QPointF bMoved = b + direction * movingEdgeLength;
    switch (edge) {
    case AxisEdge::left:
        return { aMoved, a, b, bMoved };
    case AxisEdge::right:
        return { a, aMoved, bMoved, b };
    case AxisEdge::top:
        return { aMoved, bMoved, b, a };
    case AxisEdge::bottom:
        return { a, b, bMoved, aMoved };
    }
    return {};
}

// Where a point of the old box lies in the new one: the same fractions along each of its axes.
QPointF mappedIntoBox(
    QPointF point, const std::vector<QPointF>& oldBox, const std::array<QPointF, 4>& newBox)
{
    const QPointF widthAxis = oldBox[1] - oldBox[0];
    const QPointF heightAxis = oldBox[3] - oldBox[0];
    const QPointF offset = point - oldBox[0];
    const double widthSquared = dot(widthAxis, widthAxis);
    const double heightSquared = dot(heightAxis, heightAxis);
    const double along = widthSquared > 0 ? dot(offset, widthAxis) / widthSquared : 0.0;
    const double across = heightSquared > 0 ? dot(offset, heightAxis) / heightSquared : 0.0;
    return newBox[0] + along * (newBox[1] - newBox[0]) + across * (newBox[3] - newBox[0]);
}

void resizeShapeAlongEdge(Annotation& annotation, const Annotation& original, AxisEdge edge,
    double t, bool proportional, bool scalesProperties, const TextMeasurer& measurer)
{
    if (original.obbPoints.size() < 4 || original.points.empty())
        return;
    // A shape drawn from fewer than four points has no turned corners to move.
    if (traitsOf(original.type).isDrawnAsBox && original.points.size() < 4)
        return;
    const std::vector<QPointF>& box = original.obbPoints;
    const QPointF widthAxis = unit(box[1] - box[0]);
    const QPointF heightAxis = unit(box[3] - box[0]);
    const double oldWidth = length(box[1] - box[0]);
    const double oldHeight = length(box[3] - box[0]);
    const NewSize size = newSize(oldWidth, oldHeight, edge, t, proportional);
    annotation.isFlippedHorizontally = original.isFlippedHorizontally != size.widthFlipped;
    annotation.isFlippedVertically = original.isFlippedVertically != size.heightFlipped;
    const QPointF across = size.widthFlipped ? -widthAxis : widthAxis;
    const QPointF down = size.heightFlipped ? -heightAxis : heightAxis;

    std::array<QPointF, 4> corners;
    switch (edge) {
    case AxisEdge::left:
        corners = cornerPointsForEdge(
            middle(box[1], box[2]), down * size.height / 2, -across, size.width, edge);
        break;
    case AxisEdge::right:
        corners = cornerPointsForEdge(
            middle(box[0], box[3]), down * size.height / 2, across, size.width, edge);
        break;
    case AxisEdge::top:
        corners = cornerPointsForEdge(
            middle(box[2], box[3]), across * size.width / 2, -down, size.height, edge);
        break;
    case AxisEdge::bottom:
        corners = cornerPointsForEdge(
            middle(box[0], box[1]), across * size.width / 2, down, size.height, edge);
        break;
    }

    const bool flipped = size.widthFlipped || size.heightFlipped;
    annotation.rotation
        = normalizedDegrees(normalizedDegrees(original.rotation) + (flipped ? 180.0 : 0.0));
    if (traitsOf(original.type).isDrawnAsBox && original.points.size() == 4) {
        annotation.points.assign(corners.begin(), corners.end());
        // Dragged back across, a plain handle's mirror would otherwise show upside down.
        annotation.rotation = turnAlongFirstSide(annotation, annotation.rotation);
    } else {
        // A stroke keeps its own points; they follow the box.
        annotation.points.clear();
        for (QPointF point : original.points)
            annotation.points.push_back(mappedIntoBox(point, box, corners));
    }
    if (scalesProperties) {
        const double factor = std::max(ratio(size.width, oldWidth), ratio(size.height, oldHeight));
        annotation.thickness = AnnotationLimits::boundedLineWidth(factor * original.thickness);
        annotation.cornerRadius = factor * original.cornerRadius;
    } else {
        annotation.thickness = original.thickness;
        annotation.cornerRadius = original.cornerRadius;
    }
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
}

void resizeTextAlongEdge(Annotation& annotation, const Annotation& original, AxisEdge edge,
    double t, bool proportional, bool scalesProperties, const TextMeasurer& measurer)
{
    if (!annotation.textProperties || original.obbPoints.size() < 4)
        return;
    const QRectF oldBox = original.bounds.normalized();
    const double oldFontSize
        = original.textProperties ? original.textProperties->fontSize : fallbackFontSize;
    const NewSize size = newSize(oldBox.width(), oldBox.height(), edge, t, proportional);
    annotation.isFlippedHorizontally = original.isFlippedHorizontally != size.widthFlipped;
    annotation.isFlippedVertically = original.isFlippedVertically != size.heightFlipped;

    TextProperties properties = *annotation.textProperties;
    properties.width = size.width;
    const bool hasSetHeight = original.textProperties && original.textProperties->height;
    // A drag that changes the height sets it, as on an unturned text; with Control an automatic
    // height stays automatic and follows the scaled text.
    const bool dragChangesHeight = !scalesProperties && size.height != oldBox.height();
    if (hasSetHeight || dragChangesHeight)
        properties.height = size.height;
    properties.fontSize = scalesProperties
        ? AnnotationLimits::boundedTextSize(oldFontSize
            * std::max(ratio(size.width, oldBox.width()), ratio(size.height, oldBox.height())))
        : oldFontSize;
    annotation.textProperties = properties;

    // The middle of the side opposite the handle stays where it is on screen.
    const std::vector<QPointF>& box = original.obbPoints;
    QPointF fixedCenter;
    QPointF direction;
    switch (edge) {
    case AxisEdge::left:
        fixedCenter = middle(box[1], box[2]);
        direction = unit(box[0] - box[1]);
        break;
    case AxisEdge::right:
        fixedCenter = middle(box[0], box[3]);
        direction = unit(box[1] - box[0]);
        break;
    case AxisEdge::top:
        fixedCenter = middle(box[2], box[3]);
        direction = unit(box[0] - box[3]);
        break;
    case AxisEdge::bottom:
        fixedCenter = middle(box[0], box[1]);
        direction = unit(box[3] - box[0]);
        break;
    }
    const bool axisFlipped = isWidthEdge(edge) ? size.widthFlipped : size.heightFlipped;
    if (axisFlipped)
        direction = -direction;
    const QPointF center
        = fixedCenter + direction * (isWidthEdge(edge) ? size.width / 2 : size.height / 2);
    if (!std::isfinite(annotation.rotation))
        annotation.rotation = 0;
    annotation.bounds = QRectF(
        center.x() - size.width / 2, center.y() - size.height / 2, size.width, size.height);
    if (!properties.height) {
        // An automatic height follows the text as it wraps at its new width: the box grows
        // from its top edge (its bottom edge when flipped) in its own turned frame.
        const double measured
            = calculateTextBounds(measurer, QPointF(), properties, false, false).height();
        annotation.bounds = keepTurnedTextInPlace(annotation.bounds, annotation.rotation,
            annotation.isFlippedVertically, QSizeF(size.width, measured));
    }
    annotation.obbPoints = calculateOBBPoints(annotation);
}

// The side of the width axis and of the height axis that a corner handle moves.
std::pair<AxisEdge, AxisEdge> cornerEdges(ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::topLeft:
        return { AxisEdge::left, AxisEdge::top };
    case ResizeHandle::topRight:
        return { AxisEdge::right, AxisEdge::top };
    case ResizeHandle::bottomLeft:
        return { AxisEdge::left, AxisEdge::bottom };
    default:
        return { AxisEdge::right, AxisEdge::bottom };
    }
}

} // namespace

std::optional<ResizeHandleInfo> SelectionGeometry::getAnnotationResizeHandleAtPoint(
    QPointF point) const
{
    if (board_.isPresentationModeEnabled() || !traitsOf(board_.currentTool()).selectsItems)
        return std::nullopt;
    const double reach = handleScreenSize / usableZoomScale(board_.zoomScale()) * 0.5;
    // The selected items in paint order: the lowest one's handle wins.
    std::vector<qsizetype> indices;
    for (const QUuid& id : board_.selectedAnnotations()) {
        if (const std::optional<qsizetype> index = board_.indexOfAnnotation(id))
            indices.push_back(*index);
    }
    std::sort(indices.begin(), indices.end());
    for (qsizetype index : indices) {
        const Annotation& annotation = board_.annotations()[size_t(index)];
        if (!qualifies(annotation, board_.selectedAnnotations()))
            continue;
        const std::vector<QPointF>& box = annotation.obbPoints;
        const std::pair<ResizeHandle, QPointF> handles[] = {
            { ResizeHandle::topLeft, box[0] },
            { ResizeHandle::topRight, box[1] },
            { ResizeHandle::bottomRight, box[2] },
            { ResizeHandle::bottomLeft, box[3] },
            { ResizeHandle::top, middle(box[0], box[1]) },
            { ResizeHandle::right, middle(box[1], box[2]) },
            { ResizeHandle::bottom, middle(box[2], box[3]) },
            { ResizeHandle::left, middle(box[0], box[3]) },
        };
        for (const auto& [handle, position] : handles) {
            if (std::abs(point.x() - position.x()) <= reach
                && std::abs(point.y() - position.y()) <= reach)
                return ResizeHandleInfo { annotation.id, handle };
        }
    }
    return std::nullopt;
}

std::optional<std::pair<QUuid, RotationHandle>>
SelectionGeometry::getAnnotationRotationHandleAtPoint(QPointF point) const
{
    if (board_.isPresentationModeEnabled() || !traitsOf(board_.currentTool()).selectsItems)
        return std::nullopt;
    const double zoom = usableZoomScale(board_.zoomScale());
    const double inner = ringInnerScreenRadius / zoom;
    const double outer = ringOuterScreenRadius / zoom;
    std::vector<qsizetype> indices;
    for (const QUuid& id : board_.selectedAnnotations()) {
        if (const std::optional<qsizetype> index = board_.indexOfAnnotation(id))
            indices.push_back(*index);
    }
    // The topmost item's ring wins.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    for (qsizetype index : indices) {
        const Annotation& annotation = board_.annotations()[size_t(index)];
        if (!qualifies(annotation, board_.selectedAnnotations()))
            continue;
        const std::vector<QPointF>& box = annotation.obbPoints;
        const std::pair<RotationHandle, QPointF> corners[] = {
            { RotationHandle::topLeft, box[0] },
            { RotationHandle::topRight, box[1] },
            { RotationHandle::bottomRight, box[2] },
            { RotationHandle::bottomLeft, box[3] },
        };
        for (const auto& [handle, corner] : corners) {
            const double distance = length(point - corner);
            if (inner < distance && distance <= outer)
                return std::pair { annotation.id, handle };
        }
    }
    return std::nullopt;
}

void SelectionGeometry::startAnnotationResize(
    const ResizeHandleInfo& info, QPointF initialPoint, GestureState& gesture)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Starting resize operation for annotation " << uuidString(info.annotationId)
        << " with handle: " << caseName(info.handle);
    gesture.setCurrentAnnotationResizeHandle(info);
    gesture.setResizeHandleInitialPosition(initialPoint);
    gesture.setIsResizing(true);
    board_.keepOriginalAnnotations();
}

void SelectionGeometry::handleAnnotationResize(QPointF translation, const GestureState& gesture)
{
    if (!gesture.isResizing() || !gesture.currentAnnotationResizeHandle()
        || !gesture.resizeHandleInitialPosition())
        return;
    if (!std::isfinite(translation.x()) || !std::isfinite(translation.y()))
        return;
    const ResizeHandleInfo info = *gesture.currentAnnotationResizeHandle();
    const auto snapshot
        = std::find_if(board_.originalAnnotations().begin(), board_.originalAnnotations().end(),
            [&info](const Annotation& annotation) { return annotation.id == info.annotationId; });
    if (!board_.containsAnnotation(info.annotationId)
        || snapshot == board_.originalAnnotations().end())
        return;
    const Annotation original = *snapshot;
    if (original.obbPoints.size() < 4)
        return;

    // The displacement along the item's own width and height axes, pointing the way its turned
    // corners run rather than the way its stored turn and mirror flags say: the ways of
    // mirroring an item store turns half a turn apart, and the corners are where its handles are.
    const std::vector<QPointF>& box = original.obbPoints;
    const double angle = normalizedDegrees(original.rotation) * std::numbers::pi / 180;
    const QPointF turnedWidthAxis(std::cos(angle), std::sin(angle));
    const QPointF turnedHeightAxis(-std::sin(angle), std::cos(angle));
    const double along = dot(translation, axisOfSide(box[1] - box[0], turnedWidthAxis));
    const double across = dot(translation, axisOfSide(box[3] - box[0], turnedHeightAxis));
    const bool proportional = gesture.isShiftKeyPressed() || gesture.isControlKeyPressed();
    const bool scalesProperties = gesture.isControlKeyPressed();
    const auto resizeAlong
        = [&](Annotation& annotation, const Annotation& from, AxisEdge edge, double t) {
              if (traitsOf(annotation.type).holdsText)
                  resizeTextAlongEdge(annotation, from, edge, t, proportional, scalesProperties,
                      board_.textMeasurer());
              else
                  resizeShapeAlongEdge(annotation, from, edge, t, proportional, scalesProperties,
                      board_.textMeasurer());
          };

    board_.updateAnnotation(info.annotationId, [&](Annotation& annotation) {
        switch (info.handle) {
        case ResizeHandle::left:
            resizeAlong(annotation, original, AxisEdge::left, along);
            break;
        case ResizeHandle::right:
            resizeAlong(annotation, original, AxisEdge::right, along);
            break;
        case ResizeHandle::top:
            resizeAlong(annotation, original, AxisEdge::top, across);
            break;
        case ResizeHandle::bottom:
            resizeAlong(annotation, original, AxisEdge::bottom, across);
            break;
        case ResizeHandle::topLeft:
        case ResizeHandle::topRight:
        case ResizeHandle::bottomLeft:
        case ResizeHandle::bottomRight: {
            // A corner is its width side dragged, then its height side dragged from that result.
            const auto [widthEdge, heightEdge] = cornerEdges(info.handle);
            Annotation afterWidth = annotation;
            resizeAlong(afterWidth, original, widthEdge, along);
            resizeAlong(annotation, afterWidth, heightEdge, across);
            break;
        }
        case ResizeHandle::none:
            break;
        }
    });
    board_.refreshShapes();
    board_.refreshTexts();
}
