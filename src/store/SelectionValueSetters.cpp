// Each setter runs through the store's edit pipeline; previews of one value gather into a run
// that its commit undoes as one step.

#include "store/SelectionValueSetters.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InteractionState.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The one axis a resize changes. The helpers below share their code for width and height and
// differ just in the edge or coordinate they touch.
enum class Dimension { width, height };

// Values come from fields and commands; one that is not a number would end up in the stored
// board, which could then no longer be written.
bool isUsableValue(double value, const char* operation)
{
    // Tested before the setters apply their limits, because those would let a NaN through: each
    // comparison with it is false, so std::clamp and std::max hand it back unchanged.
    if (std::isfinite(value))
        return true;
    qCWarning(lcAnnotationManager).noquote()
        << "Ignoring a value that is not a finite number in" << operation;
    return false;
}

// The edits read textProperties without another check once this holds, so both the kind and the
// presence of the properties are tested here.
bool isTextWithProperties(const Annotation& annotation)
{
    return traitsOf(annotation.type).holdsText && annotation.textProperties.has_value();
}

// The box with its width (height) set: the left edge stays for a width, the bottom edge for a
// height.
QRectF resizedBox(const QRectF& box, Dimension dimension, double value)
{
    // A box at (10, 20) of 100 × 50 given the width 30 becomes (10, 20) with 30 × 50.
    if (dimension == Dimension::width)
        return { box.left(), box.top(), value, box.height() };
    // y grows downwards, so the new top is counted up from the bottom edge: top 20 and height 50
    // put the bottom at 70, and a height of 30 moves the top to 40.
    return { box.left(), box.bottom() - value, box.width(), value };
}

// Stretches the points of a stroke from the fixed edge of its box; a box without extent in
// that direction leaves them where they are.
void stretchPoints(
    std::vector<QPointF>& points, const QRectF& box, Dimension dimension, double value)
{
    if (dimension == Dimension::width) {
        // Keeps the division below from dividing by zero, as for a straight vertical stroke.
        // Written as a negation so that a NaN extent is turned away too.
        if (!(box.width() > 0))
            return;
        // With the left edge at 10, a width of 40 and a value of 80 the factor is 2, and a point
        // at x = 30 moves to 10 + 2 × 20 = 50.
        const double factor = value / box.width();
        for (QPointF& point : points)
            point.setX(box.left() + factor * (point.x() - box.left()));
        return;
    }
    if (!(box.height() > 0))
        return;
    // Measured upwards from the bottom: with the bottom at 70, a height of 50 and a value of 100
    // the factor is 2, and a point at y = 45 moves to 70 - 2 × 25 = 20.
    const double factor = value / box.height();
    for (QPointF& point : points)
        point.setY(box.bottom() - factor * (box.bottom() - point.y()));
}

// The value is stored as the text's own extent, then the text is measured again and its box placed
// about the anchor. The bounds therefore come from the measurement, not straight from the value.
void resizeText(
    Annotation& annotation, Dimension dimension, double value, const TextMeasurer& measurer)
{
    if (!annotation.textProperties)
        return;
    // The other extent and the font size stay as they are.
    if (dimension == Dimension::width)
        annotation.textProperties->width = value;
    else
        annotation.textProperties->height = value;
    // The anchor point stays where it is on screen, also for a turned text.
    const QPointF anchor = annotation.points.empty() ? QPointF() : annotation.points.front();
    // Just the size is taken from the measured box; its position is worked out below, where the
    // alignment, the flips and the rotation count as well.
    const QSizeF size = calculateTextBounds(measurer, anchor, *annotation.textProperties,
        annotation.isFlippedHorizontally, annotation.isFlippedVertically)
                            .size();
    annotation.bounds
        = roundedToHundredths(placeTurnedTextBox(anchor, size, annotation.textProperties->alignment,
            annotation.isFlippedHorizontally, annotation.isFlippedVertically, annotation.rotation));
    // Called once the new bounds are in the annotation, which is all this function is given to
    // work from.
    annotation.obbPoints = calculateOBBPoints(annotation);
    normalizeTextAnchorPoint(annotation);
}

