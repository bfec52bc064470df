#pragma once

#include "ui/CanvasViewport.h"

#include <QImage>
#include <QRegion>

#include <functional>

class QPainter;

// The committed items painted once into a transparent image of the view's size at the device
// pixel ratio, and redrawn only where something changed. A large area is painted in bands on
// several threads at once. Main thread.
class CommittedLayer {
public:
    // Paints the items that fall in one view rectangle; the painter is clipped to it and maps
    // canvas coordinates, with antialiasing on. Called from several threads at once for
    // separate bands of the picture.
    using PaintItems = std::function<void(QPainter& painter, const QRectF& viewRect)>;

    // Makes the image fit the viewport's size and pixel ratio and remembers the viewport it is
    // painted for. Returns true when the whole image must be painted anew.
    bool fit(const CanvasViewport& viewport);
    // Clears the region (view coordinates) and paints it again.
    void redraw(const QRegion& region, const PaintItems& paintItems);

    // Draws the region of the image with the painter in view coordinates, as painted, or, when
    // `current` differs from the viewport it was painted for, scaled and moved to it.
    void draw(QPainter& painter, const QRegion& region, const CanvasViewport& current) const;

    const CanvasViewport& viewport() const { return viewport_; }
    bool isValid() const { return !image_.isNull(); }

private:
    // Clears and paints the image's pixels in the region (device pixels).
    void paintBand(const QRegion& pixels, const PaintItems& paintItems);

    QImage image_;
    CanvasViewport viewport_;
};
