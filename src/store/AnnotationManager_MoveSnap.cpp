// Moving the selection by a drag (with snapping and its guides) and by arrow-key nudges, moving
// the item being drawn, and the undo steps that end a drag and a burst of nudges.

#include "store/AnnotationManager.h"

#include "platform/Debouncer.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "utils/GeometryMath.h"
#include "utils/MoveSnapping.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <QScopedValueRollback>
#include <QWindow>

#include <cmath>
#include <utility>

namespace {

// Pointer jitter below this, on both axes, moves nothing.
constexpr double kLeastMove = 0.1;
// How near, in screen points, two centres across an axis are to share a row.
constexpr double kRowTolerance = 5;

bool isFiniteOffset(QPointF offset)
{
    return std::isfinite(offset.x()) && std::isfinite(offset.y());
}

bool isBelowLeastMove(QPointF offset)
{
    return std::abs(offset.x()) <= kLeastMove && std::abs(offset.y()) <= kLeastMove;
}

void translate(Annotation& annotation, QPointF offset)
{
    for (QPointF& point : annotation.points)
        point += offset;
    for (QPointF& point : annotation.obbPoints)
        point += offset;
    annotation.bounds.translate(offset);
}

} // namespace

struct AnnotationManager::MoveSnapState {
    std::shared_ptr<const std::vector<QRectF>> all; // held for the step's length
    std::optional<std::vector<QRectF>> inView; // none: every box counts as visible
    double threshold = 0;
    double rowTolerance = 0;
    std::optional<QSizeF> window;

    MoveSnapTargets targets() const
    {
        return { *all, inView ? std::span<const QRectF>(*inView) : std::span<const QRectF>(*all),
            threshold, rowTolerance, window };
    }
};

std::vector<Annotation> AnnotationManager::selectedAnnotationCopies() const
{
    std::vector<Annotation> copies;
    for (const Annotation& annotation : annotations_) {
        if (selectedAnnotations_.contains(annotation.id))
            copies.push_back(annotation);
    }
    return copies;
}

void AnnotationManager::translateSelection(QPointF offset)
{
    const QScopedValueRollback<bool> keepTargets(isTranslatingSelection_, true);
    const AnnotationsBatch batch(*this);
    for (const QUuid& id : std::as_const(selectedAnnotations_))
        updateAnnotation(id, [offset](Annotation& annotation) { translate(annotation, offset); });
}

void AnnotationManager::moveSelectedAnnotations(QPointF offset)
{
    if (selectedAnnotations_.isEmpty() || !isFiniteOffset(offset) || isBelowLeastMove(offset))
        return;
    translateSelection(offset);
}

