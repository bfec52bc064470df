#pragma once

// A map of the selection's geometry, each group implemented in SelectionGeometry_<Concern>.cpp:
//   Moving and nudging with snapping ..................... _MoveSnap.cpp
//   Resizing by handles, its snapping, along turned axes . _Resize.cpp, _ResizeSnap.cpp,
//                                                          _AxisResize.cpp
//   Rotation ............................................. _Rotation.cpp
//   Align, centre, distribute ............................ _Align.cpp (steps: AlignmentStep)
//   Flip, scale and fit .................................. _FlipScale.cpp
//   Layer order .......................................... _LayerOrder.cpp (steps: ReorderStep)
//   Marquee .............................................. _Marquee.cpp

#include "models/Annotation.h"
#include "models/ResizeHandle.h"
#include "store/AlignmentStep.h"
#include "store/SnapPositionFinder.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Debouncer;
class GestureState;
class SelectionGeometryBoard;

// The geometry of the selection: moving it (snapping to the items around it, or nudged by the
// arrow keys), resizing it by the handles of its box or a turned item by its own, turning it,
// lining it up, flipping and scaling it, the paint order of the items and the marquee that
// selects them. It reads and writes the items through a board of its own (SelectionGeometryBoard:
// the items, the selection, the view, batches of writes) and records its undo steps there, in
// the store's history with the store as their target. The store owns it and tells it when the
// items or the selection change. Main thread.
class SelectionGeometry {
public:
    explicit SelectionGeometry(std::unique_ptr<SelectionGeometryBoard> board);
    ~SelectionGeometry();
    SelectionGeometry(const SelectionGeometry&) = delete;
    SelectionGeometry& operator=(const SelectionGeometry&) = delete;

    // ---- What the store tells it (SelectionGeometry_MoveSnap.cpp) ----

    // After every write of the items: the drag's own moves keep the boxes it snaps to, any other
    // write forgets them.
    void itemsWritten();
    // Before the selection changes to another set: a burst of nudges records the items it moved
    // before others start to move, and the drag's snap targets are forgotten.
    void selectionChanging();

    // ---- Moving and nudging (SelectionGeometry_MoveSnap.cpp) ----

    // Quiet time after the last arrow-key nudge before the nudges become one undo step.
    static constexpr double debounceInterval = 1.0;

    // The move primitive: moves the selected items (points, bounds and turned boxes) by the
    // offset, unrounded, as one publication and without an undo step. Nothing when neither
    // component exceeds 0.1 in size, without a selection, or for an offset that is not finite.
    void moveSelectedAnnotations(QPointF offset);
    // Moves the stored item with that item's id (not the values given) by the offset, without
    // an undo step; nothing when no item has the id.
    void moveAnnotation(const Annotation& annotation, QPointF offset);
    // One drag step of the selection: the offset snaps to the items around it (unless the snap
    // guides are off or the gesture holds Command), the selection moves, and activeSnapGuides
    // shows why (only with the move tool). Steps of at most 0.1 on both axes do nothing while
    // snapping. The unselected items' boxes are read once per drag, not at every step.
    void moveSelectedAnnotationsWithSnap(QPointF offset, const GestureState& gesture);
    // One arrow-key nudge: the selection moves at once by any offset. Nudges less than
    // debounceInterval apart form a burst, recorded as one step "move" from the selection just
    // before its first nudge; the burst ends when the interval passes, and earlier when anything
    // else registers an undo step, undoes or redoes, or the selection changes. A burst whose
    // offsets sum to zero records nothing.
    void moveSelectedAnnotationsDebounced(QPointF offset);
    // Ends the burst whose quiet time has passed by the store's clock; its own timer calls it,
    // tests driving a ManualClock call it after advancing. Whether it ended one.
    bool endNudgeBurstIfDue();
    // Ends the burst of nudges now, recording its step.
    void endNudgeBurst();
    bool isNudging() const { return nudgeBurst_.has_value(); }
    // Ends a move drag as one undo step: the copies of an Option-drag, or else, when the points
    // of a selected item differ from its snapshot in originalAnnotations, the group change
    // "move"; then a moved text's anchor is put back on its box. The gesture's duplicating ends
    // either way, and the snapshot is emptied.
    void finishMoving(GestureState& gesture);

