// Published state of the store and the observers that keep dependent state in step: every
// assignment is announced, also of an equal value, and the observers run after each one.

#include "store/AnnotationManager.h"

#include "platform/NotificationCenter.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEdit.h"
#include "store/ItemDrawing.h"
#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"

#include <cmath>

namespace {

// Goes out through the shared notification center, beside the BoardChanges signals, for a change
// of selection or tool.
void postAnnotationStateChanged()
{
    NotificationCenter::instance().post(QString(NotificationName::annotationStateChanged));
}

} // namespace

// ---- Properties with observers ----

void AnnotationManager::setSelectedAnnotations(QSet<QUuid> ids)
{
    // Compared while the old set is still in place, since publishing overwrites it. An equal set
    // keeps the gathered bounds and leaves the geometry helper alone, but is still published
    // below.
    if (ids != selectedAnnotations_) {
        gatheredSelectionBounds_.reset(); // gathered over other items
        selectionGeometry_->selectionChanging();
    }
    publish(selectedAnnotations_, std::move(ids), &BoardChanges::selectedAnnotationsChanged);
    postAnnotationStateChanged();
    // A text edit lasts only while its item is the whole selection.
    if (currentlyEditingTextAnnotation_
        && !(selectedAnnotations_.size() == 1
            && selectedAnnotations_.contains(*currentlyEditingTextAnnotation_)))
        InPlaceTextEdit(*this).stopEditingText(false);
    // Comes after a text edit has been ended, so that the bounds are worked out from the items as
    // that leaves them.
    updateSelectedAnnotationsBounds();
}

void AnnotationManager::assignCurrentTool(AnnotationType tool)
{
    publish(currentTool_, tool, &BoardChanges::currentToolChanged);
    postAnnotationStateChanged();
    // The bounds are worked out again although the selection is the same, and only once the new
    // tool is stored.
    updateSelectedAnnotationsBounds();
}

void AnnotationManager::setCurrentStyle(ColorStyle style)
{
    publish(currentStyle_, std::move(style), &BoardChanges::currentStyleChanged);
    setAppStateNeedsUpdate(true);
    // Counts up from the present value, so assigning an equal style still gives listeners a new
    // number: 4 becomes 5. The style is published first, so whoever reacts to the counter reads
    // the new one.
    setColorNeedsUpdateCounter(colorNeedsUpdateCounter_ + 1);
}

