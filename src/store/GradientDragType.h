#pragma once

#include <QString>

// What a gradient drag in progress moves: a colour stop, a new stop on the gradient line, or one
// end of the gradient.
struct GradientDragType {
    enum class Kind { colorStop, gradientLine, startHandle, endHandle };

    Kind kind = Kind::startHandle;
    int index = 0; // colorStop: the stop being dragged
    double newStopPosition = 0; // gradientLine: 0 … 1 along the gradient axis

    static GradientDragType colorStop(int index) { return { Kind::colorStop, index, 0 }; }
    static GradientDragType gradientLine(double newStopPosition)
    {
        return { Kind::gradientLine, 0, newStopPosition };
    }
    static GradientDragType startHandle() { return { Kind::startHandle, 0, 0 }; }
    static GradientDragType endHandle() { return { Kind::endHandle, 0, 0 }; }

    // "colorStop(2)", "gradientLine(0.25)", "startHandle", "endHandle".
    QString description() const;

    bool operator==(const GradientDragType&) const = default;
};
