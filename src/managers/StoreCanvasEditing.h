#pragma once

#include "managers/CanvasEditing.h"

class AnnotationManager;

// The canvas's editing operations as the store provides them: the gradient controls of the
// selected item and the colour picked on screen. The store must outlive it. Main thread.
class StoreCanvasEditing : public CanvasEditing {
public:
    explicit StoreCanvasEditing(AnnotationManager& store)
        : store_(store)
    {
    }

    std::optional<GradientHitTestResult> hitTestGradientControls(QPointF point) const override;
    bool isInteractingWithGradientControls() const override;
    void setGradientHover(const GradientHitTestResult& result) override;
    void clearGradientHover() override;
    void startGradientDrag(const GradientHitTestResult& result) override;
    void handleGradientControlDrag(QPointF point) override;
    bool handleGradientDragEnd(QPointF startLocation, QPointF endLocation) override;
    // Through the store's colour change in progress; nothing without one.
    void updateColor(const Color& color, bool isPreview) override;

protected:
    AnnotationManager& store() const { return store_; }

private:
    AnnotationManager& store_;
};
