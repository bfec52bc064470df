// Resizing the selection by the handles of its box: which handle lies under the pointer, the
// scaling of every selected item from the snapshot taken when the drag began, the dragged end
// of a lone line or arrow, and the one undo step that ends the drag.

#include "store/SelectionGeometry.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GestureState.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Handles are squares this many screen points wide.
constexpr double handleScreenSize = 8;

// Factors for the two axes: 1 leaves an axis as it is, and a negative one mirrors it about the
// fixed edge.
struct ScaleFactors {
    double x = 1;
    double y = 1;
};

// These four tests let the scaling code treat the axes apart: a corner handle takes a branch on
// both axes, a side handle on one.
bool movesLeft(ResizeHandle handle)
{
    return movedEdges(handle).minX;
}
bool movesRight(ResizeHandle handle)
{
    return movedEdges(handle).maxX;
}
bool movesTop(ResizeHandle handle)
{
    return movedEdges(handle).minY;
}
bool movesBottom(ResizeHandle handle)
{
    return movedEdges(handle).maxY;
}

bool isCorner(ResizeHandle handle)
{
    return handle == ResizeHandle::topLeft || handle == ResizeHandle::topRight
        || handle == ResizeHandle::bottomLeft || handle == ResizeHandle::bottomRight;
}

bool isFinitePoint(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The result points into the given vector and is valid only while that vector is unchanged; null
// when the id is not there.
const Annotation* findById(const std::vector<Annotation>& annotations, const QUuid& id)
{
    const auto found = std::find_if(annotations.begin(), annotations.end(),
        [&id](const Annotation& annotation) { return annotation.id == id; });
    return found == annotations.end() ? nullptr : &*found;
}

// A factor whose size is not 0 keeps the sign it was given; 0 counts as positive.
double withSignOf(double size, double factor)
{
    return factor < 0 ? -size : size;
}

// The box around the snapshot's selected items: a text's stored box, every point of the
// others (thickness not included); the zero rectangle when they give nothing.
QRectF originalUnionBounds(const std::vector<Annotation>& snapshot, const QSet<QUuid>& selected)
{
    // Marks whether a first point has set the edges. Without it the starting zeros would pull the
    // origin into the box: a lone point at (50, 50) would give a box from (0, 0).
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto take = [&](QPointF point) {
        if (!any) {
            minX = maxX = point.x();
            minY = maxY = point.y();
            any = true;
            return;
        }
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    };
    for (const Annotation& annotation : snapshot) {
        if (!selected.contains(annotation.id))
            continue;
        if (traitsOf(annotation.type).holdsText) {
            // A text's points hold its anchor, not its extent, so two opposite corners of its box
            // stand for it.
            const QRectF box = annotation.bounds.normalized();
            take(box.topLeft());
            take(box.bottomRight());
        } else {
            for (QPointF point : annotation.points)
                take(point);
        }
    }
    return any ? QRectF(QPointF(minX, minY), QPointF(maxX, maxY)) : QRectF();
}

// How much the box scales along each axis for a handle dragged by the translation. A box of
// zero size along an axis has no factor there: that axis stays unscaled.
ScaleFactors scaleFactors(
    const QRectF& unionBounds, QPointF translation, ResizeHandle handle, bool proportional)
{
    // For a box 100 wide, dragging the right edge by 20 gives 1.2, and dragging the left edge by
    // 20 gives 0.8, since that edge moves inwards. The right edge dragged by -150 passes the left
    // one and gives -0.5.
    const double width = unionBounds.width();
    const double height = unionBounds.height();
    ScaleFactors factors;
    if (movesLeft(handle))
        factors.x = (width - translation.x()) / width;
    else if (movesRight(handle))
        factors.x = (width + translation.x()) / width;
    if (movesTop(handle))
        factors.y = (height - translation.y()) / height;
    else if (movesBottom(handle))
        factors.y = (height + translation.y()) / height;
    // Dividing by a zero width gives infinity or NaN. This must be settled before the proportional
    // part, where an infinite factor would win the comparison and spread to the other axis.
    if (!std::isfinite(factors.x))
        factors.x = 1;
    if (!std::isfinite(factors.y))
        factors.y = 1;

    if (!proportional)
        return factors;
    if (isCorner(handle)) {
        // The axis that changed more sets the size for both, and each keeps its own direction: 1.2
        // and -1.5 become 1.5 and -1.5.
        const double size = std::max(std::abs(factors.x), std::abs(factors.y));
        factors = { withSignOf(size, factors.x), withSignOf(size, factors.y) };
    } else if (handle == ResizeHandle::left || handle == ResizeHandle::right) {
        // The other axis takes the size without the sign, so dragging a side past its opposite
        // mirrors only the dragged axis.
        factors.y = std::abs(factors.x);
    } else if (handle == ResizeHandle::top || handle == ResizeHandle::bottom) {
        factors.x = std::abs(factors.y);
    }
    return factors;
}

// Where a point of the snapshot goes: the edge opposite the handle stays, and with proportions
// a side handle scales the other axis about the centre of the box.
QPointF scaledPoint(
    QPointF point, const QRectF& box, ScaleFactors factors, ResizeHandle handle, bool proportional)
{
    // Each coordinate is scaled by its distance from the fixed edge. With a box from 10 to 110 and
    // the right handle at factor 1.5, x = 60 becomes 10 + 1.5 * 50 = 85. With the left handle at
    // 0.8, x = 10 becomes 110 - 0.8 * 100 = 30. An axis that no branch takes keeps its coordinate.
    double x = point.x();
    double y = point.y();
    const bool topOrBottom = handle == ResizeHandle::top || handle == ResizeHandle::bottom;
    const bool leftOrRight = handle == ResizeHandle::left || handle == ResizeHandle::right;
    if (movesLeft(handle))
        x = box.right() + factors.x * (x - box.right());
    else if (movesRight(handle))
        x = box.left() + factors.x * (x - box.left());
    else if (topOrBottom && proportional)
        x = box.center().x() + factors.x * (x - box.center().x());
    if (movesTop(handle))
        y = box.bottom() + factors.y * (y - box.bottom());
    else if (movesBottom(handle))
        y = box.top() + factors.y * (y - box.top());
    else if (leftOrRight && proportional)
        y = box.center().y() + factors.y * (y - box.center().y());
    return { x, y };
}

// A negative factor mirrors that axis: its flag becomes the opposite of the snapshot's.
void applyFlipFlags(Annotation& annotation, const Annotation& original, ScaleFactors factors)
{
    // Worked out from the snapshot, because toggling the present flag would flip it back and forth
    // at each step of a mirrored drag. A factor of exactly 0 has no direction, so the flag stays
    // as it is.
    if (factors.x != 0)
        annotation.isFlippedHorizontally
            = factors.x < 0 ? !original.isFlippedHorizontally : original.isFlippedHorizontally;
    if (factors.y != 0)
        annotation.isFlippedVertically
            = factors.y < 0 ? !original.isFlippedVertically : original.isFlippedVertically;
}

std::optional<double> scaledRadius(const std::optional<double>& radius, double factor)
{
    return radius ? std::optional(*radius * factor) : std::nullopt;
}

// Rebuilds the item from its snapshot at each step instead of from its present shape. Factors
// therefore never compound, and dragging back to the start gives the old points again.
void resizeNonText(Annotation& annotation, const Annotation& original, const QRectF& box,
    ScaleFactors factors, ResizeHandle handle, bool proportional, bool scalesProperties,
    const TextMeasurer& measurer)
{
    annotation.points.clear();
    annotation.points.edit().reserve(original.points.size());
    for (QPointF point : original.points)
        annotation.points.push_back(scaledPoint(point, box, factors, handle, proportional));
    // Recomputed after the points are replaced, since the earlier box describes the old shape.
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
    applyFlipFlags(annotation, original, factors);

    if (scalesProperties) {
        const double factor = std::abs(factors.x);
        annotation.thickness = AnnotationLimits::boundedLineWidth(original.thickness * factor);
        annotation.cornerRadius = original.cornerRadius * factor;
        // A radius the snapshot lacks keeps the present value.
        if (original.topLeftRadius)
            annotation.topLeftRadius = scaledRadius(original.topLeftRadius, factor);
        if (original.topRightRadius)
            annotation.topRightRadius = scaledRadius(original.topRightRadius, factor);
        if (original.bottomLeftRadius)
            annotation.bottomLeftRadius = scaledRadius(original.bottomLeftRadius, factor);
        if (original.bottomRightRadius)
            annotation.bottomRightRadius = scaledRadius(original.bottomRightRadius, factor);
    } else {
        // Releasing Control during the drag brings the snapshot's values back.
        annotation.thickness = original.thickness;
        annotation.cornerRadius = original.cornerRadius;
        annotation.topLeftRadius = original.topLeftRadius;
        annotation.topRightRadius = original.topRightRadius;
        annotation.bottomLeftRadius = original.bottomLeftRadius;
        annotation.bottomRightRadius = original.bottomRightRadius;
    }
}

// A text's box resized along x only; its y and height stay. A top or bottom handle with
// proportions scales it about the middle of the box, as it does the other items' points.
QRectF horizontallyScaledBox(
    const QRectF& original, const QRectF& box, double factorX, ResizeHandle handle)
{
    // The box is first placed with the size of the factor alone and mirrored at the end, so its
    // width never becomes negative.
    const double size = std::abs(factorX);
    double x = original.x();
    double width = original.width();
    double anchor = 0;
    if (movesRight(handle)) {
        // The gap to the fixed left edge scales with the width. With that edge at 0, a text at 20
        // that is 40 wide goes to 30 with width 60 at factor 1.5.
        x = box.left() + size * (original.left() - box.left());
        width = size * original.width();
        anchor = box.left();
    } else if (movesLeft(handle)) {
        width = size * original.width();
        // Here the gap to the fixed right edge scales. With that edge at 100, a text from 40 to 80
        // at factor 1.5 is 60 wide and ends at 70, so x is 10.
        x = box.right() - size * (box.right() - original.right()) - width;
        anchor = box.right();
    } else if (factorX != 1) {
        // Reached by the top and bottom handles when proportions give them a horizontal factor.
        // That factor is never negative, so there is nothing to mirror and no fixed edge is
        // needed.
        const double middle = box.center().x();
        return { middle + size * (original.left() - middle), original.y(), size * original.width(),
            original.height() };
    } else {
        return original;
    }
    // With the fixed edge at 0 and factor -0.5, a text at 20 that is 40 wide is first placed from
    // 10 to 30, then mirrored to lie from -30 to -10.
    if (factorX < 0)
        x = 2 * anchor - x - width; // mirrored about the fixed edge
    return { x, original.y(), width, original.height() };
}

// The text properties a resize step gives: a set width from the new box, a set height when the
// drag changed the height, and with Control the snapshot's font size, width and height scaled.
TextProperties resizedTextProperties(const TextProperties& present, const TextProperties& original,
    const QRectF& resized, ScaleFactors factors, bool scalesProperties)
{
    // Starts from the present properties, so those a resize does not concern keep their values.
    TextProperties properties = present;
    properties.width = resized.width();
    // A drag that changes only the width leaves the height setting alone, so an automatic height
    // goes on following the wrapped text.
    if (factors.y != 1)
        properties.height = resized.height();
    if (scalesProperties) {
        const double size = std::max(std::abs(factors.x), std::abs(factors.y));
        properties.fontSize = AnnotationLimits::boundedTextSize(original.fontSize * size);
        // Replaces the width set above. A width the snapshot left automatic becomes automatic
        // again, and resizeText then measures it at the new font size.
        properties.width
            = original.width ? std::optional(*original.width * std::abs(factors.x)) : std::nullopt;
        properties.height = original.height ? std::optional(*original.height * std::abs(factors.y))
                                            : std::nullopt;
    } else {
        // Letting go of Control during the drag brings the snapshot's font size back.
        properties.fontSize = original.fontSize;
    }
    return properties;
}

// Works out the new box first, then the properties that follow from it, then measures whatever
// size is still automatic, and stores everything at the end. The later parts rely on that order.
// As with the other items, the scaling starts from the snapshot.
void resizeText(Annotation& annotation, const Annotation& original, const QRectF& box,
    ScaleFactors factors, ResizeHandle handle, bool scalesProperties, const TextMeasurer& measurer)
{
    if (!annotation.textProperties)
        return;
    const QRectF originalBox = original.bounds.normalized();
    QRectF resized = horizontallyScaledBox(originalBox, box, factors.x, handle);
    // A vertically flipped text with an automatic height is held by its bottom edge, so its own
    // bottom stays put instead of being scaled with the box. This reads the present height
    // setting, before this step changes it.
    const bool bottomAnchored
        = annotation.isFlippedVertically && !annotation.textProperties->height.has_value();
    if (factors.y != 1) {
        const double height = std::abs(factors.y) * originalBox.height();
        if (movesTop(handle)) {
            // The gap to the fixed bottom edge of the box scales like the height. With that edge
            // at 100, a text ending at 80 ends at 90 at factor 0.5.
            const double bottom = bottomAnchored
                ? originalBox.bottom()
                : box.bottom() - std::abs(factors.y) * (box.bottom() - originalBox.bottom());
            double y = bottom - height;
            // Mirrors the text about the fixed bottom edge. At factor -0.5, a text 40 high ending
            // at 80 is first placed from 70 to 90, then mirrored about 100 to lie from 110 to 130.
            if (factors.y < 0)
                y = 2 * box.bottom() - y - height;
            resized.setRect(resized.x(), y, resized.width(), height);
        } else if (movesBottom(handle)) {
            // The same rule turned round: the top edge of the box is fixed, and the gap below it
            // scales.
            double y = bottomAnchored
                ? originalBox.bottom() - height
                : box.top() + std::abs(factors.y) * (originalBox.top() - box.top());
            if (factors.y < 0)
                y = 2 * box.top() - y - height;
            resized.setRect(resized.x(), y, resized.width(), height);
        }
    }

    const TextProperties properties = resizedTextProperties(*annotation.textProperties,
        original.textProperties.value_or(defaultTextProperties()), resized, factors,
        scalesProperties);
    // An automatic size follows the text as it lays out at its new width and font size.
    const QSizeF measured = properties.width && properties.height
        ? resized.size()
        : calculateTextBounds(measurer, QPointF(), properties, false, false).size();
    // Happens only with Control on a text whose width was automatic in the snapshot, since the
    // other steps set a width.
    if (!properties.width) {
        const double right = resized.right();
        resized.setWidth(measured.width());
        // setWidth moves the right edge, which is the one to hold when the left handle is dragged
        // without mirroring, or the right handle with it. In the other cases the left edge stays.
        if (movesLeft(handle) != (factors.x < 0))
            resized.moveRight(right);
    }
    if (!properties.height) {
        // Read before setHeight, which keeps the top and moves the bottom. A flipped text grows
        // upwards from this edge.
        const double bottom = resized.bottom();
        resized.setHeight(measured.height());
        if (annotation.isFlippedVertically)
            resized.moveBottom(bottom);
    }

    annotation.bounds = resized;
    annotation.obbPoints = calculateOBBPoints(annotation);
    annotation.points = { textBoxAnchor(resized, properties.alignment,
        annotation.isFlippedHorizontally, annotation.isFlippedVertically) };
    annotation.textProperties = properties;
    applyFlipFlags(annotation, original, factors);
}

} // namespace