    // ---- Resizing the selection by its handles (SelectionGeometry_Resize.cpp) ----

    // The selection handle under a canvas point (8 screen points wide, corners before edges);
    // a lone selected line or arrow offers its start point as topLeft and its end as
    // bottomRight. none in presentation mode, without a selection or with another tool.
    ResizeHandle getResizeHandleAtPoint(QPointF point) const;
    // A resize drag with the gesture's currentResizeHandle, which marks it as resizing: start,
    // every step with the pointer's displacement since the start, end. A step scales the snapshot
    // of the selection inside the box around it (proportionally with Shift or Control, stroke
    // widths, radii and font sizes too with Control, mirrored past the opposite edge), or moves the
    // dragged end of a lone line or arrow; an axis of zero size, or a displacement that is not
    // finite, is left unscaled. The end, also of a resize of one turned item, records one undo step
    // "resize" and puts the gesture's handle back to none.
    void startResizing(QPointF point, GestureState& gesture);
    void handleResize(QPointF translation, const GestureState& gesture);
    void endResizing(GestureState& gesture);

    // ---- Snapping of resizes (SelectionGeometry_ResizeSnap.cpp) ----

    // The displacement adjusted so that each edge the handle moves lands on the nearest edge of
    // an unselected item or on the window centre, with one guide per snapped edge (as
    // SnapPosition::point); unchanged with Command held or the guides switched off.
    SnapPosition findSnapPositionForResize(
        ResizeHandle handle, QPointF translation, const GestureState& gesture) const;

    // ---- Handles of turned items and resizing along their axes (_AxisResize.cpp) ----

    // The resize handle (corners, then side middles) of a selected item turned by other than a
    // multiple of 90 degrees under the point, searching from the bottom of the paint order;
    // never a line's or arrow's. Handles are squares 8 screen points wide, not turned.
    std::optional<ResizeHandleInfo> getAnnotationResizeHandleAtPoint(QPointF point) const;
    // The rotation ring (8 to 16 screen points out) of such an item's corner under the point,
    // searching from the top of the paint order.
    std::optional<std::pair<QUuid, RotationHandle>> getAnnotationRotationHandleAtPoint(
        QPointF point) const;
    // A resize drag of one turned item by its own handle, each step with the pointer's
    // displacement since the start, measured along the item's axes; the side (or corner)
    // opposite the handle stays. Shift or Control keep proportions, Control also scales the
    // stroke width, corner radius and font size; past the opposite side the axis mirrors (a
    // shape then turns by 180 degrees). A pen stroke's points follow the box; an axis of zero
    // size keeps its scale. The gesture keeps the handle and the start. Ends with endResizing().
    void startAnnotationResize(
        const ResizeHandleInfo& info, QPointF initialPoint, GestureState& gesture);
    void handleAnnotationResize(QPointF translation, const GestureState& gesture);

    // ---- Rotation (SelectionGeometry_Rotation.cpp) ----

    // The selection's rotation ring (8 to 16 screen points out from a corner of its box) under
    // the point; while the gesture rotates, the handle the rotation started with. A lone line or
    // arrow has none.
    RotationHandle getRotationHandleAtPoint(QPointF point, const GestureState& gesture) const;
    // A rotation drag, which marks the gesture as rotating: of the item whose own rotation
    // handle the gesture hovers about its centre, else
    // of the selection about the centre of its box. Every step turns the snapshot by the angle
    // the pointer has swept since the start (with Shift, to a multiple of 15 degrees for the
    // item, or the first selected one); the end records one undo step "rotate". Turns are kept
    // in [0, 360) (a line's or arrow's is the angle of its ends); one that is not finite
    // becomes 0.
    void startRotation(QPointF point, GestureState& gesture);
    void handleRotation(QPointF point, const GestureState& gesture);
    void endRotation(GestureState& gesture);
    // Turns the selection by the angle (degrees, clockwise on the screen) about the centre of
    // its box as one undo step "rotate", as a drag of its ring would (snapping it as Shift
    // does when asked); nothing without a selection.
    void rotateSelectionBy(double degrees, bool snapsToSteps);
    // The selection's rotation ring under the pointer, which the canvas keeps up to date as the
    // pointer moves; none over no ring, and reset when a rotation ends.
    RotationHandle rotationHandle() const { return rotationHandle_; }
    void setRotationHandle(RotationHandle handle) { rotationHandle_ = handle; }
    // Where the rotation drag in progress started; none between drags.
    const std::optional<QPointF>& initialRotationPoint() const { return initialRotationPoint_; }

