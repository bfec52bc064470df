#pragma once

#include <QPointF>

#include <optional>

// A press on a panel that becomes a drag once the pointer has gone `threshold` points from it;
// the closed hand shows while it drags. Positions are global. Main thread.
class PanelDragGesture {
public:
    explicit PanelDragGesture(double threshold);
    ~PanelDragGesture();
    PanelDragGesture(const PanelDragGesture&) = delete;
    PanelDragGesture& operator=(const PanelDragGesture&) = delete;

    void press(QPointF globalPoint);
    // The translation since the press while dragging; nothing without a press or before the
    // pointer has gone far enough.
    std::optional<QPointF> move(QPointF globalPoint);
    // Ends the press: the translation when it was a drag, nothing when it was a click.
    std::optional<QPointF> release(QPointF globalPoint);
    // Forgets the press and any drag, as when the panel hides or goes back to its place.
    void cancel();

    bool isPressed() const { return pressPoint_.has_value(); }
    bool isDragging() const { return isDragging_; }

private:
    void endDrag();

    const double threshold_;
    std::optional<QPointF> pressPoint_;
    bool isDragging_ = false;
};
