#pragma once

#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/GradientControlDrag.h"

class AnnotationManager;

// The canvas's editing operations as the store provides them: its handles, resizing and
// rotating by them, the marquee, the gradient controls of the selected item and the colour
// picked on screen. It keeps the gesture in progress, and the hover and drag of a gradient
// control while the canvas works them. The store must outlive it. Main thread.
class StoreCanvasEditing : public CanvasEditing {
public:
    explicit StoreCanvasEditing(AnnotationManager& store)
        : store_(store)
        , gradientDrag_(store)
    {
    }

    GestureState& gesture() override { return gesture_; }
    const GestureState& gesture() const override { return gesture_; }
    void handleOptionKeyForDuplication(bool isOptionKeyPressed) override;

    std::optional<GradientHitTestResult> hitTestGradientControls(QPointF point) const override;
    const std::optional<GradientHitTestResult>& hoveredGradientControl() const override
    {
        return gradientDrag_.hovered();
    }
    bool isDraggingGradientControl() const override { return gradientDrag_.isDragging(); }
    bool isInteractingWithGradientControls() const override;
    void setGradientHover(const GradientHitTestResult& result) override;
    void clearGradientHover() override;
    void startGradientDrag(const GradientHitTestResult& result) override;
    void handleGradientControlDrag(QPointF point) override;
    bool handleGradientDragEnd(QPointF startLocation, QPointF endLocation) override;
    void endGradientDragCutShort() override { gradientDrag_.endCutShort(); }

    std::optional<ResizeHandleInfo> getAnnotationResizeHandleAtPoint(QPointF point) const override;
    std::optional<std::pair<QUuid, RotationHandle>> getAnnotationRotationHandleAtPoint(
        QPointF point) const override;
    ResizeHandle getResizeHandleAtPoint(QPointF point) const override;
    RotationHandle getRotationHandleAtPoint(QPointF point) const override;

    void startAnnotationResize(const ResizeHandleInfo& info, QPointF initialPoint) override;
    void handleAnnotationResize(QPointF translation) override;
    void startResizing(QPointF point) override;
    void handleResize(QPointF translation) override;
    void endResizing() override;
    void startRotation(QPointF point) override;
    void handleRotation(QPointF point) override;
    void endRotation() override;

    void updateHighlightedAnnotations(const QRectF& rect, bool isCommandPressed) override;
    void selectAnnotationsInRect(
        const QRectF& rect, bool addToSelection, bool isCommandPressed) override;

    // Through the store's colour change in progress; nothing without one.
    void updateColor(const Color& color, bool isPreview) override;

protected:
    AnnotationManager& store() const { return store_; }

private:
    AnnotationManager& store_;
    GestureState gesture_;
    GradientControlDrag gradientDrag_;
};
