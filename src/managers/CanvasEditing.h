#pragma once

#include "managers/GradientHitTestResult.h"
#include "models/Annotation.h"
#include "models/Color.h"
#include "models/ResizeHandle.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <utility>

// The editing operations of the selection, gradient and colour rules that the canvas
// calls while it routes the pointer: the handles and gradient controls under a point, resizing
// and rotating by a handle, the marquee and applying a picked colour. Those rules live with their
// own subsystems, which provide them by overriding these operations; an operation that is not
// provided finds nothing and does nothing, so the canvas then treats every press as a press on the
// item or the empty canvas below it. Main thread.
class CanvasEditing {
public:
    virtual ~CanvasEditing() = default;

    // ---- Gradient controls of the selected item ----
    virtual std::optional<GradientHitTestResult> hitTestGradientControls(QPointF) const
    {
        return std::nullopt;
    }
    // A gradient control is dragged, lies under the last pointer position, or is hovered.
    virtual bool isInteractingWithGradientControls() const { return false; }
    virtual void setGradientHover(const GradientHitTestResult&) { }
    virtual void clearGradientHover() { }
    virtual void startGradientDrag(const GradientHitTestResult&) { }
    virtual void handleGradientControlDrag(QPointF) { }
    // Ends a gradient control drag; false when none is in progress.
    virtual bool handleGradientDragEnd(QPointF /*startLocation*/, QPointF /*endLocation*/)
    {
        return false;
    }

    // ---- Handles under a canvas point ----
    virtual std::optional<ResizeHandleInfo> getAnnotationResizeHandleAtPoint(QPointF) const
    {
        return std::nullopt;
    }
    virtual std::optional<std::pair<QUuid, RotationHandle>> getAnnotationRotationHandleAtPoint(
        QPointF) const
    {
        return std::nullopt;
    }
    virtual ResizeHandle getResizeHandleAtPoint(QPointF) const { return ResizeHandle::none; }
    virtual RotationHandle getRotationHandleAtPoint(QPointF) const { return RotationHandle::none; }

    // ---- Resizing and rotating ----
    virtual void startAnnotationResize(const ResizeHandleInfo&, QPointF /*initialPoint*/) { }
    virtual void handleAnnotationResize(QPointF /*translation*/) { }
    virtual void startResizing(QPointF) { }
    virtual void handleResize(QPointF /*translation*/) { }
    virtual void endResizing() { }
    virtual void startRotation(QPointF) { }
    virtual void handleRotation(QPointF) { }
    virtual void endRotation() { }

    // ---- The marquee ----
    // Highlights what a marquee over the rectangle would select.
    virtual void updateHighlightedAnnotations(const QRectF&, bool /*isCommandPressed*/) { }
    virtual void selectAnnotationsInRect(
        const QRectF&, bool /*addToSelection*/, bool /*isCommandPressed*/)
    {
    }

    // ---- Colour ----
    // Applies the colour through the store's colour change in progress.
    virtual void updateColor(const Color&, bool /*isPreview*/) { }
};