// The second end moves along the axis, keeping the direction the line points in.
void resizeLine(
    Annotation& annotation, Dimension dimension, double value, const TextMeasurer& measurer)
{
    // With fewer than two points there is no second end to move.
    if (annotation.points.size() < 2)
        return;
    // A copy rather than a reference, so that it stays valid whatever edit() does to the storage
    // of the points.
    const QPointF start = annotation.points[0];
    QPointF& end = annotation.points.edit()[1];
    // A line from x = 100 to x = 40 given the width 30 ends at 70, still pointing left. Equal
    // coordinates count as pointing right (or down), so a vertical line at x = 100 given the width
    // 30 ends at 130.
    if (dimension == Dimension::width)
        end.setX(start.x() <= end.x() ? start.x() + value : start.x() - value);
    else
        end.setY(start.y() <= end.y() ? start.y() + value : start.y() - value);
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
}

// The corners of the new box in the order of the item's own corners, so that a mirrored item,
// whose corners begin at another than the top-left one, stays mirrored (its picture and its
// corner radii follow its corners). Corners that do not span the box give its usual order.
std::vector<QPointF> cornersInTheirOrder(
    const std::vector<QPointF>& corners, const QRectF& box, const QRectF& newBox)
{
    // In a box without extent a corner cannot be told to be left or right, above or below, so the
    // old order is not recoverable.
    if (corners.size() != 4 || !(box.width() > 0) || !(box.height() > 0))
        return RectRules::cornerPoints(newBox);
    // Each corner is placed by the half of the old box it lies in. If a mirrored item's first
    // corner is (10, 0) in a box from (0, 0) to (10, 10), the middle is (5, 5) and that corner
    // becomes the new top-right one, still first in the list.
    const QPointF middle = box.center();
    std::vector<QPointF> placed;
    placed.reserve(corners.size());
    for (const QPointF& corner : corners)
        placed.emplace_back(corner.x() < middle.x() ? newBox.left() : newBox.right(),
            corner.y() < middle.y() ? newBox.top() : newBox.bottom());
    return placed;
}

// An unturned item gets its new box directly; its points follow by kind.
void resizeUnturnedBox(Annotation& annotation, Dimension dimension, double value)
{
    // The old box is kept beside the new one, because the points still lie in the old one and are
    // moved from there.
    const QRectF box = RectRules::standardized(annotation.bounds);
    const QRectF newBox = resizedBox(box, dimension, value);
    annotation.bounds = newBox;
    // A turned item gets here when it has no points, or when it is of a kind that resizeAnnotation
    // sends here whatever its rotation. Its corners then stay as they were, since those of an
    // upright box would not fit it.
    if (isZeroOrFullTurn(annotation.rotation))
        annotation.obbPoints = RectRules::cornerPoints(newBox);
    // There is no default case, so that a compiler that checks switches over enums can point to a
    // kind added later.
    switch (annotation.type) {
    case AnnotationType::pen:
        stretchPoints(annotation.points.edit(), box, dimension, value);
        break;
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
        annotation.points = cornersInTheirOrder(annotation.points, box, newBox);
        break;
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::text:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        break; // their points are not a box's corners
    }
}

// A turned stroke or shape is resized along its own axes: its points are turned back about the
// centre of its bounds, resized there like an unturned item, and turned forward again about
// the same centre, so that the edge that stays put stays put on screen too.
void resizeTurnedShape(
    Annotation& annotation, Dimension dimension, double value, const TextMeasurer& measurer)
{
    // Taken once, before anything changes. Turning forward about the centre of the resized box
    // instead would shift the edge that has to stay.
    const QPointF center = RectRules::standardized(annotation.bounds).center();
    std::vector<QPointF> ownPoints;
    ownPoints.reserve(annotation.points.size());
    const PointTurn unturn(center, -annotation.rotation);
    for (const QPointF& point : annotation.points)
        ownPoints.push_back(unturn(point));
    // Measured from the points turned back, so that the value is set against the item's own width
    // or height and not against the extent of its turned outline.
    const QRectF ownBox = calculateDefaultBounds(ownPoints, 0);
    // A freehand stroke keeps all its points and has them scaled; the other kinds that come here
    // are described by corners, which are placed anew.
    if (traitsOf(annotation.type).isFreehand)
        stretchPoints(ownPoints, ownBox, dimension, value);
    else
        ownPoints = cornersInTheirOrder(ownPoints, ownBox, resizedBox(ownBox, dimension, value));
    // Rebuilt rather than overwritten in place: points that were not four corners come back as
    // four, so the count can change.
    annotation.points.clear();
    const PointTurn turn(center, annotation.rotation);
    for (const QPointF& point : ownPoints)
        annotation.points.push_back(turn(point));
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
}

