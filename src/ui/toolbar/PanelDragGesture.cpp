/*
 * Measures a drag from the press point rather than from the previous move, so each translation is
 * the whole distance so far. isDragging_ pairs one setOverrideCursor with one
 * restoreOverrideCursor.
 */
#include "ui/toolbar/PanelDragGesture.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>

PanelDragGesture::PanelDragGesture(double threshold)
    : threshold_(threshold)
{
}

PanelDragGesture::~PanelDragGesture()
{
    // Destroyed in mid-drag, the gesture would otherwise leave the closed hand on the
    // application's cursor stack.
    endDrag();
}

void PanelDragGesture::press(QPointF globalPoint)
{
    pressPoint_ = globalPoint;
}

std::optional<QPointF> PanelDragGesture::move(QPointF globalPoint)
{
    if (!pressPoint_)
        return std::nullopt;
    const QPointF translation = globalPoint - *pressPoint_;
    if (!isDragging_) {
        // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag, while (6, 7)
        // does not.
        if (std::hypot(translation.x(), translation.y()) < threshold_)
            return std::nullopt;
        isDragging_ = true;
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    }
    return translation;
}

std::optional<QPointF> PanelDragGesture::release(QPointF globalPoint)
{
    if (!pressPoint_)
        return std::nullopt;
    const QPointF translation = globalPoint - *pressPoint_;
    pressPoint_.reset();
    if (!isDragging_)
        return std::nullopt;
    endDrag();
    return translation;
}

void PanelDragGesture::cancel()
{
    pressPoint_.reset();
    endDrag();
}

void PanelDragGesture::endDrag()
{
    if (!isDragging_)
        return;
    isDragging_ = false;
    // The hand set when the drag began goes with it.
    QGuiApplication::restoreOverrideCursor();
}