// Answers in board coordinates which handle the pointer is on; none in presentation mode, without
// a selection, or with a tool that does not select items.
ResizeHandle SelectionGeometry::getResizeHandleAtPoint(QPointF point) const
{
    if (board_.isPresentationModeEnabled() || board_.selectedAnnotations().isEmpty()
        || !traitsOf(board_.currentTool()).selectsItems)
        return ResizeHandle::none;
    // Half a handle's width on either side, kept constant on screen: at zoom 2 the 8 screen points
    // are 4 board units, so the reach is 2.
    const double reach = handleScreenSize / usableZoomScale(board_.zoomScale()) * 0.5;
    auto near = [reach](double a, double b) { return std::abs(a - b) <= reach; };
    auto nearPoint = [&near, point](QPointF target) {
        return near(point.x(), target.x()) && near(point.y(), target.y());
    };

    // A lone line or arrow has handles at its two ends and none on its box. The first point
    // answers as topLeft and the second as bottomRight, wherever they lie, and handleResize turns
    // these names back into the same ends.
    if (board_.selectedAnnotations().size() == 1) {
        const std::optional<Annotation> single
            = board_.getAnnotationById(*board_.selectedAnnotations().begin());
        if (single && traitsOf(single->type).isDrawnFromEndPoints) {
            if (!single->points.empty() && nearPoint(single->points[0]))
                return ResizeHandle::topLeft;
            if (single->points.size() > 1 && nearPoint(single->points[1]))
                return ResizeHandle::bottomRight;
            return ResizeHandle::none;
        }
    }

    const QRectF box = board_.selectedAnnotationsBounds().normalized();
    // Corners are tested before sides, because a point near a corner also lies near the two sides
    // that meet there.
    if (nearPoint(box.topLeft()))
        return ResizeHandle::topLeft;
    if (nearPoint(box.topRight()))
        return ResizeHandle::topRight;
    if (nearPoint(box.bottomLeft()))
        return ResizeHandle::bottomLeft;
    if (nearPoint(box.bottomRight()))
        return ResizeHandle::bottomRight;
    // A side can be grabbed along its whole length, not just at its middle.
    const bool withinY = box.top() <= point.y() && point.y() <= box.bottom();
    const bool withinX = box.left() <= point.x() && point.x() <= box.right();
    if (near(point.x(), box.left()) && withinY)
        return ResizeHandle::left;
    if (near(point.x(), box.right()) && withinY)
        return ResizeHandle::right;
    if (near(point.y(), box.top()) && withinX)
        return ResizeHandle::top;
    if (near(point.y(), box.bottom()) && withinX)
        return ResizeHandle::bottom;
    return ResizeHandle::none;
}

