// The drag pipeline: what a press starts with each tool, what each drag change does, what the
// release commits, double clicks, and the reset that ends every drag. A release always ends
// its drag, wherever the pointer is, so nothing of one drag reaches the next.

#include "ui/canvas/ContentView.h"

#include "extensions/ColorExtensions.h"
#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/InPlaceTextEdit.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "store/ItemDrawing.h"
#include "store/ItemRemoval.h"
#include "store/SelectionGeometry.h"
#include "store/SnipCreation.h"
#include "store/TextItemCreation.h"
#include "store/ZoomManager.h"
#include "ui/canvas/CanvasView.h"
#include "ui/widgets/CanvasPanels.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcContentView)

namespace {

// After a release, the text tool places its text once the release has been handled.
constexpr int kTextPlacementDelayMilliseconds = 10;

// A shape drawn from two points goes on growing whatever the current tool; a pen stroke and a
// snip's frame take the current tool's own step.
bool isShapeDrawnFromCorners(AnnotationType type)
{
    const AnnotationKindTraits& kind = traitsOf(type);
    return (kind.isDrawnAsBox || kind.isDrawnFromEndPoints) && !traitsOf(type).holdsPicture;
}

QPointF asPoint(const QSizeF& size)
{
    return { size.width(), size.height() };
}

} // namespace

void ContentView::handleDragChanged(const CustomDragValue& value)
{
    // Over the toolbars only a marquee goes on growing.
    if (panels_.isUIHovered() && !isDrawingSelectionRect_)
        return;
    handleDragStep(value);
    updateCursor();
    requestFrame();
}

void ContentView::handleDragStep(const CustomDragValue& value)
{
    if (editing_.isDraggingGradientControl()) {
        editing_.handleGradientControlDrag(value.location);
        return;
    }
    if (gesture_.isResizing() && gesture_.currentAnnotationResizeHandle()) {
        editing_.handleAnnotationResize(value.location - value.startLocation);
        return;
    }
    if (gesture_.isRotating()) {
        editing_.handleRotation(value.location);
        return;
    }
    if (gesture_.isResizing() && dragStartLocation_) {
        editing_.handleResize(value.location - *dragStartLocation_);
        return;
    }
    if (panels_.hasFocusedElement()) {
        // The drag starts afresh below, with the keyboard focus back on the canvas.
        resetDragState();
        panels_.clearFocusedElement();
    }
    if (panels_.isPaletteShown()) {
        if (panels_.isPaletteHovered())
            return;
        if (panels_.isPaletteShowingColorSelector() && store_.isInColorPickMode()) {
            commitPickedColor(false);
            return;
        }
        if (!(panels_.isPaletteShowingColorSelector()
                && editing_.isInteractingWithGradientControls()))
            panels_.hidePalette();
    }

    const AnnotationType tool = store_.currentTool();
    if (!panels_.isAnnotating() && !traitsOf(tool).selectsItems)
        panels_.setIsAnnotating(true);
    if (traitsOf(tool).holdsText) {
        // The text tool starts no drag: its release places the text.
        store_.interaction().recordCursorPosition(value.location);
        return;
    }
    if (!gesture_.isDragging()) {
        handleDragStart(value);
        store_.interaction().recordCursorPosition(value.location);
        return;
    }
    if (isSpaceKeyPressed_ && store_.currentAnnotation()) {
        // Space held: the shape under construction follows the pointer instead of growing.
        store_.moveCurrentAnnotation(value.location - store_.interaction().lastCursorPosition());
        store_.interaction().recordCursorPosition(value.location);
        return;
    }
    if (store_.currentAnnotation() && isShapeDrawnFromCorners(store_.currentAnnotation()->type)) {
        createOrExtend(value.location, value.time);
        return;
    }

    switch (tool) {
    case AnnotationType::move:
        if (isDrawingSelectionRect_) {
            updateSelectionRect(value);
            store_.setActiveSnapGuides({});
        } else if (!store_.selectedAnnotations().isEmpty()) {
            const QPointF offset = initialDragOffset_
                ? value.location - *initialDragOffset_ - store_.selectedAnnotationsBounds().center()
                : value.location - store_.interaction().lastCursorPosition();
            store_.selectionGeometry().moveSelectedAnnotationsWithSnap(offset, gesture_);
        } else {
            store_.setActiveSnapGuides({});
        }
        break;
    case AnnotationType::hand: {
        const double scale = zoom_.zoomScale();
        const QPointF base = initialDragOffset_.value_or(asPoint(zoom_.zoomOffset()));
        const QPointF target = base + asPoint(value.translation) * scale;
        zoom_.setZoomLevel(scale, zoom_.clampOffset(QSizeF(target.x(), target.y())));
        break;
    }
    case AnnotationType::eraser:
        if (isSignificantDraggingCursor())
            createOrExtend(value.location, value.time);
        break;
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::text:
    case AnnotationType::snip:
        // The press made the drawing; one that is gone (a tool chosen, an undo) leaves the rest
        // of the press drawing nothing.
        if (store_.currentAnnotation())
            createOrExtend(value.location, value.time);
        break;
    }
    store_.interaction().recordCursorPosition(value.location);
}

