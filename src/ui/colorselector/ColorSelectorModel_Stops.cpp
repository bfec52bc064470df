/*
 * Picks up, moves, adds, sorts and restores the stops of the gradient being edited, and runs the
 * conversions between solid and gradient. A press or move enters through gradientBarChanged, which
 * records where pointer and stop began and then writes each move; gradientBarEnded decides whether
 * the release adds a stop, undoes a click or finishes a drag. The stop being moved is named by
 * focusedStopIndex in the store's colour change, so updateGradientStopFocus has to run before
 * updateStopPositionInGradient. A move goes either into the one annotation being edited or,
 * through writeGradientThroughStore, to ItemColouring.
 */
#include "ui/colorselector/ColorSelectorModel.h"

#include "commands/CommandHelper.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/GradientControlEditing.h"
#include "store/GradientStopEditing.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "ui/colorselector/ColorSelectorLogging.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool indexWithin(int index, std::size_t count)
{
    return index >= 0 && std::size_t(index) < count;
}

} // namespace

double ColorSelectorModel::gradientBarFraction(double x, double barWidth)
{
    // The insets come off both ends: a bar 216 wide has 200 usable, so x = 108 gives 0.5 and x = 3
    // is clamped to 0.
    const double usable = barWidth - 2 * gradientBarInset;
    // Written as a negation so that a NaN width, too, returns 0 instead of reaching the division.
    if (!(usable > 0))
        return 0;
    return std::clamp((x - gradientBarInset) / usable, 0.0, 1.0);
}

std::optional<int> ColorSelectorModel::findColorStopAt(double position, double usableWidth) const
{
    const double tolerance = stopPickUpTolerance / usableWidth;
    for (std::size_t i = 0; i < gradientPositions_.size(); ++i) {
        // The first match wins, not the nearest: with 240 usable points the tolerance is 0.05, so
        // a press at 0.53 on stops at 0.50 and 0.53 picks the one at 0.50 if it is stored first.
        if (std::abs(position - gradientPositions_[i]) <= tolerance)
            return int(i);
    }
    return std::nullopt;
}

bool ColorSelectorModel::isEditingAnnotationGradient() const
{
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    const bool editing
        = context && context->annotationIds() && context->annotationIds()->size() == 1;
    qCDebug(lcColorSelector) << "isEditingAnnotationGradient:" << editing;
    return editing;
}

void ColorSelectorModel::gradientBarChanged(double position, double usableWidth)
{
    Operation operation(*this);
    if (!isDraggingStop_) {
        const std::optional<int> stop = findColorStopAt(position, usableWidth);
        if (!stop)
            return; // the next move looks again
        // Both starting values are taken before the first move: the release compares with the
        // pointer's start to tell a click, and puts the stop back to its own.
        originalStopPosition_ = gradientPositions_[std::size_t(*stop)];
        dragStartPosition_ = position;
        // Has to precede the first write to the item, because restoreOriginalGradientState takes
        // the styles back from originalAnnotations().
        if (isEditingAnnotationGradient())
            store_.interaction().UpdateOriginalAnnotations();
        updateGradientStopFocus(*stop);
        // Set within the same operation, so a synchronisation deferred from the colour change just
        // started finds a drag under way and leaves the gradient alone.
        isDraggingStop_ = true;
    }
    // Runs on the first press as well, so a stop at 0.50 picked up at 0.52 jumps to 0.52; a click
    // takes that back on release.
    updateStopPositionInGradient(position);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (context && indexWithin(context->focusedStopIndex, gradientColors_.size()))
        updatePickerValuesFromColor(gradientColors_[std::size_t(context->focusedStopIndex)]);
}

