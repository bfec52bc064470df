#pragma once

#include "models/ResizeHandle.h"

#include <QObject>
#include <QPointF>
#include <QUuid>

#include <optional>
#include <utility>

// The state of the pointer's gesture on the canvas and of the modifier keys held with it: the
// keys, the drag, the Option-drag that moves copies, the handles under the pointer, and the
// resize or rotation in progress. The canvas's editing owns it; the canvas writes the keys, the
// drag and the hovered handles, and the selection's geometry, told of it with each step of a
// resize or rotation, writes whether one runs. Every assignment is announced, also of an equal
// value, but for the two handles of a turned item, announced only when they change. Main thread.
class GestureState : public QObject {
    Q_OBJECT
public:
    explicit GestureState(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool isShiftKeyPressed() const { return isShiftKeyPressed_; }
    void setIsShiftKeyPressed(bool pressed);
    bool isControlKeyPressed() const { return isControlKeyPressed_; }
    void setIsControlKeyPressed(bool pressed);
    bool isCommandKeyPressed() const { return isCommandKeyPressed_; }
    void setIsCommandKeyPressed(bool pressed);

    bool isDragging() const { return isDragging_; }
    void setIsDragging(bool dragging);
    // A move drag with Option held: the copies follow the pointer.
    bool isDuplicating() const { return isDuplicating_; }
    void setIsDuplicating(bool duplicating);

    // The handle of the selection's box under the pointer, or the one a resize drags.
    ResizeHandle currentResizeHandle() const { return currentResizeHandle_; }
    void setCurrentResizeHandle(ResizeHandle handle);
    bool isResizing() const { return isResizing_; }
    void setIsResizing(bool resizing);
    bool isRotating() const { return isRotating_; }
    void setIsRotating(bool rotating);

    // The rotation ring of a turned item under the pointer: the item and its corner.
    using AnnotationRotationHandle = std::pair<QUuid, RotationHandle>;
    const std::optional<AnnotationRotationHandle>& currentAnnotationRotationHandle() const
    {
        return currentAnnotationRotationHandle_;
    }
    // Assigned (and announced) only when the item differs; the corner is not compared.
    void setCurrentAnnotationRotationHandle(std::optional<AnnotationRotationHandle> handle);
    // The resize handle of a turned item under the pointer, or the one a resize drags.
    const std::optional<ResizeHandleInfo>& currentAnnotationResizeHandle() const
    {
        return currentAnnotationResizeHandle_;
    }
    // Assigned (and announced) only when the value differs.
    void setCurrentAnnotationResizeHandle(std::optional<ResizeHandleInfo> handle);
    // Where the resize of a turned item by its own handle started.
    const std::optional<QPointF>& resizeHandleInitialPosition() const
    {
        return resizeHandleInitialPosition_;
    }
    void setResizeHandleInitialPosition(std::optional<QPointF> position);

signals:
    void isShiftKeyPressedChanged();
    void isControlKeyPressedChanged();
    void isCommandKeyPressedChanged();
    void isDraggingChanged();
    void isDuplicatingChanged();
    void currentResizeHandleChanged();
    void isResizingChanged();
    void isRotatingChanged();
    void currentAnnotationRotationHandleChanged();
    void currentAnnotationResizeHandleChanged();
    void resizeHandleInitialPositionChanged();

private:
    // Stores the value and announces it.
    template <typename T> void publish(T& field, T value, void (GestureState::*changed)());

    bool isShiftKeyPressed_ = false;
    bool isControlKeyPressed_ = false;
    bool isCommandKeyPressed_ = false;
    bool isDragging_ = false;
    bool isDuplicating_ = false;
    ResizeHandle currentResizeHandle_ = ResizeHandle::none;
    bool isResizing_ = false;
    bool isRotating_ = false;
    std::optional<AnnotationRotationHandle> currentAnnotationRotationHandle_;
    std::optional<ResizeHandleInfo> currentAnnotationResizeHandle_;
    std::optional<QPointF> resizeHandleInitialPosition_;
};
