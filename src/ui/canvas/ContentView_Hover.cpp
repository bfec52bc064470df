// Pointer moves without a button: where the pointer is, which gradient control, handle or item
// lies under it, and, in colour-pick mode, the colours around it.

#include "ui/canvas/ContentView.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationPicker.h"
#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/InteractionState.h"
#include "store/SelectionGeometry.h"
#include "ui/canvas/MagnifiedColorPicker.h"
#include "ui/widgets/CanvasPanels.h"

namespace {

// The kinds whose own border colour is picked where the pointer lies on them.
bool picksBorderColor(const Annotation& annotation)
{
    switch (annotation.type) {
    case AnnotationType::circle:
    case AnnotationType::arrow:
    case AnnotationType::line:
    case AnnotationType::pen:
        // A gradient or other non-solid border has no single colour to hand over, so the item then
        // counts as not picked, like the kinds below.
        return annotation.borderStyle.isSolid();
    case AnnotationType::rectangle:
    case AnnotationType::text:
    case AnnotationType::snip:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return false;
    }
    return false; // only a value outside the kinds gets here
}

} // namespace

// Settles what lies under the pointer in a fixed order: gradient controls first, then handles,
// then the item itself. A gradient control excludes handles, but the item is tracked in either
// case.
void ContentView::handleMouseMoved(QPointF viewPoint)
{
    // Returning here leaves the recorded position and all hover states as the last handled move
    // set them.
    if (!window() || isPassthroughMode())
        return;
    pointerOnCanvas();
    const QPointF point = transformedPoint(viewPoint);
    // Recorded before the Alt branch returns, because setOptionKeyPressed looks for a resize
    // handle at this position when Alt is released.
    store_.interaction().recordCursorPosition(point);

    // With Alt held no handle or gradient control may stay hovered, since a drag then duplicates.
    // This path also returns before the colours are sampled.
    if (isOptionKeyPressed_) {
        clearHandleHover();
        editing_.clearGradientHover();
        trackHoveredAnnotation(point);
        updateCursor();
        return;
    }

    bool onGradientControl = false;
    if (panels_.isPaletteShowingColorSelector() || store_.selectedAnnotations().size() == 1) {
        if (const std::optional<GradientHitTestResult> control
            = editing_.hitTestGradientControls(point)) {
            clearHandleHover();
            editing_.setGradientHover(*control);
            onGradientControl = true;
        } else {
            editing_.clearGradientHover();
        }
    }
    if (!onGradientControl) {
        // The first handle found wins; the others are cleared.
        std::optional<ResizeHandleInfo> annotationResize
            = editing_.getAnnotationResizeHandleAtPoint(point);
        std::optional<std::pair<QUuid, RotationHandle>> annotationRotation;
        ResizeHandle resize = ResizeHandle::none;
        RotationHandle rotation = RotationHandle::none;
        // Each lookup runs only if the ones before it found nothing. Where an item's resize handle
        // and the selection's overlap, annotationResize is set and the other three keep their
        // empty values, which the writes below use to clear older hovers.
        if (!annotationResize) {
            annotationRotation = editing_.getAnnotationRotationHandleAtPoint(point);
            if (!annotationRotation) {
                resize = editing_.getResizeHandleAtPoint(point);
                if (resize == ResizeHandle::none)
                    rotation = editing_.getRotationHandleAtPoint(point);
            }
        }
        if (gesture_.currentAnnotationResizeHandle() != annotationResize)
            gesture_.setCurrentAnnotationResizeHandle(annotationResize);
        if (gesture_.currentAnnotationRotationHandle() != annotationRotation)
            gesture_.setCurrentAnnotationRotationHandle(annotationRotation);
        if (gesture_.currentResizeHandle() != resize)
            gesture_.setCurrentResizeHandle(resize);
        store_.selectionGeometry().setRotationHandle(rotation);
    }

    // Must come before updateColorsAtPoint, which reads the hovered item to choose the centre
    // colour.
    trackHoveredAnnotation(point);
    if (store_.isInColorPickMode())
        updateColorsAtPoint(viewPoint);
    updateCursor();
}

// Leaves the gradient hover alone: one caller clears it next, the other sets it.
void ContentView::clearHandleHover()
{
    if (gesture_.currentAnnotationResizeHandle())
        gesture_.setCurrentAnnotationResizeHandle(std::nullopt);
    if (gesture_.currentAnnotationRotationHandle())
        gesture_.setCurrentAnnotationRotationHandle(std::nullopt);
    if (gesture_.currentResizeHandle() != ResizeHandle::none)
        gesture_.setCurrentResizeHandle(ResizeHandle::none);
    store_.selectionGeometry().setRotationHandle(RotationHandle::none);
}

void ContentView::trackHoveredAnnotation(QPointF point)
{
    const AnnotationType tool = store_.currentTool();
    const bool tracks = traitsOf(tool).pointsAtItems && !panels_.isUIHovered();
    // A tool that does not point at items, or a pointer over the panels, gives the same empty
    // result as a miss, so an earlier hover is dropped below.
    const std::optional<std::size_t> index = tracks ? picker_->indexAt(point) : std::nullopt;
    if (!index) {
        if (hoveredAnnotation_)
            setHoveredAnnotation(std::nullopt);
        return;
    }
    // Set again when the item under the pointer changed, even if it is the same one.
    const Annotation& hit = store_.annotations()[*index];
    if (!hoveredAnnotation_ || !(*hoveredAnnotation_ == hit))
        setHoveredAnnotation(hit);
}

// Takes the view point, not the canvas point, because mapToGlobal expects widget coordinates.
// toPoint rounds to whole pixels: (10.6, 20.2) becomes (11, 20).
void ContentView::updateColorsAtPoint(QPointF viewPoint)
{
    // Stays empty when no item is hovered or its border does not qualify, for example over a text
    // item.
    std::optional<Color> centre;
    if (hoveredAnnotation_ && picksBorderColor(*hoveredAnnotation_))
        centre = hoveredAnnotation_->borderStyle.solidColor();
    sampler_->request(mapToGlobal(viewPoint).toPoint(), centre);
}

// Keeps the grid and its centre colour together and passes the same pair to the magnifier, so the
// stored colours match those it was given.
void ContentView::colorsSampled(const ColorGrid& grid, const Color& centre)
{
    surroundingColors_ = grid;
    colorUnderCursor_ = centre;
    magnifier_->setColors(grid, centre);
}