// Picks the way to resize by kind. Each branch also brings the bounds up to date, which is why the
// width and height setters do not ask the store to recalculate them.
void resizeAnnotation(
    Annotation& annotation, Dimension dimension, double value, const TextMeasurer& measurer)
{
    switch (annotation.type) {
    case AnnotationType::text:
        resizeText(annotation, dimension, value, measurer);
        return;
    case AnnotationType::line:
    case AnnotationType::arrow:
        resizeLine(annotation, dimension, value, measurer);
        return;
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
        // Without points there is nothing to turn back, so such an item is resized by its box even
        // when it is turned.
        if (!isZeroOrFullTurn(annotation.rotation) && !annotation.points.empty()) {
            resizeTurnedShape(annotation, dimension, value, measurer);
            return;
        }
        resizeUnturnedBox(annotation, dimension, value);
        return;
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        resizeUnturnedBox(annotation, dimension, value);
        return;
    }
}

// Keeps the values of the targets the run has not reached yet (the first item of an id).
void keepValuesBeforeRun(QHash<QUuid, Annotation>& kept, const std::vector<Annotation>& items,
    const std::vector<QUuid>& targets)
{
    // The ids still to be found. An id leaves the set at its first item, so a later item with the
    // same id does not replace the kept one.
    QSet<QUuid> unseen;
    for (const QUuid& id : targets) {
        if (!kept.contains(id))
            unseen.insert(id);
    }
    for (const Annotation& annotation : items) {
        // remove() tells whether the id was there, so the test and the crossing off are one step.
        if (unseen.remove(annotation.id))
            kept.insert(annotation.id, annotation);
        // Ends the search as soon as nothing is left to find. When the run already holds all
        // targets this happens at the first item, which keeps repeated previews of one selection
        // cheap.
        if (unseen.isEmpty())
            return;
    }
}

// Lets the combined size setters skip a kind that is not selected, so that no step is made for it.
// The search stops at the first match.
bool hasSelectedAnnotationOf(const AnnotationManager& store, bool (*kindMatches)(AnnotationType))
{
    const QSet<QUuid>& selection = store.selectedAnnotations();
    return std::any_of(
        store.annotations().begin(), store.annotations().end(), [&](const Annotation& annotation) {
            return selection.contains(annotation.id) && kindMatches(annotation.type);
        });
}

// Gives the kind trait the shape of a plain function, as hasSelectedAnnotationOf takes it.
bool isTextKind(AnnotationType type)
{
    return traitsOf(type).holdsText;
}

} // namespace

SelectionValueSetters::SelectionValueSetters(AnnotationManager& store)
    : store_(store)
{
}

