#pragma once

#include "ui/canvas/CanvasViewport.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;
class QThreadPool;

// The committed items painted once into a transparent image of the view's size at the device
// pixel ratio, and redrawn only where something changed. A pan by whole device pixels shifts the
// picture and leaves only the strips that came into view to paint. A large area is painted in
// strips of rows, taken in turn by several threads. Main thread.
class CommittedLayer {
public:
    // Paints the items that fall in one view rectangle; the painter is clipped to it and maps
    // canvas coordinates, with antialiasing on. Called from several threads at once for
    // separate strips of the picture.
    using PaintItems = std::function<void(QPainter& painter, const QRectF& viewRect)>;

    // Makes the image fit the viewport's size and pixel ratio and remembers the viewport it is
    // painted for. Returns the part of the view (logical coordinates) whose picture is stale:
    // nothing for the same viewport, the strips that came into view for a pan the picture could
    // follow (see shiftTo), the whole view otherwise.
    QRegion fit(const CanvasViewport& viewport);
    // The shift, in device pixels, that turns the picture into that of `viewport`: when only the
    // offset differs, by whole device pixels. Nothing when there is no picture or it cannot.
    std::optional<QPoint> shiftTo(const CanvasViewport& viewport) const;
    // Clears the region (view coordinates) and paints it again, in strips of rows on the pool's
    // threads (Qt's shared pool unless another is given).
    void redraw(const QRegion& region, const PaintItems& paintItems, QThreadPool* pool = nullptr);
    // Paints more items over the region as it is, as redraw() paints them: a picture painted in
    // several passes, each over the last, is the picture of all their items in one.
    void paintOver(const QRegion& region, const PaintItems& paintItems, QThreadPool* pool = nullptr);

    // Draws the region of the image with the painter in view coordinates, as painted, or, when
    // `current` differs from the viewport it was painted for, scaled and moved to it.
    void draw(QPainter& painter, const QRegion& region, const CanvasViewport& current) const;

    const CanvasViewport& viewport() const { return viewport_; }
    bool isValid() const { return !image_.isNull(); }
    std::size_t imageBytes() const { return std::size_t(image_.sizeInBytes()); }
    // How many device pixels have been painted anew so far (for tests and benchmarks).
    std::uint64_t pixelsPainted() const { return pixelsPainted_; }

private:
    // Paints the region in strips, cleared first when asked.
    void paint(const QRegion& region, const PaintItems& paintItems, QThreadPool* pool, bool clear);
    // Paints the image's pixels (at `bits`) in the region (device pixels), cleared first when
    // asked.
    void paintStrip(uchar* bits, const QRegion& pixels, const PaintItems& paintItems, bool clear);
    // Moves the picture by whole device pixels; what comes into view keeps stale pixels.
    void shift(QPoint pixels);

    QImage image_;
    CanvasViewport viewport_;
    std::uint64_t pixelsPainted_ = 0;
};
