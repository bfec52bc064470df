#pragma once

#include <QUuid>

// The gradient control of a selected item under a point. Two results are equal when they are the
// same kind of control with equal fields (positions compared exactly): that tells whether the
// control under the pointer has changed.
struct GradientHitTestResult {
    enum class Kind { colorStop, startHandle, endHandle, gradientLine };

    Kind kind = Kind::startHandle;
    QUuid annotationId;
    int stopIndex = 0; // colorStop only
    double position = 0; // gradientLine only: 0 … 1 along the gradient axis

    static GradientHitTestResult colorStop(const QUuid& annotationId, int stopIndex)
    {
        return { Kind::colorStop, annotationId, stopIndex, 0 };
    }
    static GradientHitTestResult startHandle(const QUuid& annotationId)
    {
        return { Kind::startHandle, annotationId, 0, 0 };
    }
    static GradientHitTestResult endHandle(const QUuid& annotationId)
    {
        return { Kind::endHandle, annotationId, 0, 0 };
    }
    static GradientHitTestResult gradientLine(const QUuid& annotationId, double position)
    {
        return { Kind::gradientLine, annotationId, 0, position };
    }

    bool operator==(const GradientHitTestResult&) const = default;
};
