#pragma once

#include "managers/CanvasEditing.h"

class AnnotationManager;

// The canvas's editing operations that the store provides: the resize and rotation handles
// of the selection and of single turned items, and resizing and rotating by them. The rest
// keeps CanvasEditing's defaults. The store must outlive it. Main thread.
class StoreCanvasEditing : public CanvasEditing {
public:
    explicit StoreCanvasEditing(AnnotationManager& store);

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

private:
    AnnotationManager& store_;
};
