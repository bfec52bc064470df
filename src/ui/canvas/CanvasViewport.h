#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// Where the canvas lies in the view that shows it: a canvas point p appears at
// p × scale + zoomOffset, in the view's logical pixels (one per point at zoom 1).
struct CanvasViewport {
    QSizeF viewSize { 0, 0 };
    double devicePixelRatio = 1;
    double zoomScale = 1;
    QSizeF zoomOffset { 0, 0 };

    // The scale the canvas is drawn at: 1 when zoomScale is not finite, never below 0.01.
    double scale() const;
    // The device pixel ratio, 1 when it is not a positive finite number.
    double pixelRatio() const;
    QTransform canvasToView() const;
    QRectF toView(const QRectF& canvasRect) const;
    QRectF toCanvas(const QRectF& viewRect) const;
    // The view's rectangle, from (0, 0).
    QRect viewRect() const;
    // Whether the canvas is drawn unzoomed and unpanned (exactly scale 1, offset (0, 0)).
    bool isIdentity() const;

    bool operator==(const CanvasViewport&) const = default;
};
