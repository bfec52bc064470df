#pragma once

#include "ui/canvas/CanvasScene.h"
#include "utils/DimensionLabels.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

// The gray box around the selection: a half-point gray outline with white square handles
// around the selection's bounds, or, for a lone selected line or arrow, along it with a handle
// at each end; with the move tool and labels on, it carries the selection's size. Shown while
// something is selected, nothing is being moved or turned and presentation mode is off.
struct SelectionBox {
    bool isLine = false;
    QPointF startPoint; // line
    QPointF endPoint; // line
    double rotation = 0; // line
    QRectF rect; // any other selection
    double zoomScale = 1;
    std::optional<CanvasLabel> label;

    bool operator==(const SelectionBox&) const = default;

    // The box the scene shows, if any.
    static std::optional<SelectionBox> of(const CanvasScene& scene);

    // The outline's width: half a screen point, never below 0.1 canvas units.
    double outlineWidth() const;
    // The side of a handle: 4 (line) or 5 screen points, never below 1 canvas unit.
    double handleSize() const;

    // Paints with the painter in view coordinates.
    void paint(QPainter& painter, const CanvasViewport& viewport,
        const CanvasAppearance& appearance) const;
    QRectF viewBounds(const CanvasViewport& viewport, const CanvasAppearance& appearance) const;
};
