#include "store/ExportDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Device pixels antialiasing may reach past an outline's box, with room for rounding.
constexpr int kAntialiasingReach = 2;
// Reaches beyond this many pixels are not trusted to fit an int: the call is always painted.
constexpr double kLargestReach = 1 << 28;

bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

// How far past its path a stroke of the pen reaches, in the path's units: half the width, a
// miter join up to its limit, a square cap by the half diagonal.
double penReach(const QPen& pen)
{
    const double half = std::max(pen.widthF(), 0.0) / 2;
    const double factor = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin
        ? std::max(pen.miterLimit(), std::sqrt(2.0))
        : std::sqrt(2.0);
    return half * factor;
}

// A copy of the path that shares nothing with it: the raster engine keeps caches inside a path
// that it fills without a lock, so bands painting at once each paint their own.
QPainterPath ownCopy(const QPainterPath& path)
{
    QPainterPath copy;
    copy.addPath(path);
    copy.setFillRule(path.fillRule());
    return copy;
}

} // namespace

void ExportDrawing::add(Call&& call, const QRectF& deviceBounds)
{
    if (isFinite(deviceBounds) && std::abs(deviceBounds.left()) < kLargestReach
        && std::abs(deviceBounds.right()) < kLargestReach
        && std::abs(deviceBounds.top()) < kLargestReach
        && std::abs(deviceBounds.bottom()) < kLargestReach)
        call.reach = deviceBounds.toAlignedRect().adjusted(
            -kAntialiasingReach, -kAntialiasingReach, kAntialiasingReach, kAntialiasingReach);
    calls_.push_back(std::move(call));
}

void ExportDrawing::fillPath(const QPainterPath& path, const QBrush& brush)
{
    Call call;
    call.kind = Call::Kind::fillPath;
    call.transform = transform_;
    call.path = path;
    call.brush = brush;
    add(std::move(call), transform_.mapRect(path.controlPointRect()));
}

void ExportDrawing::fillPolygon(const QPolygonF& polygon, const QBrush& brush)
{
    Call call;
    call.kind = Call::Kind::fillPolygon;
    call.transform = transform_;
    call.polygon = polygon;
    call.brush = brush;
    add(std::move(call), transform_.mapRect(polygon.boundingRect()));
}

void ExportDrawing::strokePath(const QPainterPath& path, const QPen& pen)
{
    Call call;
    call.kind = Call::Kind::strokePath;
    call.transform = transform_;
    call.path = path;
    call.pen = pen;
    const double reach = penReach(pen);
    // A cosmetic pen's width is in pixels, which the antialiasing margin already covers when
    // it is thin; a wider one is measured after the transform.
    QRectF bounds = path.controlPointRect();
    if (!pen.isCosmetic())
        bounds.adjust(-reach, -reach, reach, reach);
    QRectF device = transform_.mapRect(bounds);
    if (pen.isCosmetic())
        device.adjust(-reach, -reach, reach, reach);
    add(std::move(call), device);
}

void ExportDrawing::drawImage(std::shared_ptr<const QImage> image, const QRectF& target,
    const QRectF& source, double opacity, const QPainterPath& clip, const QTransform& clipTransform)
{
    Call call;
    call.kind = Call::Kind::drawImage;
    call.transform = transform_;
    call.image = std::move(image);
    call.target = target;
    call.source = source;
    call.opacity = opacity;
    call.path = clip;
    call.clipTransform = clipTransform;
    // Nothing shows outside the clip.
    add(std::move(call), clipTransform.mapRect(clip.controlPointRect()));
}

void ExportDrawing::append(ExportDrawing&& other)
{
    if (calls_.empty()) {
        calls_ = std::move(other.calls_);
        return;
    }
    calls_.insert(calls_.end(), std::make_move_iterator(other.calls_.begin()),
        std::make_move_iterator(other.calls_.end()));
}

void ExportDrawing::paint(QPainter& painter, const QRect& rows) const
{
    if (!rows.isNull())
        painter.setClipRect(rows);
    for (const Call& call : calls_) {
        if (!rows.isNull() && !call.reach.isNull() && !call.reach.intersects(rows))
            continue;
        switch (call.kind) {
        case Call::Kind::fillPath:
            painter.setTransform(call.transform);
            painter.fillPath(rows.isNull() ? call.path : ownCopy(call.path), call.brush);
            break;
        case Call::Kind::fillPolygon:
            painter.setTransform(call.transform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(call.brush);
            painter.drawPolygon(call.polygon, Qt::WindingFill);
            break;
        case Call::Kind::strokePath:
            painter.setTransform(call.transform);
            painter.strokePath(rows.isNull() ? call.path : ownCopy(call.path), call.pen);
            break;
        case Call::Kind::drawImage:
            painter.save();
            painter.setTransform(call.clipTransform);
            painter.setClipPath(rows.isNull() ? call.path : ownCopy(call.path), Qt::IntersectClip);
            painter.setTransform(call.transform);
            painter.setOpacity(call.opacity);
            painter.drawImage(call.target, *call.image, call.source);
            painter.restore();
            break;
        }
    }
}