// The gesture must already carry the handle; without one nothing starts. The point is not used.
void SelectionGeometry::startResizing(QPointF /*point*/, GestureState& gesture)
{
    qCDebug(lcAnnotationManager).noquote()
        << "Starting resize operation with handle:" << caseName(gesture.currentResizeHandle());
    if (gesture.currentResizeHandle() == ResizeHandle::none)
        return;
    board_.setActiveSnapGuides({});
    gesture.setIsResizing(true);
    initialResizeRect_ = board_.selectedAnnotationsBounds();
    // The state that each later step scales from, and the before state of the undo step.
    board_.keepOriginalAnnotations();
}

// The translation is the whole distance since the drag began, not the last pointer movement,
// because it is applied to the snapshot each time.
void SelectionGeometry::handleResize(QPointF translation, const GestureState& gesture)
{
    if (!gesture.isResizing() || board_.selectedAnnotations().isEmpty()) {
        qCDebug(lcAnnotationManager) << "Not resizing or no selected annotations";
        return;
    }
    if (!isFinitePoint(translation))
        return;
    // Makes up for a missing snapshot, so that the scaling below has something to start from.
    if (board_.originalAnnotations().empty())
        board_.keepOriginalAnnotations();
    const bool useSnapping = board_.areSnapGuidesEnabled() && !gesture.isCommandKeyPressed();
    SnapPosition snapped = useSnapping
        ? findSnapPositionForResize(gesture.currentResizeHandle(), translation, gesture)
        : SnapPosition { translation, {} };
    const QPointF moved = snapped.point;
    // Also set when the list is empty, so pressing Command during the drag removes the guides of
    // the step before.
    board_.setActiveSnapGuides(std::move(snapped.guides));

    const std::optional<Annotation> single = board_.selectedAnnotations().size() == 1
        ? board_.getAnnotationById(*board_.selectedAnnotations().begin())
        : std::nullopt;
    const Annotation* singleOriginal
        = single ? findById(board_.originalAnnotations(), single->id) : nullptr;
    if (single && traitsOf(single->type).isDrawnFromEndPoints && singleOriginal) {
        // The dragged end point of a lone line or arrow; the other end stays.
        const Annotation original = *singleOriginal;
        // The index of the point to move. A lone line has handles at its ends only, so another
        // handle gives -1 and changes nothing.
        const int moving = gesture.currentResizeHandle() == ResizeHandle::topLeft ? 0
            : gesture.currentResizeHandle() == ResizeHandle::bottomRight          ? 1
                                                                                  : -1;
        if (moving >= 0 && original.points.size() >= 2 && single->points.size() >= 2) {
            board_.updateAnnotation(single->id, [&](Annotation& annotation) {
                // With two points, 1 - moving is the other end. It is read from the stored item,
                // and this step does not write it.
                const QPointF fixed = annotation.points[size_t(1 - moving)];
                QPointF end = original.points[size_t(moving)] + moved;
                if (gesture.isShiftKeyPressed())
                    end = constrainedToAngleStep(fixed, end);
                annotation.points.edit()[size_t(moving)] = end;
                // Taken from the first point to the second whichever end is dragged, so the angle
                // keeps its meaning. With y growing downwards, a line going straight down has a
                // rotation of 90 degrees.
                const QPointF delta = annotation.points[1] - annotation.points[0];
                annotation.rotation = std::atan2(delta.y(), delta.x()) * 180 / std::numbers::pi;
                if (gesture.isControlKeyPressed()) {
                    const QPointF before = original.points[1] - original.points[0];
                    const double oldLength = std::hypot(before.x(), before.y());
                    // The width follows the length: a line drawn out from 50 to 75 has the ratio
                    // 1.5, so a width of 4 is asked to become 6.
                    const double ratio = std::hypot(delta.x(), delta.y()) / oldLength;
                    // A line of no length has no ratio: its width stays.
                    annotation.thickness = oldLength > 0 && std::isfinite(ratio)
                        ? AnnotationLimits::boundedLineWidth(original.thickness * ratio)
                        : original.thickness;
                }
                annotation.bounds = calculateBounds(annotation, board_.textMeasurer());
                annotation.obbPoints = calculateOBBPoints(annotation);
            });
        }
    } else if (gesture.currentResizeHandle() != ResizeHandle::none) {
        // Taken from the snapshot, so the fixed edges and the factors refer to the same box during
        // the whole drag.
        const QRectF box
            = originalUnionBounds(board_.originalAnnotations(), board_.selectedAnnotations());
        // Control scales widths, radii and font sizes as well, and so implies proportions; Shift
        // asks for proportions alone.
        const bool proportional = gesture.isShiftKeyPressed() || gesture.isControlKeyPressed();
        const ScaleFactors factors
            = scaleFactors(box, moved, gesture.currentResizeHandle(), proportional);
        const SelectionGeometryBoard::Batch batch(board_);
        for (const QUuid& id : board_.selectedAnnotations()) {
            // An item without a snapshot has no starting shape to scale from and is left as it is.
            const Annotation* original = findById(board_.originalAnnotations(), id);
            if (!original)
                continue;
            board_.updateAnnotation(id, [&](Annotation& annotation) {
                if (traitsOf(original->type).holdsText)
                    resizeText(annotation, *original, box, factors, gesture.currentResizeHandle(),
                        gesture.isControlKeyPressed(), board_.textMeasurer());
                else
                    resizeNonText(annotation, *original, box, factors,
                        gesture.currentResizeHandle(), proportional, gesture.isControlKeyPressed(),
                        board_.textMeasurer());
            });
        }
    }
    board_.refreshShapes();
    board_.refreshTexts();
}

