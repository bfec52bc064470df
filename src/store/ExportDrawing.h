#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;

// The painter calls that make a picture of the selection, in order, each with the transform it
// is made under and the device pixels it may touch. Built once, it is painted in bands of rows
// on several threads: each band makes exactly the calls that reach it, clipped to its rows, with
// the same transforms, so its pixels are those of painting the whole picture at once.
class ExportDrawing {
public:
    // The painter's transform (picture space to pixels) for the calls added next.
    void setTransform(const QTransform& transform) { transform_ = transform; }
    const QTransform& transform() const { return transform_; }

    // QPainter::fillPath.
    void fillPath(const QPainterPath& path, const QBrush& brush);
    // QPainter::drawPolygon with no pen, filled with the non-zero rule.
    void fillPolygon(const QPolygonF& polygon, const QBrush& brush);
    // QPainter::strokePath.
    void strokePath(const QPainterPath& path, const QPen& pen);
    // The picture drawn into `target` under the current transform, faded by `opacity`, and
    // clipped to `clip` under the transform `clipTransform`.
    void drawImage(std::shared_ptr<const QImage> image, const QRectF& target, const QRectF& source,
        double opacity, const QPainterPath& clip, const QTransform& clipTransform);

    // Appends another drawing's calls after this one's.
    void append(ExportDrawing&& other);
    bool isEmpty() const { return calls_.empty(); }

    // Makes the calls that reach `rows` (device pixels); painting every row at once when null.
    // The painter is in its first state (no transform, no clip), with its render hints set.
    void paint(QPainter& painter, const QRect& rows = QRect()) const;

private:
    struct Call {
        enum class Kind { fillPath, fillPolygon, strokePath, drawImage };
        Kind kind = Kind::fillPath;
        QTransform transform;
        QRect reach; // device pixels; null when unknown (always painted)
        QPainterPath path; // fillPath, strokePath; the clip of drawImage
        QPolygonF polygon;
        QBrush brush;
        QPen pen;
        std::shared_ptr<const QImage> image;
        QRectF target;
        QRectF source;
        double opacity = 1;
        QTransform clipTransform;
    };

    void add(Call&& call, const QRectF& deviceBounds);

    QTransform transform_;
    std::vector<Call> calls_;
};
