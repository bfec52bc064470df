#include "ui/CommittedLayer.h"

#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <utility>
#include <vector>

#include <cmath>

namespace {

// The rectangle of the image's pixels under a view rectangle.
QRect pixelsOf(const QRect& viewRect, double ratio)
{
    const QRectF scaled(viewRect.x() * ratio, viewRect.y() * ratio, viewRect.width() * ratio,
        viewRect.height() * ratio);
    return scaled.toAlignedRect();
}

// How many bands to paint an area in at once: one for small areas, where starting threads
// costs more than it saves.
int bandCount(const QRegion& pixels)
{
    constexpr qint64 kPixelsPerBand = 256 * 256;
    qint64 area = 0;
    for (const QRect& rect : pixels)
        area += qint64(rect.width()) * rect.height();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    const int rows = std::max(pixels.boundingRect().height(), 1);
    return int(std::clamp<qint64>(area / kPixelsPerBand, 1, std::min(threads, rows)));
}

} // namespace

bool CommittedLayer::fit(const CanvasViewport& viewport)
{
    const double ratio = viewport.pixelRatio();
    const QSize pixels(int(std::ceil(viewport.viewSize.width() * ratio)),
        int(std::ceil(viewport.viewSize.height() * ratio)));
    const bool resized = image_.size() != pixels || image_.devicePixelRatio() != ratio;
    if (resized) {
        image_ = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
    }
    const bool moved = !(viewport == viewport_);
    viewport_ = viewport;
    return resized || moved;
}

void CommittedLayer::redraw(const QRegion& region, const PaintItems& paintItems)
{
    if (image_.isNull() || region.isEmpty())
        return;
    // Whole device pixels, so that no partly covered pixel keeps a stale value.
    const double ratio = viewport_.pixelRatio();
    QRegion pixels;
    for (const QRect& rect : region)
        pixels += pixelsOf(rect, ratio);
    pixels &= image_.rect();
    const QRect extent = pixels.boundingRect();
    const int bands = bandCount(pixels);
    if (bands == 1) {
        paintBand(pixels, paintItems);
        return;
    }
    // Bands of whole rows: no two threads ever touch the same pixel.
    std::vector<QRegion> parts;
    for (int i = 0; i < bands; ++i) {
        const int top = extent.top() + extent.height() * i / bands;
        const int bottom = extent.top() + extent.height() * (i + 1) / bands;
        parts.push_back(pixels & QRect(extent.left(), top, extent.width(), bottom - top));
    }
    QtConcurrent::blockingMap(parts, [&](const QRegion& part) { paintBand(part, paintItems); });
}

void CommittedLayer::paintBand(const QRegion& pixels, const PaintItems& paintItems)
{
    if (pixels.isEmpty())
        return;
    const QRect extent = pixels.boundingRect();
    const double ratio = viewport_.pixelRatio();
    // A view of these rows of the image, sharing its memory, painted in device pixels.
    QImage band(image_.bits() + qsizetype(extent.top()) * image_.bytesPerLine(), image_.width(),
        extent.height(), image_.bytesPerLine(), image_.format());
    QPainter painter(&band);
    painter.translate(0, -extent.top());
    painter.setClipRegion(pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(extent, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setTransform(viewport_.canvasToView(), true);
    const QRectF area(
        extent.x() / ratio, extent.y() / ratio, extent.width() / ratio, extent.height() / ratio);
    paintItems(painter, area);
}

void CommittedLayer::draw(
    QPainter& painter, const QRegion& region, const CanvasViewport& current) const
{
    if (image_.isNull())
        return;
    if (current == viewport_) {
        const double ratio = viewport_.pixelRatio();
        for (const QRect& rect : region) {
            const QRect pixels = pixelsOf(rect, ratio);
            const QRectF target(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                pixels.height() / ratio);
            painter.drawImage(target, image_, QRectF(pixels));
        }
        return;
    }
    // From this picture's view to the current one: back to the canvas, then forward.
    const double k = current.scale() / viewport_.scale();
    const QTransform move(k, 0, 0, k, current.zoomOffset.width() - viewport_.zoomOffset.width() * k,
        current.zoomOffset.height() - viewport_.zoomOffset.height() * k);
    painter.save();
    painter.setWorldTransform(move, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), image_);
    painter.restore();
}
