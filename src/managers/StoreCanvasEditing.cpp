#include "managers/StoreCanvasEditing.h"

#include "managers/AnnotationManager.h"

StoreCanvasEditing::StoreCanvasEditing(AnnotationManager& store)
    : store_(store)
{
}

std::optional<ResizeHandleInfo> StoreCanvasEditing::getAnnotationResizeHandleAtPoint(
    QPointF point) const
{
    return store_.getAnnotationResizeHandleAtPoint(point);
}

std::optional<std::pair<QUuid, RotationHandle>>
StoreCanvasEditing::getAnnotationRotationHandleAtPoint(QPointF point) const
{
    return store_.getAnnotationRotationHandleAtPoint(point);
}

ResizeHandle StoreCanvasEditing::getResizeHandleAtPoint(QPointF point) const
{
    return store_.getResizeHandleAtPoint(point);
}

RotationHandle StoreCanvasEditing::getRotationHandleAtPoint(QPointF point) const
{
    return store_.getRotationHandleAtPoint(point);
}

void StoreCanvasEditing::startAnnotationResize(const ResizeHandleInfo& info, QPointF initialPoint)
{
    store_.startAnnotationResize(info, initialPoint);
}

void StoreCanvasEditing::handleAnnotationResize(QPointF translation)
{
    store_.handleAnnotationResize(translation);
}

void StoreCanvasEditing::startResizing(QPointF point)
{
    store_.startResizing(point);
}

void StoreCanvasEditing::handleResize(QPointF translation)
{
    store_.handleResize(translation);
}

void StoreCanvasEditing::endResizing()
{
    store_.endResizing();
}

void StoreCanvasEditing::startRotation(QPointF point)
{
    store_.startRotation(point);
}

void StoreCanvasEditing::handleRotation(QPointF point)
{
    store_.handleRotation(point);
}

void StoreCanvasEditing::endRotation()
{
    store_.endRotation();
}
