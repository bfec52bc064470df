// Moving the selection by a drag (with snapping and its guides) and by arrow-key nudges, and the
// undo steps that end a drag and a burst of nudges.

#include "store/SelectionGeometry.h"

#include "models/AnnotationKind.h"
#include "platform/Debouncer.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GestureState.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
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

// A NaN or infinite offset would spoil every coordinate it is added to, so the moves below refuse
// it before they touch an item.
bool isFiniteOffset(QPointF offset)
{
    return std::isfinite(offset.x()) && std::isfinite(offset.y());
}

bool isBelowLeastMove(QPointF offset)
{
    // Both axes must be small: (0.05, 3) still moves the items, while (0.1, 0.1) does not, as the
    // limit itself counts as jitter.
    return std::abs(offset.x()) <= kLeastMove && std::abs(offset.y()) <= kLeastMove;
}

} // namespace

// board_ refers to the object that ownBoard_ holds, so the board passed in must not be null, and
// ownBoard_ must be declared before board_ in the class.
SelectionGeometry::SelectionGeometry(std::unique_ptr<SelectionGeometryBoard> board)
    : ownBoard_(std::move(board))
    , board_(*ownBoard_)
{
}

// Defined here, where the board and the debouncer are complete types, as deleting them through a
// unique_ptr requires.
SelectionGeometry::~SelectionGeometry() = default;

// The cached boxes belong to unselected items. Moving the selection itself leaves them right, so
// they survive translateSelection; after another write they may be stale and are dropped.
void SelectionGeometry::itemsWritten()
{
    if (!isTranslatingSelection_)
        moveSnapTargets_.reset();
}

// An open burst holds snapshots of the old selection, so it ends here. The cached boxes leave out
// the selected items, so another selection needs a new list.
void SelectionGeometry::selectionChanging()
{
    endNudgeBurst();
    moveSnapTargets_.reset();
}

// What one snapping step works with, in board units except for the window size. It owns the boxes
// that targets() points to.
struct SelectionGeometry::MoveSnapState {
    std::shared_ptr<const std::vector<QRectF>> all; // held for the step's length
    std::optional<std::vector<QRectF>> inView; // none: every box counts as visible
    double threshold = 0;
    double rowTolerance = 0;
    std::optional<QSizeF> window;

    // The result holds a span into this state, so the state must outlive it.
    MoveSnapTargets targets() const
    {
        return { *all, inView ? std::span<const QRectF>(*inView) : std::span<const QRectF>(*all),
            threshold, rowTolerance, window };
    }
};

void SelectionGeometry::translateSelection(QPointF offset)
{
    // Tells itemsWritten to keep the snap targets. Declared before the batch, it is rolled back
    // after the batch has closed, so writes reported at that moment still find the flag set.
    const QScopedValueRollback<bool> keepTargets(isTranslatingSelection_, true);
    const SelectionGeometryBoard::Batch batch(board_);
    for (const QUuid& id : board_.selectedAnnotations())
        board_.updateAnnotation(
            id, [offset](Annotation& annotation) { translateAnnotation(annotation, offset); });
}

// Moves without snapping and records no undo step; for a drag, finishMoving does that.
void SelectionGeometry::moveSelectedAnnotations(QPointF offset)
{
    if (board_.selectedAnnotations().isEmpty() || !isFiniteOffset(offset)
        || isBelowLeastMove(offset))
        return;
    translateSelection(offset);
}