void ColorSelectorModel::gradientBarEnded(double position, double usableWidth)
{
    Operation operation(*this);
    if (!isDraggingStop_) {
        // No stop was picked up: a release near a stop does nothing, and one elsewhere adds a stop
        // if there is a colour change.
        if (findColorStopAt(position, usableWidth) || !store_.interaction().changeColorContext())
            return;
        GradientStopEditing(store_).addColorStopToGradient(position);
        syncLocalStateFromAnnotationManager();
        return;
    }
    // Only press and release are compared, so a drag out and back is a click too. With 200 usable
    // points the limit is 0.005: from 0.500, 0.504 is a click and 0.506 a drag.
    const bool isClick = dragStartPosition_
        && std::abs(position - *dragStartPosition_) <= stopClickTolerance / usableWidth;
    if (isClick) {
        if (isEditingAnnotationGradient()) {
            // Resets gradientPositions_ here, because the synchronisation inside
            // restoreOriginalGradientState returns at once while isDraggingStop_ is set.
            if (originalStopPosition_)
                updateStopPositionInGradient(*originalStopPosition_);
            restoreOriginalGradientState();
        } else if (const std::shared_ptr<ChangeColorContext> context
                   = store_.interaction().changeColorContext();
                   originalStopPosition_ && context
                   && indexWithin(context->focusedStopIndex, gradientPositions_.size())) {
            gradientPositions_[std::size_t(context->focusedStopIndex)] = *originalStopPosition_;
            writeGradientThroughStore();
        }
    } else if (isEditingAnnotationGradient()) {
        finalizeGradientDragViaAnnotationManager();
    } else {
        finalizeCurrentStyleGradientDrag();
    }
    // Cleared last, as the branches above still need the starting values, but before the operation
    // ends, so that a deferred synchronisation is no longer held off.
    isDraggingStop_ = false;
    dragStartPosition_.reset();
    originalStopPosition_.reset();
}

void ColorSelectorModel::updateGradientStopFocus(int index)
{
    Operation operation(*this);
    if (!indexWithin(index, gradientColors_.size()))
        return;
    if (const std::shared_ptr<ChangeColorContext> old = store_.interaction().changeColorContext()) {
        auto replacement
            = std::make_shared<ChangeColorContext>(store_, store_.interaction().colorEditCommands(),
                ColorStyle::gradient(
                    gradientColors_, gradientPositions_, gradientStartPoint_, gradientEndPoint_),
                old->annotationIds(), std::nullopt, false, index,
                old->updateCurrentColorWithSelections());
        replacement->gradientPositions = gradientPositions_;
        store_.interaction().startColorChange(std::move(replacement));
    }
    updatePickerValuesFromColor(gradientColors_[std::size_t(index)]);
    markUserInteraction();
}

void ColorSelectorModel::writeGradientThroughStore()
{
    ItemColouring(store_).updateGradient(
        gradientColors_, gradientPositions_, gradientStartPoint_, gradientEndPoint_, std::nullopt);
}

void ColorSelectorModel::updateStopPositionInGradient(double position)
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context)
        return;
    const int focused = context->focusedStopIndex;
    if (!indexWithin(focused, gradientColors_.size())
        || !indexWithin(focused, gradientPositions_.size()))
        return;
    const auto f = std::size_t(focused);
    // std::clamp would pass NaN through, hence the separate test. The stop may cross its
    // neighbours; the order of the arrays stays until the drag is finished, so the index keeps
    // naming the same stop.
    gradientPositions_[f] = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);

    bool written = false;
    const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
    if (!isEditingCurrentStyle() && ids && ids->size() == 1) {
        const QUuid& id = ids->front();
        const std::optional<Annotation> target = store_.getAnnotationById(id);
        // The item's own gradient may hold fewer stops than the selector shows.
        if (target && target->borderStyle.isGradient()
            && f < target->borderStyle.gradientValue().positions.size()) {
            // Only the one position is replaced in a copy of the item's gradient; its colours and
            // end points stay its own, and border and fill then get the same style.
            Gradient moved = target->borderStyle.gradientValue();
            moved.positions[f] = gradientPositions_[f];
            const ColorStyle style(std::move(moved));
            store_.updateAnnotation(id, [&style](Annotation& annotation) {
                annotation.borderStyle = style;
                annotation.fillStyle = style;
            });
            store_.updateSelectedAnnotationsBounds();
            store_.setAppStateNeedsUpdate(true);
            written = true;
        }
    }
    // Reached for the current style, for several items, and when the item is missing, solid or has
    // too few stops, such as focus 2 on a gradient of two.
    if (!written)
        writeGradientThroughStore();
    store_.setColorNeedsUpdateCounter(store_.colorNeedsUpdateCounter() + 1);
}