void AnnotationManager::moveAnnotation(const Annotation& annotation, QPointF offset)
{
    if (!isFiniteOffset(offset) || !updateAnnotation(annotation.id, [offset](Annotation& stored) {
            translate(stored, offset);
        }))
        return;
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Moved annotation " << uuidString(annotation.id) << " by (" << offset.x() << ", "
        << offset.y() << ")";
}

// ---- Drag with snapping ----

AnnotationManager::MoveSnapState AnnotationManager::moveSnapState()
{
    if (!moveSnapTargets_) {
        std::vector<QRectF> boxes;
        boxes.reserve(annotations_.size());
        for (const Annotation& annotation : annotations_) {
            if (!selectedAnnotations_.contains(annotation.id))
                boxes.push_back(RectRules::standardized(annotation.bounds));
        }
        moveSnapTargets_ = std::make_shared<const std::vector<QRectF>>(std::move(boxes));
    }
    const double scale = usableZoomScale(zoomScale());
    MoveSnapState state;
    state.all = moveSnapTargets_;
    state.threshold = snapThreshold_ / scale;
    state.rowTolerance = kRowTolerance / scale;
    if (overlayWindow_)
        state.window = QSizeF(overlayWindow_->size());
    if (!state.window)
        return state;
    const QSizeF offset = zoomOffset();
    const QRectF view(-offset.width() / scale, -offset.height() / scale,
        state.window->width() / scale, state.window->height() / scale);
    state.inView.emplace();
    for (const QRectF& box : *moveSnapTargets_) {
        if (RectRules::intersects(box, view))
            state.inView->push_back(box);
    }
    return state;
}

void AnnotationManager::moveSelectedAnnotationsWithSnap(QPointF offset)
{
    if (selectedAnnotations_.isEmpty() || !isFiniteOffset(offset))
        return;
    if (!areSnapGuidesEnabled_ || isCommandKeyPressed_) {
        moveSelectedAnnotations(offset);
        return;
    }
    if (isBelowLeastMove(offset))
        return;
    const MoveSnapState state = moveSnapState();
    const MoveSnapTargets targets = state.targets();
    moveSelectedAnnotations(snapMoveOffset(selectedAnnotationsBounds_, offset, targets));
    // Guides explain the move tool's drags only; other tools still snap.
    if (currentTool_ == AnnotationType::move)
        setActiveSnapGuides(moveSnapGuides(selectedAnnotationsBounds_, targets));
    else
        setActiveSnapGuides({});
}

// ---- Nudges ----

void AnnotationManager::moveSelectedAnnotationsDebounced(QPointF offset)
{
    if (!isFiniteOffset(offset))
        return;
    if (!nudgeBurst_) {
        std::vector<Annotation> before = selectedAnnotationCopies();
        if (before.empty())
            return; // nothing selected moves
        // The burst's own snapshot, whatever an earlier gesture left in originalAnnotations.
        UpdateOriginalAnnotations();
        nudgeBurst_ = NudgeBurst { std::move(before), {} };
        accumulatedOffset = QSizeF(0, 0);
        undoManager_->setPendingStepHook(this, [this] { endNudgeBurst(); });
    }
    accumulatedOffset += QSizeF(offset.x(), offset.y());
    translateSelection(offset);
    nudgeBurst_->after = selectedAnnotationCopies();
    if (!nudgeBurstEnd_) {
        nudgeBurstEnd_ = new Debouncer(
            *clock_, debounceInterval, [this] { endNudgeBurst(); }, this);
    }
    nudgeBurstEnd_->request();
}

bool AnnotationManager::endNudgeBurstIfDue()
{
    return nudgeBurstEnd_ && nudgeBurstEnd_->fireIfDue();
}

void AnnotationManager::endNudgeBurst()
{
    if (!nudgeBurst_)
        return;
    // Taken out first: the registration below must not find the burst still pending.
    const NudgeBurst burst = std::move(*nudgeBurst_);
    nudgeBurst_.reset();
    if (nudgeBurstEnd_)
        nudgeBurstEnd_->cancel();
    undoManager_->setPendingStepHook(this, {});
    const QSizeF sum = std::exchange(accumulatedOffset, QSizeF(0, 0));
    originalAnnotations.clear();
    if (sum.width() == 0 && sum.height() == 0)
        return;
    registerUndoForGroupChanges(burst.before, burst.after, QStringLiteral("move"));
    // A step of its own, apart from whatever the current event registers next.
    undoManager_->closeEventGroup();
}

// ---- Drawing and the end of a drag ----

void AnnotationManager::moveCurrentAnnotation(QPointF offset)
{
    if (!currentAnnotation_ || !isFiniteOffset(offset))
        return;
    if (drawingGesture_.shapeStartPoint)
        *drawingGesture_.shapeStartPoint += offset;
    updateCurrentAnnotation([offset](Annotation& annotation) { translate(annotation, offset); });
}

void AnnotationManager::finishMoving()
{
    const bool duplicating = isDuplicating_;
    if (duplicating) {
        std::vector<Annotation> copies = selectedAnnotationCopies();
        if (!copies.empty())
            registerUndoForDuplication(copies);
    } else {
        std::vector<Annotation> before;
        std::vector<Annotation> after;
        bool moved = false;
        for (const Annotation& snapshot : originalAnnotations) {
            if (!selectedAnnotations_.contains(snapshot.id))
                continue;
            const std::optional<Annotation> current = getAnnotationById(snapshot.id);
            if (!current)
                continue;
            moved = moved || current->points != snapshot.points;
            before.push_back(snapshot);
            after.push_back(*current);
        }
        if (moved) {
            qCDebug(lcAnnotationManager).noquote()
                << "Finished moving" << after.size() << "annotations";
            registerUndoForGroupChanges(before, after, QStringLiteral("move"));
        }
        // After the step: the anchor of a moved text goes back onto its box.
        const AnnotationsBatch batch(*this);
        for (const Annotation& item : after) {
            Annotation normalized = item;
            if (normalizeTextAnchorPoint(normalized))
                updateAnnotation(item.id,
                    [&normalized](Annotation& stored) { stored.points = normalized.points; });
        }
    }
    setIsDuplicating(false);
    moveSnapTargets_.reset();
    // The next gesture takes its own snapshot; nothing of this drag reaches it.
    originalAnnotations.clear();
}