void SelectionGeometry::endResizing(GestureState& gesture)
{
    // Guards against an end without a running resize, which must not register an undo step. The
    // refresh and the clearing of the guides below happen either way.
    if (gesture.isResizing()) {
        {
            // In a scope of its own, so that the batch closes before the items are read for the
            // undo step.
            const SelectionGeometryBoard::Batch batch(board_);
            for (const QUuid& id : board_.selectedAnnotations()) {
                const std::optional<Annotation> annotation = board_.getAnnotationById(id);
                if (annotation && traitsOf(annotation->type).holdsText)
                    board_.updateAnnotation(
                        id, [](Annotation& text) { normalizeTextAnchorPoint(text); });
            }
        }
        // Collected after the anchors are normalized, so that redoing the step brings back the
        // final anchors.
        std::vector<Annotation> modified;
        for (const Annotation& annotation : board_.annotations()) {
            if (board_.selectedAnnotations().contains(annotation.id))
                modified.push_back(annotation);
        }
        board_.registerUndoForGroupChanges(
            board_.originalAnnotations(), modified, QStringLiteral("resize"));
        // The state is reset only after the registration, which still reads the snapshot. Clearing
        // it makes the next resize start from a new one.
        gesture.setIsResizing(false);
        initialResizeRect_.reset();
        gesture.setCurrentResizeHandle(ResizeHandle::none);
        board_.clearOriginalAnnotations();
    }
    board_.refreshShapes();
    board_.refreshTexts();
    board_.setActiveSnapGuides({});
}
