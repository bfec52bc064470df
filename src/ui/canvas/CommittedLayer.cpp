#include "ui/canvas/CommittedLayer.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The rectangle of the image's pixels under a view rectangle.
QRect pixelsOf(const QRect& viewRect, double ratio)
{
    const QRectF scaled(viewRect.x() * ratio, viewRect.y() * ratio, viewRect.width() * ratio,
        viewRect.height() * ratio);
    return scaled.toAlignedRect();
}

// How many threads paint an area, and in how many strips of rows: one strip for a small area,
// where starting threads costs more than it saves; for a large one, several strips per thread,
// each taken by the next thread free, so that a thread whose rows held less, or whose core
// another program took, leaves no thread alone with the last rows. Four per thread evened out
// the threads' ends of a whole view of 10,000 items that one band each left far apart.
struct Strips {
    int threads = 1;
    int count = 1;
};

Strips stripsOf(const QRegion& pixels)
{
    constexpr qint64 kPixelsPerStrip = 128 * 128;
    constexpr int kStripsPerThread = 4;
    qint64 area = 0;
    for (const QRect& rect : pixels)
        area += qint64(rect.width()) * rect.height();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    const int rows = std::max(pixels.boundingRect().height(), 1);
    const int count = int(
        std::clamp<qint64>(area / kPixelsPerStrip, 1, std::min(threads * kStripsPerThread, rows)));
    return { std::min(threads, count), count };
}

} // namespace

std::optional<QPoint> CommittedLayer::shiftTo(const CanvasViewport& viewport) const
{
    if (image_.isNull() || viewport.viewSize != viewport_.viewSize
        || viewport.pixelRatio() != viewport_.pixelRatio() || viewport.scale() != viewport_.scale())
        return std::nullopt;
    // Items drawn a fraction of a pixel away are antialiased differently: only whole pixels.
    const double ratio = viewport.pixelRatio();
    const double dx = (viewport.zoomOffset.width() - viewport_.zoomOffset.width()) * ratio;
    const double dy = (viewport.zoomOffset.height() - viewport_.zoomOffset.height()) * ratio;
    constexpr double kWholePixel = 1e-6;
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx - std::round(dx)) > kWholePixel
        || std::abs(dy - std::round(dy)) > kWholePixel)
        return std::nullopt;
    const double limit = std::max(image_.width(), image_.height());
    return QPoint(int(std::clamp(std::round(dx), -limit, limit)),
        int(std::clamp(std::round(dy), -limit, limit)));
}

QRegion CommittedLayer::fit(const CanvasViewport& viewport)
{
    const QRegion wholeView(viewport.viewRect());
    if (const std::optional<QPoint> moved = shiftTo(viewport)) {
        viewport_ = viewport;
        if (moved->isNull())
            return {};
        shift(*moved);
        // The strips the shifted picture leaves, in view coordinates grown to whole points.
        const QRegion stale = QRegion(image_.rect()) - QRegion(image_.rect().translated(*moved));
        const double ratio = viewport.pixelRatio();
        QRegion view;
        for (const QRect& rect : stale)
            view += QRectF(
                rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio)
                        .toAlignedRect();
        return view & wholeView;
    }
    const double ratio = viewport.pixelRatio();
    const QSize pixels(int(std::ceil(viewport.viewSize.width() * ratio)),
        int(std::ceil(viewport.viewSize.height() * ratio)));
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
    }
    viewport_ = viewport;
    return wholeView;
}

void CommittedLayer::shift(QPoint pixels)
{
    const int width = image_.width();
    const int height = image_.height();
    const int columns = width - std::abs(pixels.x());
    if (columns <= 0 || std::abs(pixels.y()) >= height)
        return;
    const int fromColumn = std::max(-pixels.x(), 0);
    const int toColumn = std::max(pixels.x(), 0);
    const auto moveRow = [&](int to) {
        const int from = to - pixels.y();
        const auto* source = reinterpret_cast<const QRgb*>(image_.constScanLine(from)) + fromColumn;
        auto* target = reinterpret_cast<QRgb*>(image_.scanLine(to)) + toColumn;
        std::memmove(target, source, std::size_t(columns) * sizeof(QRgb));
    };
    // Rows are read before they are overwritten: downwards from the bottom, upwards from the top.
    if (pixels.y() > 0) {
        for (int row = height - 1; row >= pixels.y(); --row)
            moveRow(row);
    } else {
        for (int row = 0; row < height + pixels.y(); ++row)
            moveRow(row);
    }
}

void CommittedLayer::redraw(const QRegion& region, const PaintItems& paintItems, QThreadPool* pool)
{
    paint(region, paintItems, pool, true);
}

void CommittedLayer::paintOver(
    const QRegion& region, const PaintItems& paintItems, QThreadPool* pool)
{
    paint(region, paintItems, pool, false);
}

void CommittedLayer::paint(
    const QRegion& region, const PaintItems& paintItems, QThreadPool* pool, bool clear)
{
    if (image_.isNull() || region.isEmpty())
        return;
    // Whole device pixels, so that no partly covered pixel keeps a stale value.
    const double ratio = viewport_.pixelRatio();
    QRegion pixels;
    for (const QRect& rect : region)
        pixels += pixelsOf(rect, ratio);
    pixels &= image_.rect();
    if (pixels.isEmpty())
        return;
    for (const QRect& rect : pixels) {
        if (clear)
            pixelsPainted_ += std::uint64_t(rect.width()) * std::uint64_t(rect.height());
    }
    const QRect extent = pixels.boundingRect();
    const Strips strips = stripsOf(pixels);
    // Strips of whole rows: no two threads ever touch the same pixel.
    std::vector<QRegion> parts;
    for (int i = 0; i < strips.count; ++i) {
        const int top = extent.top() + extent.height() * i / strips.count;
        const int bottom = extent.top() + extent.height() * (i + 1) / strips.count;
        parts.push_back(pixels & QRect(extent.left(), top, extent.width(), bottom - top));
    }
    // Painted on a pool's threads only, even a single strip: the raster engine splits a large
    // fill across Qt's shared pool and waits for it unless it already runs there, and that
    // hand-off costs more than the fill.
    QThreadPool& stripThreads = pool ? *pool : *QThreadPool::globalInstance();
    std::atomic<std::size_t> next { 0 };
    QSemaphore finished;
    uchar* const bits = image_.bits(); // detached here, once, not on the painting threads
    for (int i = 0; i < strips.threads; ++i) {
        stripThreads.start([&finished, &next, &parts, &paintItems, bits, clear, this] {
            for (std::size_t part = next++; part < parts.size(); part = next++)
                paintStrip(bits, parts[part], paintItems, clear);
            finished.release();
        });
    }
    finished.acquire(strips.threads);
}

void CommittedLayer::paintStrip(
    uchar* bits, const QRegion& pixels, const PaintItems& paintItems, bool clear)
{
    if (pixels.isEmpty())
        return;
    const QRect extent = pixels.boundingRect();
    const double ratio = viewport_.pixelRatio();
    // A view of this rectangle of the image, sharing its memory, painted in device pixels: the
    // raster engine then cuts everything to it early.
    QImage strip(
        bits + qsizetype(extent.top()) * image_.bytesPerLine() + qsizetype(extent.left()) * 4,
        extent.width(), extent.height(), image_.bytesPerLine(), image_.format());
    QPainter painter(&strip);
    painter.translate(-extent.left(), -extent.top());
    painter.setClipRegion(pixels);
    if (clear) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(extent, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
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