void ContentView::createOrExtend(QPointF point, double time)
{
    if (!store_.currentAnnotation())
        store_.itemDrawing().createNewAnnotation(point, time);
    else
        store_.itemDrawing().updateExistingAnnotation(point, gesture_.isShiftKeyPressed(), time);
    store_.interaction().recordCursorPosition(point);
}

void ContentView::pointerOnCanvas()
{
    // A press or a move reached the canvas, so no panel lies under the pointer, whatever the
    // panels last heard: one can still count as hovered when its leave never came (under a layer
    // shell, after a drag cut short by a hide whose release the program never got, the pointer
    // crossing a panel after the next show). The canvas then tracks the items under the pointer
    // again, opens its menu and judges a drag as begun off the panels.
    if (!panels_.isUIHovered())
        return;
    qCDebug(lcContentView)
        << "The pointer reached the canvas while a panel counted as under the pointer";
    panels_.clearUIHovered();
}

void ContentView::handleDragStart(const CustomDragValue& value)
{
    qCDebug(lcContentView) << "⚡ drag start";
    if (panels_.isUIHovered())
        return;
    gesture_.setIsDragging(true);
    dragStartLocation_ = value.startLocation;

    const QPointF point = value.startLocation;
    const AnnotationType tool = store_.currentTool();
    if (traitsOf(tool).pansView) {
        initialDragOffset_ = asPoint(zoom_.zoomOffset());
        return;
    }
    // Handles win over the tool.
    if (const std::optional<GradientHitTestResult> control
        = editing_.hitTestGradientControls(point)) {
        qCDebug(lcContentView) << "starting gradient drag";
        editing_.startGradientDrag(*control);
        return;
    }
    if (const std::optional<ResizeHandleInfo> handle
        = editing_.getAnnotationResizeHandleAtPoint(point)) {
        editing_.startAnnotationResize(*handle, point);
        return;
    }
    const bool hasSelection = !store_.selectedAnnotations().isEmpty();
    if (gesture_.currentResizeHandle() != ResizeHandle::none && hasSelection) {
        editing_.startResizing(point);
        return;
    }
    if ((store_.selectionGeometry().rotationHandle() != RotationHandle::none
            || gesture_.currentAnnotationRotationHandle())
        && hasSelection) {
        editing_.startRotation(point);
        return;
    }
    if (!traitsOf(tool).selectsItems) {
        createOrExtend(point, value.time);
        return;
    }
    handleMoveDragStart(value);
}

void ContentView::handleDragEnded(const CustomDragValue& value)
{
    qCDebug(lcContentView) << "⚡ drag end";
    const AnnotationType tool = store_.currentTool();
    if (editing_.handleGradientDragEnd(value.startLocation, value.location)
        || traitsOf(tool).pansView || gesture_.isResizing() || gesture_.isRotating()
        || panels_.isPaletteShown()) {
        dragEndCleanUp();
        return;
    }
    switch (tool) {
    case AnnotationType::text:
        // No text is placed under the toolbars.
        if (!panels_.isUIHovered()) {
            pendingTextLocation_ = value.location;
            QTimer::singleShot(
                kTextPlacementDelayMilliseconds, this, [this] { placePendingText(); });
        }
        break;
    case AnnotationType::eraser:
        if (hoveredAnnotation_)
            ItemRemoval(store_).deleteAnnotation(*hoveredAnnotation_);
        store_.itemDrawing().endAnnotation();
        break;
    case AnnotationType::move:
        handleMoveDragEnded(value);
        break;
    case AnnotationType::snip:
        SnipCreation(store_).finalizeSnipAnnotation();
        break;
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::hand:
        store_.itemDrawing().endAnnotation();
        break;
    }
    dragEndCleanUp();
}

void ContentView::dragEndCleanUp()
{
    store_.setActiveSnapGuides({});
    updateCursor();
    if (gesture_.isResizing()) {
        qCDebug(lcContentView) << "Ending resize operation";
        editing_.endResizing();
    }
    if (gesture_.isRotating()) {
        qCDebug(lcContentView) << "Ending rotate operation";
        editing_.endRotation();
    }
    resetDragState();
    requestFrame();
}