    // ---- Align, centre, distribute (SelectionGeometry_Align.cpp) ----

    // Each moves the selected items by their stored bounds (rotated ones too) as one undo step,
    // and moves nothing, recording nothing, when the selection is already in place (within
    // 1.0) or there is nothing to do; the reason goes to the log.
    // Centring moves the selection as one block onto the centre of the screen that shows the
    // overlay window, in window coordinates (no zoom or pan); without that window it does nothing.
    void centerSelectedAnnotationsVertically();
    void centerSelectedAnnotationsHorizontally();
    // Aligning puts every item's centre on the centre line of the selection's box.
    void alignSelectedAnnotationsVertically();
    void alignSelectedAnnotationsHorizontally();
    // Spaces three or more items with equal gaps; the outermost two stay. A middle item within
    // 1.0 (inclusive) of its place counts as placed.
    void distributeSelectedAnnotationsHorizontally();
    void distributeSelectedAnnotationsVertically();
    // Lines the items up on one edge of the selection's box (left: the smallest x).
    void alignSelectedAnnotationsLeft();
    void alignSelectedAnnotationsRight();
    void alignSelectedAnnotationsTop();
    void alignSelectedAnnotationsBottom();
    // One undo step for moves already made (alignmentStep).
    void registerUndoForAlignment(
        PositionList oldPositions, PositionList newPositions, const QString& action);

    // ---- Flip, scale and fit (SelectionGeometry_FlipScale.cpp) ----

    // Mirror the selection about the centre line of its box as one undo step: each item's
    // geometry is mirrored, its flag for that axis toggled and its rotation r becomes 180 − r
    // in [0, 360) (0 for one that is not finite). Nothing for an empty selection.
    void flipSelectedAnnotationsHorizontally();
    void flipSelectedAnnotationsVertically();
    // Scales the selection about its box's centre (geometry, stroke widths, corner radii, text
    // size and fixed text box; not rotation, flags or colours) as one undo step. A factor that
    // is not positive and finite, or one that would carry an item beyond the coordinate range,
    // is refused (logged) and changes nothing.
    void scaleSelectedAnnotations(double factor);
    // Scales so that the selection's box gets this height; nothing for a box without height.
    void scaleSelectedAnnotationsToHeight(double height);
    // Scales the selection to fill the overlay window in its tighter direction and centres it
    // there (window coordinates, no zoom or pan), as one undo step "fit to screen". Without the
    // window, or for a selection of no size, nothing changes. The text views are refreshed
    // either way.
    void fitSelectedAnnotationsToScreen();

    // ---- Layer order (SelectionGeometry_LayerOrder.cpp) ----

    // Moves the item at `from` (the items at `indices`) into the gap before the item at `to`
    // (`to` = count: on top), as one undo step. Invalid indices are refused with a warning;
    // an index given twice counts once.
    void reorderAnnotation(qsizetype from, qsizetype to);
    void reorderAnnotations(std::vector<qsizetype> indices, qsizetype to);
    // The undo step of a change of order, given the whole list before and after it
    // (reorderStep).
    void registerUndoForReorder(const std::vector<Annotation>& oldState,
        const std::vector<Annotation>& newState, const QString& actionName);
    void registerRedoForReorder(const std::vector<Annotation>& oldState,
        const std::vector<Annotation>& newState, const QString& actionName);
    // The paint order of the selected items, each change one undo step that restores the whole
    // order (the selection is not part of it); nothing changes, and nothing is recorded, when
    // the items already stand where they would go. To the front and to the back move the
    // selected items above (below) all others, keeping their order, and empty a selection
    // none of whose ids is on the board. Forward (backward) moves each selected item one place
    // past its unselected neighbour above (below); a run of selected items moves as a block.
    void bringSelectedAnnotationsToFront();
    void sendSelectedAnnotationsToBack();
    void bringSelectedAnnotationsForward();
    void sendSelectedAnnotationsBackward();

