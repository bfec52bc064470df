#pragma once

#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>

// One cursor of the canvas: a standard shape of the window system, or a picture with its hot
// spot. Cursors are made once and shared; "the same cursor" is the same object. Sizes and hot
// spots are in points, with the origin at the top left of the picture; the picture itself is
// drawn at the device pixel ratio it carries.
class CanvasCursor {
public:
    using Pointer = std::shared_ptr<const CanvasCursor>;

    // The one object of each standard shape.
    static Pointer standard(Qt::CursorShape shape);
    static Pointer arrow() { return standard(Qt::ArrowCursor); }
    // A picture of the given size in points (the image may be a whole number of pixels larger).
    static Pointer picture(QImage image, QSizeF size, QPointF hotSpot);

    bool isStandard() const { return image_.isNull(); }
    Qt::CursorShape shape() const { return shape_; }
    QSizeF size() const { return size_; }
    QPointF hotSpot() const { return hotSpot_; }
    const QImage& image() const { return image_; }
    // Differs between any two cursors ever made in this process: names the object in keys.
    std::uint64_t serial() const { return serial_; }
    // The cursor as the window system takes it (the hot spot rounded down to whole points).
    QCursor toQCursor() const;

    CanvasCursor(Qt::CursorShape shape, QImage image, QSizeF size, QPointF hotSpot);

private:
    Qt::CursorShape shape_;
    QImage image_;
    QSizeF size_;
    QPointF hotSpot_;
    std::uint64_t serial_;
    // Made once for a picture; a standard shape is made when asked for, so that no copy of the
    // window system's shared shapes outlives the application.
    std::optional<QCursor> pictureCursor_;
};
