#pragma once

#include "ui/canvas/CustomDragValue.h"

#include <QPointF>

#include <functional>
#include <optional>

class QMouseEvent;
class QWheelEvent;

// Turns the raw pointer events of the canvas view into the canvas's three callbacks, drag
// changed, drag ended and double click, with every point converted from view to canvas
// coordinates by the transform current at that event (the start point is kept in view
// coordinates and converted again each time), and each value stamped with its event's own time. The
// first drag-changed call of a drag comes with the press itself, with a zero translation.
//
// The left button drags. The middle button drags too, announced by "MiddleMouseDown" (with
// "location", the view point) before its first drag-changed call and by "MiddleMouseUp" after
// its drag-ended call. Ctrl with the wheel is posted as "CommandScrollWheel" with "deltaY"
// and "location". Everything else (plain wheel, right button, other buttons, moves without a
// drag) is not taken, so that the widgets below receive it. The second press of a double click
// (which Qt hands a widget as the double-click event alone) begins a drag as any press does and
// ends like any click, and then the double-click callback runs, so that the drag its press
// began is always ended; a second press that moves further than the platform's double-click
// distance is a drag alone, and runs no double-click callback.
// Main thread only.
class CanvasEventBridge {
public:
    using Transform = std::function<QPointF(QPointF viewPoint)>;

    std::function<void(const CustomDragValue&)> handleDragChanged;
    std::function<void(const CustomDragValue&)> handleDragEnded;
    std::function<void()> handleDoubleTap;
    // A left press at the view point that belongs to the widget below (a text being edited
    // there), and is therefore not taken.
    std::function<bool(QPointF viewPoint)> passesPressOn;
    // A press of the left or middle button that the bridge takes, before its drag begins: the
    // pointer is on the canvas view itself.
    std::function<void()> handlePress;

    explicit CanvasEventBridge(Transform toCanvas);

    // Each answers whether the bridge took the event.
    bool mousePress(const QMouseEvent& event);
    bool mouseDoubleClick(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    bool wheel(const QWheelEvent& event);

    // Forgets the drag in progress without ending it: its release went elsewhere (the overlay was
    // taken off the screen) or ends nothing (another board opened), and a later move must not
    // carry it on. A middle-button drag is
    // announced as over ("MiddleMouseUp").
    void cancel();

    bool isDragging() const { return isDragging_; }
    bool isMiddleMousePressed() const { return isMiddleMousePressed_; }
    // The drag value at the view point, at the time in seconds (0: unknown); nothing while no
    // drag is in progress.
    std::optional<CustomDragValue> createDragValue(QPointF viewPoint, double time = 0) const;
    // The event's own time in seconds (QInputEvent::timestamp is in milliseconds).
    static double timeOf(const QMouseEvent& event);

    // The "deltaY" of a Ctrl-wheel event: the vertical pixel delta where the device gives one,
    // otherwise ten per wheel notch; turning the wheel towards the user is positive.
    static double commandScrollDelta(const QWheelEvent& event);

private:
    void start(QPointF viewPoint);
    void changed(const QMouseEvent& event) const;
    void end(const QMouseEvent& event);

    Transform toCanvas_;
    std::optional<QPointF> startLocation_; // view coordinates
    bool isDragging_ = false;
    bool isMiddleMousePressed_ = false;
    // Where the second press of a double click came, until its release runs the double-click
    // callback or it moves too far to be a click.
    std::optional<QPointF> doubleClickAt_;
};