    // ---- Marquee (SelectionGeometry_Marquee.cpp) ----

    // Replaces the selection with (or adds to it) the items the marquee touches, as one
    // selection step; the selection is assigned even when it stays the same. When the marquee
    // touches nothing and Command is up, the smallest unfilled rectangle or circle around it
    // is taken. Clearing the selection records no step; an empty board changes nothing but
    // the selection.
    void selectAnnotationsInRect(const QRectF& rect, bool addToSelection, bool isCommandPressed);
    // Publishes the ids of the items the marquee touches, only when they changed. Command
    // makes no difference.
    void updateHighlightedAnnotations(const QRectF& rect, bool isCommandPressed);
    // The paint-order indices, ascending, of the items the marquee touches: the bounds index
    // picks the candidates, and a large set of them is tested in parallel to completion.
    std::vector<std::size_t> annotationsTouchedBy(const QRectF& rect) const;
    // From this many candidates on, they are tested in parallel.
    static constexpr std::size_t parallelMarqueeCandidates = 2048;

    // ---- State of the gesture in progress ----

    // The selection's box when the resize drag in progress started; none between drags.
    const std::optional<QRectF>& initialResizeRect() const { return initialResizeRect_; }

private:
    // ---- Rotation ----

    // One step of the rotation in progress towards the pointer, and its end.
    void turnTowards(QPointF point, bool snapsToSteps);
    void finishRotation();

    // ---- Moving ----

    // Translates the selected items with one publication, keeping the drag's snap targets.
    void translateSelection(QPointF offset);
    // The unselected items' boxes (read once per drag) and the view they are seen through.
    struct MoveSnapState;
    MoveSnapState moveSnapState();

    // ---- Align ----

    // Moves each of the items, in order, by the offset asked of its current bounds, and
    // records the moves as one alignment step.
    void moveAndRecordAlignment(const std::vector<Annotation>& items,
        const std::function<QPointF(const QRectF&)>& offsetFor, const QString& action);
    // The centre of the screen showing the overlay window, in the window's coordinates.
    std::optional<QPointF> screenCentreInWindow() const;
    // Centring moves along the given axis; aligning puts the centres on a line of the given
    // direction (a vertical line: the items move along x).
    void centerSelectedAnnotations(Qt::Orientation movement);
    void alignSelectedAnnotationCentres(Qt::Orientation line);
    enum class Edge { left, right, top, bottom };
    void alignSelectedAnnotationsToEdge(Edge edge);
    void distributeSelectedAnnotations(Qt::Orientation orientation);

    // ---- Flip, scale and layer order ----

    void flipSelectedAnnotations(Qt::Orientation orientation);
    // Puts the items into the arranged order as one reorder step with that name.
    void applyArrangement(std::vector<Annotation> arranged, const QString& actionName);

    std::unique_ptr<SelectionGeometryBoard> ownBoard_;
    SelectionGeometryBoard& board_;

    // The selection before a burst of nudges and after its latest nudge.
    struct NudgeBurst {
        std::vector<Annotation> before;
        std::vector<Annotation> after;
    };
    std::optional<NudgeBurst> nudgeBurst_;
    std::unique_ptr<Debouncer> nudgeBurstEnd_; // made on first use
    // The unselected items' boxes of the drag in progress; any other change of the items or of
    // the selection forgets them.
    std::shared_ptr<const std::vector<QRectF>> moveSnapTargets_;
    bool isTranslatingSelection_ = false;
    // The sum of the nudges of the burst in progress.
    QSizeF accumulatedOffset_;

    // The gesture in progress: where a resize or rotation started, the pointer's angle about
    // the pivot then, and the item turned alone by its own ring.
    std::optional<QRectF> initialResizeRect_;
    std::optional<QPointF> initialRotationPoint_;
    std::optional<double> initialRotationAngle_;
    RotationHandle rotationHandle_ = RotationHandle::none;
    std::optional<QUuid> rotatingAnnotationId_;
};
