#pragma once

#include <QPointF>
#include <QSizeF>

// One pointer drag on the canvas, in canvas coordinates.
struct CustomDragValue {
    QPointF location; // the pointer now
    QPointF startLocation; // the pointer when the button went down
    QSizeF translation; // location minus startLocation

    static CustomDragValue between(QPointF startLocation, QPointF location)
    {
        const QPointF moved = location - startLocation;
        return { location, startLocation, QSizeF(moved.x(), moved.y()) };
    }
    bool operator==(const CustomDragValue&) const = default;
};