void SelectionValueSetters::applyPreviewableEdit(PreviewedValue value, const AnnotationEdit& edit,
    bool needsBoundsRecalculation, const std::optional<std::vector<QUuid>>& annotationIds,
    bool isPreview)
{
    // Settled before the run is looked at: a call that reaches no item returns without ending or
    // extending a run.
    const std::vector<QUuid> targets = store_.editTargets(annotationIds);
    if (targets.empty())
        return;
    // Has to come before both branches. Otherwise a preview would extend a run that something else
    // has interrupted, and a commit would take its old values from it.
    endStalePreviewRun(value);
    if (isPreview) {
        // A preview copies only the items its run has not reached before.
        if (!previewRun_)
            previewRun_ = PreviewRun { value, {}, 0, {} };
        // Must come before the edit, or the run would keep the previewed values as the original
        // ones.
        keepValuesBeforeRun(previewRun_->beforeFirstPreview, store_.annotations(), targets);
        // The returned versions are not needed: a preview records no step, and the values to go
        // back to are already in the run.
        store_.editAnnotations(targets, edit, needsBoundsRecalculation, false);
        // Read after the edit, so that the preview's own write is included. Read earlier, it would
        // make the next call take this run for a stale one.
        previewRun_->writesAfterLastPreview = store_.annotationsRevision();
        store_.raiseRefreshCounters(true, true, true);
        return;
    }
    AnnotationManager::EditedVersions versions
        = store_.editAnnotations(targets, edit, needsBoundsRecalculation);
    // The commit's step takes each item back to where it was before the run first reached it.
    std::vector<Annotation> before = std::move(versions.oldVersions);
    // For an item 100 wide, previewed at 120 and 140 and committed at 150, the edit reports 140 as
    // the old value. The run still holds 100, and the step goes from 150 back to 100.
    if (previewRun_) {
        for (Annotation& annotation : before) {
            // A target the run never reached is not found here and keeps its version from just
            // before this commit.
            const auto kept = previewRun_->beforeFirstPreview.constFind(annotation.id);
            if (kept != previewRun_->beforeFirstPreview.constEnd())
                annotation = *kept;
        }
    }
    // The run is spent once its values are in the list of old versions; the next preview starts a
    // new one.
    previewRun_.reset();
    store_.registerUndoForSelectedAnnotations(before, versions.newVersions);
    store_.raiseRefreshCounters(true, true, true);
}

void SelectionValueSetters::endStalePreviewRun(PreviewedValue value)
{
    // A run goes on only while nothing else wrote to the items since its last preview.
    if (previewRun_
        && (previewRun_->value != value
            || previewRun_->writesAfterLastPreview != store_.annotationsRevision()))
        previewRun_.reset();
}

// ---- Text size ----

void SelectionValueSetters::setTextSize(double size, bool isPreview)
{
    if (!isUsableValue(size, "setTextSize"))
        return;
    // With limits of 0.2 and 1000, a size of 0 becomes 0.2 and one of 1500 becomes 1000.
    const double clamped
        = std::clamp(size, AnnotationLimits::minimumTextSize, AnnotationLimits::maximumTextSize);
    if (!store_.selectedAnnotations().isEmpty()) {
        applyPreviewableEdit(
            PreviewedValue::textSize,
            [clamped](Annotation& annotation) {
                // The edit is run on all targets, so in a mixed selection the items without text
                // pass through unchanged.
                if (isTextWithProperties(annotation))
                    annotation.textProperties->fontSize = clamped;
            },
            true, std::nullopt, isPreview);
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    // isPreview plays no part without a selection: the default of the tool is set at once, and no
    // run of previews is begun.
    if (traitsOf(store_.currentTool()).holdsText) {
        store_.interaction().setCurrentFontSize(clamped);
        store_.updateSelectedAnnotationsBounds();
        store_.setAppStateNeedsUpdate(true);
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
    }
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

// Steps from each text's own size instead of giving all of them one: texts of 12 and 20 become 13
// and 21.
void SelectionValueSetters::increaseTextSize()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        store_.applyToSelectedAnnotations(
            [](Annotation& annotation) {
                if (isTextWithProperties(annotation))
                    annotation.textProperties->fontSize = std::min(
                        annotation.textProperties->fontSize + 1, AnnotationLimits::maximumTextSize);
            },
            true, std::nullopt, true, true, true, true);
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    // With nothing selected: the default of the text tool, when it is the current one.
    setTextSize(
        std::min(store_.interaction().currentFontSize() + 1, AnnotationLimits::maximumTextSize),
        false);
}

void SelectionValueSetters::decreaseTextSize()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        store_.applyToSelectedAnnotations(
            [](Annotation& annotation) {
                // Not always undone by an increase: 0.5 is held at the minimum of 0.2, and one
                // step up from there gives 1.2.
                if (isTextWithProperties(annotation))
                    annotation.textProperties->fontSize = std::max(
                        annotation.textProperties->fontSize - 1, AnnotationLimits::minimumTextSize);
            },
            true, std::nullopt, true, true, true, true);
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    // Passes through setTextSize, which leaves the default alone unless the current tool holds
    // text.
    setTextSize(
        std::max(store_.interaction().currentFontSize() - 1, AnnotationLimits::minimumTextSize),
        false);
}