void SelectionGeometry::moveAnnotation(const Annotation& annotation, QPointF offset)
{
    // Just the id of the passed item is used: the offset goes onto the stored item, whose position
    // may differ from the copy's.
    if (!isFiniteOffset(offset)
        || !board_.updateAnnotation(
            annotation.id, [offset](Annotation& stored) { translateAnnotation(stored, offset); }))
        return;
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Moved annotation " << uuidString(annotation.id) << " by (" << offset.x() << ", "
        << offset.y() << ")";
}

// ---- Drag with snapping ----

SelectionGeometry::MoveSnapState SelectionGeometry::moveSnapState()
{
    // Built on the first step after a reset and reused by later ones, so a drag does not gather
    // the boxes anew for each pointer move.
    if (!moveSnapTargets_) {
        std::vector<QRectF> boxes;
        boxes.reserve(board_.annotations().size());
        for (const Annotation& annotation : board_.annotations()) {
            if (!board_.selectedAnnotations().contains(annotation.id))
                boxes.push_back(RectRules::standardized(annotation.bounds));
        }
        moveSnapTargets_ = std::make_shared<const std::vector<QRectF>>(std::move(boxes));
    }
    // Distances given in screen points are divided by the zoom to get board units: at zoom 2 the
    // row tolerance of 5 becomes 2.5.
    const double scale = usableZoomScale(board_.zoomScale());
    MoveSnapState state;
    // Shares ownership, so the boxes outlive a reset of moveSnapTargets_ in the middle of the
    // step.
    state.all = moveSnapTargets_;
    state.threshold = board_.snapThreshold() / scale;
    state.rowTolerance = kRowTolerance / scale;
    if (const QWindow* window = board_.overlayWindow())
        state.window = QSizeF(window->size());
    if (!state.window)
        return state;
    const QSizeF offset = board_.zoomOffset();
    // The visible part of the board: the window shifted back by the zoom offset and divided by the
    // zoom. At zoom 2 with offset (100, 50), a window of 800 by 600 shows the rectangle at (-50,
    // -25), 400 by 300.
    const QRectF view(-offset.width() / scale, -offset.height() / scale,
        state.window->width() / scale, state.window->height() / scale);
    // Set even if no box turns out visible: an empty list means none in view, an unset one means
    // all.
    state.inView.emplace();
    for (const QRectF& box : *moveSnapTargets_) {
        if (RectRules::intersects(box, view))
            state.inView->push_back(box);
    }
    return state;
}

void SelectionGeometry::moveSelectedAnnotationsWithSnap(QPointF offset, const GestureState& gesture)
{
    if (board_.selectedAnnotations().isEmpty() || !isFiniteOffset(offset))
        return;
    if (!board_.areSnapGuidesEnabled() || gesture.isCommandKeyPressed()) {
        moveSelectedAnnotations(offset);
        return;
    }
    // Tested before the targets are gathered, so jitter costs no work.
    if (isBelowLeastMove(offset))
        return;
    // Held in a local because targets refers to it, both for the snapped offset and for the guides
    // after the move.
    const MoveSnapState state = moveSnapState();
    const MoveSnapTargets targets = state.targets();
    // The snapped offset passes the least-move test again, so a snap that holds the items where
    // they are writes nothing. The guides below are computed from the bounds after this move.
    moveSelectedAnnotations(snapMoveOffset(board_.selectedAnnotationsBounds(), offset, targets));
    // Guides explain the move tool's drags only; other tools still snap.
    if (traitsOf(board_.currentTool()).selectsItems)
        board_.setActiveSnapGuides(moveSnapGuides(board_.selectedAnnotationsBounds(), targets));
    else
        board_.setActiveSnapGuides({});
}

// ---- Nudges ----

void SelectionGeometry::moveSelectedAnnotationsDebounced(QPointF offset)
{
    if (!isFiniteOffset(offset))
        return;
    // The first nudge opens a burst with a snapshot; later ones join it until it ends, so a run of
    // key presses becomes one undo step.
    if (!nudgeBurst_) {
        std::vector<Annotation> before = board_.selectedAnnotationsInPaintOrder();
        if (before.empty())
            return; // nothing selected moves
        // The burst's own snapshot, whatever an earlier gesture left in
        // board_.originalAnnotations().
        board_.keepOriginalAnnotations();
        nudgeBurst_ = NudgeBurst { std::move(before), {} };
        accumulatedOffset_ = QSizeF(0, 0);
        // Gives the board a way to close the burst itself while its step is still unregistered.
        board_.setPendingStepHook([this] { endNudgeBurst(); });
    }
    accumulatedOffset_ += QSizeF(offset.x(), offset.y());
    translateSelection(offset);
    // Replaced at each nudge while the before state stays. Three nudges of 1 to the right give one
    // step from 0 to 3.
    nudgeBurst_->after = board_.selectedAnnotationsInPaintOrder();
    if (!nudgeBurstEnd_) {
        nudgeBurstEnd_ = std::make_unique<Debouncer>(
            board_.clock(), debounceInterval, [this] { endNudgeBurst(); });
    }
    nudgeBurstEnd_->request();
}

// False when no nudge has created the debouncer yet.
bool SelectionGeometry::endNudgeBurstIfDue()
{
    return nudgeBurstEnd_ && nudgeBurstEnd_->fireIfDue();
}

void SelectionGeometry::endNudgeBurst()
{
    // The debouncer, the board's hook and a selection change can all lead here, so a call without
    // an open burst must do nothing.
    if (!nudgeBurst_)
        return;
    // Taken out first: the registration below must not find the burst still pending.
    const NudgeBurst burst = std::move(*nudgeBurst_);
    nudgeBurst_.reset();
    if (nudgeBurstEnd_)
        nudgeBurstEnd_->cancel();
    board_.setPendingStepHook({});
    const QSizeF sum = std::exchange(accumulatedOffset_, QSizeF(0, 0));
    board_.clearOriginalAnnotations();
    // Nudges that cancel out, such as 1 to the right and 1 to the left, leave no undo step. The
    // burst's state is already cleared by then.
    if (sum.width() == 0 && sum.height() == 0)
        return;
    board_.registerUndoForGroupChanges(burst.before, burst.after, QStringLiteral("move"));
    // A step of its own, apart from whatever the current event registers next.
    board_.closeEventGroup();
}

// ---- The end of a drag ----

void SelectionGeometry::finishMoving(GestureState& gesture)
{
    // Dragged copies are recorded as one duplication step that holds them where they were dropped,
    // with no separate move step.
    const bool duplicating = gesture.isDuplicating();
    if (duplicating) {
        std::vector<Annotation> copies = board_.selectedAnnotationsInPaintOrder();
        if (!copies.empty())
            board_.registerUndoForDuplication(copies);
    } else {
        std::vector<Annotation> before;
        std::vector<Annotation> after;
        bool moved = false;
        for (const Annotation& snapshot : board_.originalAnnotations()) {
            if (!board_.selectedAnnotations().contains(snapshot.id))
                continue;
            // before and after must stay parallel, so a snapshot whose item is no longer selected
            // or no longer on the board goes into neither.
            const std::optional<Annotation> current = board_.getAnnotationById(snapshot.id);
            if (!current)
                continue;
            // One item with changed points is enough for a step; a press and release without
            // movement records none.
            moved = moved || current->points != snapshot.points;
            before.push_back(snapshot);
            after.push_back(*current);
        }
        if (moved) {
            qCDebug(lcAnnotationManager).noquote()
                << "Finished moving" << after.size() << "annotations";
            board_.registerUndoForGroupChanges(before, after, QStringLiteral("move"));
        }
        // After the step: the anchor of a moved text goes back onto its box.
        const SelectionGeometryBoard::Batch batch(board_);
        for (const Annotation& item : after) {
            Annotation normalized = item;
            // Tried on a copy first, so that an item is written only when its anchor really
            // changes.
            if (normalizeTextAnchorPoint(normalized))
                board_.updateAnnotation(item.id,
                    [&normalized](Annotation& stored) { stored.points = normalized.points; });
        }
    }
    gesture.setIsDuplicating(false);
    // Dropped even if nothing moved, so the next drag gathers its boxes afresh.
    moveSnapTargets_.reset();
    // The next gesture takes its own snapshot; nothing of this drag reaches it.
    board_.clearOriginalAnnotations();
}