void ColorSelectorModel::restoreAnnotationFromSnapshot(const QUuid& id)
{
    const auto snapshot = std::find_if(store_.interaction().originalAnnotations().begin(),
        store_.interaction().originalAnnotations().end(),
        [&id](const Annotation& annotation) { return annotation.id == id; });
    if (snapshot == store_.interaction().originalAnnotations().end())
        return;
    const ColorStyle border = snapshot->borderStyle;
    const ColorStyle fill = snapshot->fillStyle;
    store_.updateAnnotation(id, [&](Annotation& annotation) {
        annotation.borderStyle = border;
        annotation.fillStyle = fill;
    });
    store_.updateSelectedAnnotationsBounds();
    store_.setAppStateNeedsUpdate(true);
}

void ColorSelectorModel::restoreOriginalGradientState()
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context)
        return;
    if (isEditingAnnotationGradient()) {
        const QUuid id = context->annotationIds()->front();
        // Checked here because restoreAnnotationFromSnapshot returns silently without a snapshot,
        // and then the position alone has to be put back below.
        const bool hasSnapshot = std::any_of(store_.interaction().originalAnnotations().begin(),
            store_.interaction().originalAnnotations().end(),
            [&id](const Annotation& annotation) { return annotation.id == id; });
        if (hasSnapshot && store_.containsAnnotation(id)) {
            restoreAnnotationFromSnapshot(id);
            syncLocalStateFromAnnotationManager();
            return;
        }
    }
    if (originalStopPosition_
        && indexWithin(context->focusedStopIndex, gradientPositions_.size())) {
        gradientPositions_[std::size_t(context->focusedStopIndex)] = *originalStopPosition_;
        writeGradientThroughStore();
    }
}

void ColorSelectorModel::finalizeGradientDragViaAnnotationManager()
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context)
        return;
    const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
    if (!ids || ids->size() != 1) {
        finalizeCurrentStyleGradientDrag();
        return;
    }
    const QUuid id = ids->front();
    // The new index is stored before the synchronisation, since handleStyleSync shows the colour
    // of the focused stop.
    context->focusedStopIndex
        = GradientControlEditing(store_).finalizeGradientStopOrder(id, context->focusedStopIndex);
    syncLocalStateFromAnnotationManager();
    GradientControlEditing(store_).registerUndoForGradientChange(id);
}

void ColorSelectorModel::finalizeCurrentStyleGradientDrag()
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    const std::size_t count = std::min(gradientColors_.size(), gradientPositions_.size());
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts indices so that colours and positions move together: positions 0, 0.8, 0.5 with focus
    // 1 give the order 0, 2, 1, hence 0, 0.5, 0.8 with focus 2. Equal positions keep their order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return gradientPositions_[a] < gradientPositions_[b];
    });
    int focused = 0;
    std::vector<Color> colors;
    std::vector<double> positions;
    for (std::size_t place = 0; place < order.size(); ++place) {
        if (context && int(order[place]) == context->focusedStopIndex)
            focused = int(place);
        colors.push_back(gradientColors_[order[place]]);
        positions.push_back(gradientPositions_[order[place]]);
    }
    gradientColors_ = std::move(colors);
    gradientPositions_ = std::move(positions);
    if (context)
        context->focusedStopIndex = focused;
    writeGradientThroughStore();
}

void ColorSelectorModel::convertSolidColorToGradient(int stopIndex)
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (context && context->isBackground()) {
        qCDebug(lcColorSelector) << "Gradient conversion disabled for background editing";
        return;
    }
    qCDebug(lcColorSelector).noquote()
        << "Converting solid color to gradient via command, focusing stop "
            + QString::number(stopIndex);
    markUserInteraction();
    if (!commands_)
        return;
    CommandHelper::execute(QString(CommandId::convertToGradient), *commands_, false, [this] {
        qCDebug(lcColorSelector) << "Successfully executed convert to gradient command";
        delayedSteps_.after(0, [this] {
            Operation later(*this);
            syncLocalStateFromAnnotationManager();
        });
    });
}

void ColorSelectorModel::convertToSolid()
{
    Operation operation(*this);
    if (!commands_)
        return;
    CommandHelper::execute(QString(CommandId::convertToSolid), *commands_, false, [this] {
        qCDebug(lcColorSelector) << "Convert to solid command executed successfully";
        // Nothing local changes until this step; the synchronisation leaves gradient mode once the
        // style it reads from the store is solid.
        delayedSteps_.after(0, [this] {
            Operation later(*this);
            syncLocalStateFromAnnotationManager();
        });
    });
}
