/*
 * Keeps each gesture value beside the signal that announces it, with all setters ending in
 * publish(). The setters for a turned item's handles compare first and may return early; the
 * others pass straight through. No setter touches another's field: ending a resize, for example,
 * leaves the stored handles and start position alone, so a caller clears each value itself.
 */
#include "store/GestureState.h"

// The setter chooses the field and its signal together, so a wrong pair would compile whenever the
// types match.
template <typename T> void GestureState::publish(T& field, T value, void (GestureState::*changed)())
{
    // Stored before the signal goes out, because a directly connected slot runs inside the emit
    // and must read the new value through the getter.
    field = std::move(value);
    emit(this->*changed)();
}

void GestureState::setIsShiftKeyPressed(bool pressed)
{
    publish(isShiftKeyPressed_, pressed, &GestureState::isShiftKeyPressedChanged);
}

void GestureState::setIsControlKeyPressed(bool pressed)
{
    publish(isControlKeyPressed_, pressed, &GestureState::isControlKeyPressedChanged);
}

void GestureState::setIsCommandKeyPressed(bool pressed)
{
    publish(isCommandKeyPressed_, pressed, &GestureState::isCommandKeyPressedChanged);
}

void GestureState::setIsDragging(bool dragging)
{
    publish(isDragging_, dragging, &GestureState::isDraggingChanged);
}

void GestureState::setIsDuplicating(bool duplicating)
{
    publish(isDuplicating_, duplicating, &GestureState::isDuplicatingChanged);
}

void GestureState::setCurrentResizeHandle(ResizeHandle handle)
{
    publish(currentResizeHandle_, handle, &GestureState::currentResizeHandleChanged);
}

void GestureState::setIsResizing(bool resizing)
{
    publish(isResizing_, resizing, &GestureState::isResizingChanged);
}

void GestureState::setIsRotating(bool rotating)
{
    publish(isRotating_, rotating, &GestureState::isRotatingChanged);
}

void GestureState::setCurrentAnnotationRotationHandle(
    std::optional<AnnotationRotationHandle> handle)
{
    // Reduces a handle to its item's id, or to nothing when no ring is hovered, so that two empty
    // values compare equal.
    const auto idOf = [](const std::optional<AnnotationRotationHandle>& value) {
        return value ? std::optional(value->first) : std::nullopt;
    };
    // Moving between two corners of one item stops here, and the corner stored first stays.
    if (idOf(handle) == idOf(currentAnnotationRotationHandle_))
        return;
    publish(currentAnnotationRotationHandle_, std::move(handle),
        &GestureState::currentAnnotationRotationHandleChanged);
}

void GestureState::setCurrentAnnotationResizeHandle(std::optional<ResizeHandleInfo> handle)
{
    if (handle == currentAnnotationResizeHandle_)
        return;
    publish(currentAnnotationResizeHandle_, std::move(handle),
        &GestureState::currentAnnotationResizeHandleChanged);
}

void GestureState::setResizeHandleInitialPosition(std::optional<QPointF> position)
{
    publish(resizeHandleInitialPosition_, std::move(position),
        &GestureState::resizeHandleInitialPositionChanged);
}
