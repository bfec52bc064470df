#pragma once

#include "models/Color.h"
#include "ui/canvas/CanvasScene.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>

class QPainter;

// What lies under the annotations, back to front: the dark zoom backdrop while the canvas is
// zoomed or panned, the board's background colour while it is enabled, the blackboard colour
// while one is set (each filling the whole view), and, inside the zoomed canvas, the captured
// screen (or the board colour over it) while the canvas is zoomed without a blackboard and
// outside passthrough mode. The blackboard colour lies under the annotations, never over them.
struct CanvasBackground {
    bool showsZoomBackdrop = false;
    std::optional<QColor> boardColor;
    std::optional<QColor> blackboardColor;
    // The zoom background inside the canvas: the captured screen, or a fill in the board colour.
    std::shared_ptr<const QImage> capturedImage;
    std::optional<QColor> zoomBackgroundFill;
    QSizeF canvasSize { 0,
        0 }; // the view's size in canvas coordinates: where the zoom background lies

    bool operator==(const CanvasBackground&) const = default;

    static CanvasBackground of(const CanvasScene& scene);

    // The colour of the board's background style: a solid colour, a gradient's first colour,
    // black for a gradient without colours.
    static QColor boardBackgroundColor(const ColorStyle& style);

    // The colours behind the canvas blended into one; transparent when there are none.
    QColor baseColor() const;
    // Paints the zoom background, the canvas's bottom layer.
    void paintZoomBackground(QPainter& painter, const CanvasViewport& viewport) const;
};

// The colour of the zoom backdrop, "1e1e1e".
inline const QColor kZoomBackdropColor(0x1e, 0x1e, 0x1e);
