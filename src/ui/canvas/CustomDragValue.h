#pragma once

#include <QPointF>
#include <QSizeF>

// One pointer drag on the canvas, in canvas coordinates.
struct CustomDragValue {
    QPointF location; // the pointer now
    QPointF startLocation; // the pointer when the button went down
    QSizeF translation; // location minus startLocation
    // When the pointer was at location, in seconds on the clock of the input events (the window
    // system's own: on X11 the server's time); 0 when the event did not say.
    double time = 0;

    static CustomDragValue between(QPointF startLocation, QPointF location, double time = 0)
    {
        const QPointF moved = location - startLocation;
        return { location, startLocation, QSizeF(moved.x(), moved.y()), time };
    }
    bool operator==(const CustomDragValue&) const = default;
};