void ContentView::placePendingText()
{
    if (const std::optional<QPointF> location = std::exchange(pendingTextLocation_, std::nullopt))
        InPlaceTextEdit(store_).startEditingText(
            store_.textItemCreation().createEmptyTextAnnotation(*location));
}

void ContentView::handleDoubleTap()
{
    qCDebug(lcContentView) << "handling double tap";
    if (!traitsOf(store_.currentTool()).selectsItems)
        return;
    const std::optional<Annotation> hit
        = annotationUnderCursor(store_.interaction().lastCursorPosition());
    if (hit && traitsOf(hit->type).holdsText) {
        resetDragState();
        InPlaceTextEdit(store_).startEditingText(*hit);
    }
}

void ContentView::endDrawingInProgress()
{
    const std::optional<Annotation>& current = store_.currentAnnotation();
    if (!current)
        return;
    // A snip needs the release that frames it; any other drawing is kept as drawn so far.
    if (traitsOf(current->type).holdsPicture)
        store_.setCurrentAnnotation(std::nullopt);
    else
        store_.itemDrawing().endAnnotation();
}

void ContentView::resetDragState()
{
    qCDebug(lcContentView) << "resetting drag state";
    endDrawingInProgress();
    isDrawingSelectionRect_ = false;
    gesture_.setIsDragging(false);
    dragStartLocation_.reset();
    initialDragOffset_.reset();
    selectionRect_.reset();
    gesture_.setCurrentAnnotationResizeHandle(std::nullopt);
    store_.setHighlightedAnnotations({});
    // Each gesture copies the items it starts from as it starts: copies kept from the last one
    // would hold a whole large board selected for nothing.
    if (!gesture_.isResizing())
        store_.interaction().clearOriginalAnnotations();
    if (gesture_.isDuplicating())
        gesture_.setIsDuplicating(false);
    if (!isSpaceKeyPressed_ && savedToolBeforeSpacePress_)
        restoreTemporaryHandTool(true);
    requestFrame();
}

void ContentView::endGestureInProgress()
{
    if (editing_.isDraggingGradientControl())
        editing_.endGradientDragCutShort();
    if (gesture_.isResizing())
        editing_.endResizing();
    if (gesture_.isRotating())
        editing_.endRotation();
    if (gesture_.isDragging() && !isDrawingSelectionRect_
        && traitsOf(store_.currentTool()).selectsItems
        && !store_.interaction().originalAnnotations().empty())
        store_.selectionGeometry().finishMoving(gesture_);
    resetDragState();
}

void ContentView::cutDragShort()
{
    endGestureInProgress();
    if (canvasView_)
        canvasView_->bridge().cancel();
}

bool ContentView::endDragBeforeCommand(DrawingUnderWay drawing)
{
    if (!canvasView_ || !canvasView_->bridge().isDragging())
        return true;
    const std::optional<Annotation>& current = store_.currentAnnotation();
    if (current && drawing == DrawingUnderWay::isLeft)
        return true;
    qCDebug(lcContentView) << "A command's key ends the drag under way";
    // A snip is made from the release that frames it: one cut short is not made, and the undo
    // that cut it takes nothing else back.
    const bool dropsSnip = current && traitsOf(current->type).holdsPicture;
    cutDragShort();
    if (dropsSnip) {
        qCDebug(lcContentView) << "The snip under way is left out: the key does nothing more";
        return false;
    }
    // The command's own step comes in the same key press: the drag's stays a step of its own.
    store_.undoManager().closeEventGroup();
    return true;
}

void ContentView::updateSelectionRect(const CustomDragValue& value)
{
    if (!dragStartLocation_)
        return;
    const QPointF a = *dragStartLocation_;
    const QPointF b = value.location;
    selectionRect_ = QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()),
        std::abs(b.y() - a.y()));
    editing_.updateHighlightedAnnotations(*selectionRect_, isCommandKeyPressed_);
}

void ContentView::commitPickedColor(bool recordsWithoutContext)
{
    const Color color = colorUnderCursor_;
    const bool hasContext = store_.interaction().changeColorContext() != nullptr;
    if (hasContext) {
        editing_.updateColor(color, false);
        QGuiApplication::clipboard()->setText(hexString(color));
    }
    if (hasContext || recordsWithoutContext)
        ItemColouring(store_).addToRecentColors(ColorStyle(color));
    ItemColouring(store_).exitColorPickMode();
}

void ContentView::setHoveredAnnotation(std::optional<Annotation> annotation)
{
    hoveredAnnotation_ = std::move(annotation);
    if (hoveredAnnotation_)
        store_.setHighlightedAnnotations({ hoveredAnnotation_->id });
    else
        store_.setHighlightedAnnotations({});
    requestFrame();
}