// ---- Stroke width ----

void SelectionValueSetters::setStrokeWidth(double width, bool isPreview)
{
    if (!isUsableValue(width, "setStrokeWidth"))
        return;
    const double clamped
        = std::clamp(width, AnnotationLimits::minimumLineWidth, AnnotationLimits::maximumLineWidth);
    if (!store_.selectedAnnotations().isEmpty()) {
        applyPreviewableEdit(
            PreviewedValue::strokeWidth,
            [clamped](Annotation& annotation) {
                // Selected items of kinds without a stroke are targets as well, and keep the
                // thickness they have.
                if (isStrokedKind(annotation.type))
                    annotation.thickness = clamped;
            },
            true, std::nullopt, isPreview);
        store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
        return;
    }
    // A tool that draws no strokes leaves the default thickness as it is; the counter below goes
    // up either way.
    if (isStrokedKind(store_.currentTool()))
        store_.setCurrentStrokeThickness(clamped);
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
}

// Each stroked item grows from its own thickness, so 2 and 5 become 3 and 6 and the difference
// between them stays.
void SelectionValueSetters::increaseStrokeWidth()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        store_.applyToSelectedAnnotations(
            [](Annotation& annotation) {
                if (isStrokedKind(annotation.type))
                    annotation.thickness
                        = std::min(annotation.thickness + 1, AnnotationLimits::maximumLineWidth);
            },
            true, std::nullopt, true, true, true, true);
        store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
        return;
    }
    // With nothing selected: the default of the current tool, when it draws strokes.
    setStrokeWidth(
        std::min(store_.currentStrokeThickness() + 1, AnnotationLimits::maximumLineWidth), false);
}

void SelectionValueSetters::decreaseStrokeWidth()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        store_.applyToSelectedAnnotations(
            [](Annotation& annotation) {
                // A thickness of 0.5 stops at the lower limit of 0 rather than going negative.
                if (isStrokedKind(annotation.type))
                    annotation.thickness
                        = std::max(annotation.thickness - 1, AnnotationLimits::minimumLineWidth);
            },
            true, std::nullopt, true, true, true, true);
        store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
        return;
    }
    setStrokeWidth(
        std::max(store_.currentStrokeThickness() - 1, AnnotationLimits::minimumLineWidth), false);
}

// ---- Corner radius ----

void SelectionValueSetters::setCornerRadius(double radius, bool isPreview)
{
    if (!isUsableValue(radius, "setCornerRadius"))
        return;
    // A negative radius draws nothing sensible; stored ones still read as they are.
    const double clamped = std::max(radius, 0.0);
    // There is no tool default for the radius. With no item to edit, applyPreviewableEdit returns
    // without a step.
    applyPreviewableEdit(
        PreviewedValue::cornerRadius,
        [clamped](Annotation& annotation) {
            if (!traitsOf(annotation.type).takesCornerRadius)
                return;
            // The radii of the single corners are dropped, so that cornerRadius is the one value
            // left for all four.
            annotation.topLeftRadius.reset();
            annotation.topRightRadius.reset();
            annotation.bottomLeftRadius.reset();
            annotation.bottomRightRadius.reset();
            annotation.cornerRadius = clamped;
        },
        false, std::nullopt, isPreview);
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
}

// ---- Width and height ----

