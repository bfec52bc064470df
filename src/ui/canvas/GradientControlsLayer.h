#pragma once

#include "models/Annotation.h"
#include "store/GradientHitTestResult.h"
#include "ui/canvas/CanvasScene.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

// The gradient controls of the one selected item whose border is a gradient: its axis with a
// round handle at each end, a rounded square per stop beside the axis (a blue ring on the stop
// the colour selector edits, a lighter one on the hovered stop) and, while the pointer is over
// the axis, a dashed preview of the colour there. Sizes keep their size on screen down to a
// floor, as the store's hit test measures them. Nothing while presenting or editing a text.
struct GradientControlsLayer {
    std::optional<Annotation> annotation; // none: nothing is drawn
    std::optional<GradientHitTestResult> hovered;
    std::optional<int> focusedStopIndex;
    double zoomScale = 1;

    static GradientControlsLayer of(const CanvasScene& scene);

    // Paints with the painter in canvas coordinates.
    void paint(QPainter& painter) const;
    QRectF canvasBounds() const;

    bool operator==(const GradientControlsLayer& other) const;
};
