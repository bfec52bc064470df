#pragma once

#include "models/Annotation.h"
#include "models/Color.h"
#include "models/ResizeHandle.h"
#include "store/GradientHitTestResult.h"

class GestureState;

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <utility>

// The editing operations of the selection, gradient and colour rules that the canvas calls
// while it routes the pointer: the handles and gradient controls under a point, resizing and
// rotating by a handle, the marquee and applying a picked colour. The canvas decides none of
// them; the composition root hands it the object that does (StoreCanvasEditing). Main thread.
class CanvasEditing {
public:
    virtual ~CanvasEditing() = default;

    // ---- The gesture in progress ----
    // The modifier keys, the drag and the handles of the pointer's gesture, which the canvas
    // keeps up to date and the operations below read and change.
    virtual GestureState& gesture() = 0;
    virtual const GestureState& gesture() const = 0;
    // Option pressed or released during a move drag: copies of the selection follow the pointer
    // while it is held, the source items again once it is released.
    virtual void handleOptionKeyForDuplication(bool isOptionKeyPressed) = 0;

    // ---- Gradient controls of the selected item ----
    virtual std::optional<GradientHitTestResult> hitTestGradientControls(QPointF) const = 0;
    // The control the pointer hovers, and whether one is dragged.
    virtual const std::optional<GradientHitTestResult>& hoveredGradientControl() const = 0;
    virtual bool isDraggingGradientControl() const = 0;
    // A gradient control is dragged, lies under the last pointer position, or is hovered.
    virtual bool isInteractingWithGradientControls() const = 0;
    virtual void setGradientHover(const GradientHitTestResult&) = 0;
    virtual void clearGradientHover() = 0;
    virtual void startGradientDrag(const GradientHitTestResult&) = 0;
    virtual void handleGradientControlDrag(QPointF) = 0;
    // Ends a gradient control drag; false when none is in progress.
    virtual bool handleGradientDragEnd(QPointF startLocation, QPointF endLocation) = 0;
    // Ends a gradient control drag whose release will not come, where the pointer left it.
    virtual void endGradientDragCutShort() = 0;

    // ---- Handles under a canvas point ----
    virtual std::optional<ResizeHandleInfo> getAnnotationResizeHandleAtPoint(QPointF) const = 0;
    virtual std::optional<std::pair<QUuid, RotationHandle>> getAnnotationRotationHandleAtPoint(
        QPointF) const = 0;
    virtual ResizeHandle getResizeHandleAtPoint(QPointF) const = 0;
    virtual RotationHandle getRotationHandleAtPoint(QPointF) const = 0;

    // ---- Resizing and rotating ----
    virtual void startAnnotationResize(const ResizeHandleInfo&, QPointF initialPoint) = 0;
    virtual void handleAnnotationResize(QPointF translation) = 0;
    virtual void startResizing(QPointF) = 0;
    virtual void handleResize(QPointF translation) = 0;
    virtual void endResizing() = 0;
    virtual void startRotation(QPointF) = 0;
    virtual void handleRotation(QPointF) = 0;
    virtual void endRotation() = 0;

    // ---- The marquee ----
    // Highlights what a marquee over the rectangle would select.
    virtual void updateHighlightedAnnotations(const QRectF&, bool isCommandPressed) = 0;
    virtual void selectAnnotationsInRect(const QRectF&, bool addToSelection, bool isCommandPressed)
        = 0;

    // ---- Colour ----
    // Applies the colour through the store's colour change in progress.
    virtual void updateColor(const Color&, bool isPreview) = 0;
};
