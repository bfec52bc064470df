/*
 * Builds the immutable cursor objects that the canvas shares by pointer. Standard shapes come from
 * a table that creates each on first request and keeps it, while every picture request makes a new
 * object with its own serial.
 */
#include "ui/cursors/CanvasCursor.h"

#include <QHash>
#include <QPixmap>

#include <cmath>

namespace {

// Counts from 1, so 0 never names a cursor.
std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}

std::optional<QCursor> pictureCursor(const QImage& image, QPointF hotSpot)
{
    if (image.isNull())
        return std::nullopt;
    // The window system takes the hot spot in points of a picture with a pixel ratio.
    return QCursor(
        QPixmap::fromImage(image), int(std::floor(hotSpot.x())), int(std::floor(hotSpot.y())));
}

} // namespace

// The shape is chosen while the parameter still holds the image. The picture cursor is built from
// the member after the move, which relies on image_ being declared before pictureCursor_.
CanvasCursor::CanvasCursor(Qt::CursorShape shape, QImage image, QSizeF size, QPointF hotSpot)
    : shape_(image.isNull() ? shape : Qt::BitmapCursor)
    , image_(std::move(image))
    , size_(size)
    , hotSpot_(hotSpot)
    , serial_(nextSerial())
    , pictureCursor_(pictureCursor(image_, hotSpot))
{
}

QCursor CanvasCursor::toQCursor() const
{
    return pictureCursor_ ? *pictureCursor_ : QCursor(shape_);
}

CanvasCursor::Pointer CanvasCursor::standard(Qt::CursorShape shape)
{
    static QHash<int, Pointer> shapes;
    Pointer& known = shapes[int(shape)];
    if (!known)
        known = std::make_shared<const CanvasCursor>(shape, QImage(), QSizeF(), QPointF());
    return known;
}

CanvasCursor::Pointer CanvasCursor::picture(QImage image, QSizeF size, QPointF hotSpot)
{
    // A null image would make the object count as a standard shape, so one transparent pixel
    // stands in.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return std::make_shared<const CanvasCursor>(Qt::BitmapCursor, std::move(image), size, hotSpot);
}