void AnnotationManager::setCurrentStrokeThickness(double thickness)
{
    publish(currentStrokeThickness_, thickness, &BoardChanges::currentStrokeThicknessChanged);
    qCDebug(lcAnnotationManager).noquote()
        << "Stoke thickness changed to" << roundTripText(thickness);
    // Has to follow the assignment, so that the bounds are worked out with the new thickness in
    // place.
    updateSelectedAnnotationsBounds();
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setCurrentTextAlignment(TextAlignment alignment)
{
    publish(currentTextAlignment_, alignment, &BoardChanges::currentTextAlignmentChanged);
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setCopiedAnnotations(std::vector<Annotation> annotations)
{
    // Whole items are kept here, not ids, so later edits or removals on the board do not reach
    // what was copied.
    publish(copiedAnnotations_, std::move(annotations), &BoardChanges::copiedAnnotationsChanged);
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setRecentFontFamilies(QStringList families)
{
    publish(recentFontFamilies_, std::move(families), &BoardChanges::recentFontFamiliesChanged);
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setIsBackgroundEnabled(bool enabled)
{
    publish(isBackgroundEnabled_, enabled, &BoardChanges::isBackgroundEnabledChanged);
    setAppStateNeedsUpdate(true);
}

// This switches the snapping itself and not just the drawn guides: with it off,
// moveSelectedAnnotationsWithSnap passes the raw offset on to moveSelectedAnnotations.
void AnnotationManager::setAreSnapGuidesEnabled(bool enabled)
{
    publish(areSnapGuidesEnabled_, enabled, &BoardChanges::areSnapGuidesEnabledChanged);
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setAreDimensionLabelsEnabled(bool enabled)
{
    publish(areDimensionLabelsEnabled_, enabled, &BoardChanges::areDimensionLabelsEnabledChanged);
    setAppStateNeedsUpdate(true);
}

void AnnotationManager::setIsPresentationModeEnabled(bool enabled)
{
    publish(isPresentationModeEnabled_, enabled, &BoardChanges::isPresentationModeEnabledChanged);
    setAppStateNeedsUpdate(true);
}

// None is a value of its own, and exportSnapshot hands it on to the renderer unchanged.
void AnnotationManager::setBlackboardColor(std::optional<Color> color)
{
    publish(blackboardColor_, std::move(color), &BoardChanges::blackboardColorChanged);
    setAppStateNeedsUpdate(true);
}

// ---- Properties that are only announced ----

void AnnotationManager::setCurrentAnnotation(std::optional<Annotation> annotation)
{
    // Clearing the item resets its gesture before listeners hear of the change, so they do not
    // meet a gesture without an item. Replacing one item by another leaves the gesture as it is.
    if (!annotation)
        itemDrawing_->resetGesture();
    publish(currentAnnotation_, std::move(annotation), &BoardChanges::currentAnnotationChanged);
}

void AnnotationManager::moveCurrentAnnotation(QPointF offset)
{
    // A NaN or infinity added to a point cannot be taken out again by a later move, so the whole
    // offset is dropped even when just one axis is bad.
    if (!currentAnnotation_ || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return;
    // The gesture shifts by the same offset as the item, so that drawing goes on from the moved
    // place and not from the old one.
    itemDrawing_->moveGesture(offset);
    updateCurrentAnnotation(
        [offset](Annotation& annotation) { translateAnnotation(annotation, offset); });
}

void AnnotationManager::setSelectedAnnotationsBounds(const QRectF& bounds)
{
    // Stores the rectangle as given, without comparing it with the selected items.
    publish(selectedAnnotationsBounds_, bounds, &BoardChanges::selectedAnnotationsBoundsChanged);
}

void AnnotationManager::setHighlightedAnnotations(QSet<QUuid> ids)
{
    publish(highlightedAnnotations_, std::move(ids), &BoardChanges::highlightedAnnotationsChanged);
}

void AnnotationManager::setIsFilled(bool filled)
{
    publish(isFilled_, filled, &BoardChanges::isFilledChanged);
}

void AnnotationManager::setCurrentFontFamily(QString family)
{
    publish(currentFontFamily_, std::move(family), &BoardChanges::currentFontFamilyChanged);
}

void AnnotationManager::setRecentCommands(QStringList commandIds)
{
    // Announced by a signal of the store itself and not of BoardChanges, so listeners have to
    // connect to the store for this one.
    publish(recentCommands_, std::move(commandIds), &AnnotationManager::recentCommandsChanged);
}

void AnnotationManager::setRecentColors(std::vector<ColorStyle> styles)
{
    publish(recentColors_, std::move(styles), &BoardChanges::recentColorsChanged);
}

void AnnotationManager::setBackgroundColor(ColorStyle style)
{
    publish(backgroundColor_, std::move(style), &BoardChanges::backgroundColorChanged);
}

void AnnotationManager::setActiveSnapGuides(std::vector<SnapGuide> guides)
{
    // An empty list clears the guides, as moveSelectedAnnotationsWithSnap does when a tool other
    // than move drags the selection.
    publish(activeSnapGuides_, std::move(guides), &BoardChanges::activeSnapGuidesChanged);
}

void AnnotationManager::setSnapThreshold(double threshold)
{
    // Measured on screen and not on the board: moveSnapState divides it by the zoom scale, so a
    // threshold of 8 at a scale of 2 reaches 4 board units.
    publish(snapThreshold_, threshold, &BoardChanges::snapThresholdChanged);
}

void AnnotationManager::setCurrentlyEditingTextAnnotation(std::optional<QUuid> id)
{
    // Records which item is being edited and nothing more; ending an edit is the work of
    // InPlaceTextEdit, as in setSelectedAnnotations.
    publish(currentlyEditingTextAnnotation_, std::move(id),
        &BoardChanges::currentlyEditingTextAnnotationChanged);
}

void AnnotationManager::setIsInColorPickMode(bool enabled)
{
    publish(isInColorPickMode_, enabled, &BoardChanges::isInColorPickModeChanged);
}

// Stores the value and emits the signal given as a member pointer, without comparing old and new.
// Inside a batch the revision is left alone here, but the signal still goes out at once: three
// counters set in one batch emit three signals and add nothing to the revision.
void AnnotationManager::announce(int& counter, int value, void (BoardChanges::*changed)())
{
    counter = value;
    // On its own a counter stands for a change the store publishes no other way.
    if (batchDepth_ == 0) {
        // Raised before the signal, so that a listener reading the revision already sees the new
        // one.
        ++revision_;
    }
    emit(changes_.*changed)();
}

// Takes the new value of the counter and not a step, so a caller that wants to count up adds one
// to the present value itself.
void AnnotationManager::setColorNeedsUpdateCounter(int value)
{
    announce(colorNeedsUpdateCounter_, value, &BoardChanges::colorNeedsUpdateCounterChanged);
}

void AnnotationManager::setTextNeedsUpdateCounter(int value)
{
    announce(textNeedsUpdateCounter_, value, &BoardChanges::textNeedsUpdateCounterChanged);
}

void AnnotationManager::setShapeNeedsUpdateCounter(int value)
{
    announce(shapeNeedsUpdateCounter_, value, &BoardChanges::shapeNeedsUpdateCounterChanged);
}

void AnnotationManager::setUnfinalizeCornerRadiusChange(int value)
{
    // Goes through publish, unlike the three counters above, so the batch check in announce does
    // not apply to it.
    publish(
        unfinalizeCornerRadiusChange_, value, &BoardChanges::unfinalizeCornerRadiusChangeChanged);
}

void AnnotationManager::setTextFocusToggle(bool value)
{
    // The value is assigned and not flipped here; a caller that wants a toggle passes the opposite
    // of the present one.
    publish(textFocusToggle_, value, &BoardChanges::textFocusToggleChanged);
}