void SelectionValueSetters::setSelectionWidth(
    double width, const std::optional<std::vector<QUuid>>& annotationIds, bool isPreview)
{
    if (!isUsableValue(width, "setSelectionWidth") || store_.selectedAnnotations().isEmpty())
        return;
    // A value of 0 or -5 becomes 1. At no extent a stroke could not be widened again, because
    // stretchPoints leaves the points of such a box alone.
    const double value = std::max(width, 1.0);
    applyPreviewableEdit(
        PreviewedValue::width,
        [value, &measurer = store_.textMeasurer()](Annotation& annotation) {
            resizeAnnotation(annotation, Dimension::width, value, measurer);
        },
        false, annotationIds, isPreview);
    // Both counters go up because the targets can mix shapes and texts.
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void SelectionValueSetters::setSelectionHeight(
    double height, const std::optional<std::vector<QUuid>>& annotationIds, bool isPreview)
{
    if (!isUsableValue(height, "setSelectionHeight") || store_.selectedAnnotations().isEmpty())
        return;
    const double value = std::max(height, 1.0);
    // Height has a run of its own: previewing a height right after a width ends the width's run
    // and starts another.
    applyPreviewableEdit(
        PreviewedValue::height,
        [value, &measurer = store_.textMeasurer()](Annotation& annotation) {
            resizeAnnotation(annotation, Dimension::height, value, measurer);
        },
        false, annotationIds, isPreview);
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

bool SelectionValueSetters::previewSelectionWidthsAtPositions(
    const std::vector<size_t>& positions, const std::vector<double>& targets, const ItemTest& test)
{
    return previewExtentsAtPositions(PreviewedValue::width, positions, targets, test);
}

bool SelectionValueSetters::previewSelectionHeightsAtPositions(
    const std::vector<size_t>& positions, const std::vector<double>& targets, const ItemTest& test)
{
    return previewExtentsAtPositions(PreviewedValue::height, positions, targets, test);
}

// Edits each item once with its own target, then raises the counters as often as separate calls
// for each distinct target would have done.
bool SelectionValueSetters::previewExtentsAtPositions(PreviewedValue value,
    const std::vector<size_t>& positions, const std::vector<double>& targets, const ItemTest& test)
{
    // A precondition on the caller: the targets are read by rank below without another check, and
    // this assertion is absent from builds without debug checks.
    Q_ASSERT(positions.size() == targets.size());
    if (store_.selectedAnnotations().isEmpty() || positions.empty())
        return true;
    const Dimension dimension
        = value == PreviewedValue::width ? Dimension::width : Dimension::height;
    // Each distinct usable target stands for one call of setSelectionWidth (Height).
    std::vector<double> distinctTargets;
    distinctTargets.reserve(targets.size());
    for (const double target : targets) {
        if (std::isfinite(target))
            distinctTargets.push_back(target);
    }
    // Just the first unusable target is looked up, so a call logs one warning however many there
    // are.
    const auto unusable = std::find_if_not(
        targets.begin(), targets.end(), [](double target) { return std::isfinite(target); });
    if (unusable != targets.end()) {
        // Called for its log line; the value is already known to be unusable, so the result is not
        // needed.
        isUsableValue(*unusable,
            dimension == Dimension::width ? "previewSelectionWidthsAtPositions"
                                          : "previewSelectionHeightsAtPositions");
    }
    // std::unique drops equal neighbours only, hence the sort. Targets of 80, 120 and 80 leave 80
    // and 120. The comparison is exact and made before the lower limit, so 0.2 and 0.5 count as
    // two although both set 1.
    std::sort(distinctTargets.begin(), distinctTargets.end());
    distinctTargets.erase(
        std::unique(distinctTargets.begin(), distinctTargets.end()), distinctTargets.end());
    if (distinctTargets.empty())
        return true;

    endStalePreviewRun(value);
    if (!previewRun_)
        previewRun_ = PreviewRun { value, {}, 0, {} };
    // Before the edit for the same reason as in applyPreviewableEdit: afterwards the original
    // values would be gone.
    keepSelectionBeforeRun(*previewRun_, positions, targets);

    const TextMeasurer& measurer = store_.textMeasurer();
    const bool passed = store_.editSelectionAtPositions(
        positions,
        [&](Annotation& annotation, size_t rank) {
            // The same lower limit as in setSelectionWidth and setSelectionHeight, so that this
            // preview and their commit agree on small targets.
            if (std::isfinite(targets[rank]))
                resizeAnnotation(annotation, dimension, std::max(targets[rank], 1.0), measurer);
        },
        false, test, true);
    // Looked at again because the edit and the test are calls out of this class, and
    // endPreviewRun() can be reached from there.
    if (previewRun_)
        previewRun_->writesAfterLastPreview = store_.annotationsRevision();
    // One round for each distinct target: with 80, 120 and 80 each counter goes up twice, not
    // three times.
    for (size_t group = 0; group < distinctTargets.size(); ++group) {
        store_.raiseRefreshCounters(true, true, true);
        store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
    }
    return passed;
}

// Fills the run item by item, unless it already holds this whole selection.
void SelectionValueSetters::keepSelectionBeforeRun(
    PreviewRun& run, const std::vector<size_t>& positions, const std::vector<double>& targets)
{
    if (!run.keptSelection.isEmpty() && run.keptSelection == store_.selectedAnnotations()) {
        run.keptSelection
            = store_.selectedAnnotations(); // shared again after an equal one replaced it
        return;
    }
    // An item whose target is not finite is not edited, so the run does not reach it.
    bool keptAll = true;
    for (size_t rank = 0; rank < positions.size(); ++rank) {
        const Annotation& item = store_.annotations()[positions[rank]];
        // Such an item may get a usable target in a later preview and must be kept then. Marking
        // the selection as complete now would skip it and lose its original value.
        if (!std::isfinite(targets[rank]))
            keptAll = false;
        else if (!run.beforeFirstPreview.contains(item.id))
            run.beforeFirstPreview.insert(item.id, item);
    }
    // If this is not reached, an earlier kept selection stays in place; it remains true, since the
    // items it names are still in the run.
    if (keptAll)
        run.keptSelection = store_.selectedAnnotations();
}

// ---- Size: text size or stroke width, whichever applies ----

void SelectionValueSetters::setSize(double size)
{
    if (!isUsableValue(size, "setSize"))
        return;
    if (!store_.selectedAnnotations().isEmpty()) {
        // The limits apply after the tripling: a size of 4 gives texts of 12, while a size of 400
        // asks for 1200 and ends at 1000.
        if (hasSelectedAnnotationOf(store_, isTextKind))
            setTextSize(3 * size, false);
        // Checked on its own, not as an alternative to texts: a size of 5 on a mixed selection
        // gives texts of 15 and strokes of 5.
        if (hasSelectedAnnotationOf(store_, isStrokedKind))
            setStrokeWidth(size, false);
        return;
    }
    if (traitsOf(store_.currentTool()).holdsText)
        setTextSize(3 * size, false);
    else if (isStrokedKind(store_.currentTool()))
        setStrokeWidth(size, false);
}

// Texts and strokes both go up by 1 here; the factor of 3 from setSize is not applied, so a text
// of 12 becomes 13 and not 15.
void SelectionValueSetters::increaseSize()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        if (hasSelectedAnnotationOf(store_, isTextKind))
            increaseTextSize();
        if (hasSelectedAnnotationOf(store_, isStrokedKind))
            increaseStrokeWidth();
        return;
    }
    if (traitsOf(store_.currentTool()).holdsText)
        increaseTextSize();
    else if (isStrokedKind(store_.currentTool()))
        increaseStrokeWidth();
}

// The mirror of increaseSize: on a mixed selection the texts and then the strokes go down by 1,
// each kind stopping at its own minimum.
void SelectionValueSetters::decreaseSize()
{
    if (!store_.selectedAnnotations().isEmpty()) {
        if (hasSelectedAnnotationOf(store_, isTextKind))
            decreaseTextSize();
        if (hasSelectedAnnotationOf(store_, isStrokedKind))
            decreaseStrokeWidth();
        return;
    }
    // With nothing selected just one default changes, and a tool that neither holds text nor draws
    // strokes changes none.
    if (traitsOf(store_.currentTool()).holdsText)
        decreaseTextSize();
    else if (isStrokedKind(store_.currentTool()))
        decreaseStrokeWidth();
}
