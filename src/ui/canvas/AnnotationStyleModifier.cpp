/*
 * Paints filled areas and hairlines with a solid colour or a gradient. The constructor settles the
 * brush, the render bounds and whether there is anything to paint, and the painting methods only
 * read them. A gradient fill first tries a coverage picture and falls back to painting the area
 * straight, clipped where it reaches past the render bounds. A solid colour has no bounds, so it
 * is painted straight and unclipped.
 */
#include "ui/canvas/AnnotationStyleModifier.h"

#include "utils/GradientHelper.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

AnnotationStyleModifier::AnnotationStyleModifier(
    const ColorStyle& colorStyle, const Annotation& annotation)
{
    if (colorStyle.isSolid()) {
        brush_ = QBrush(colorStyle.solidColor().toQColor());
        return;
    }
    const QLinearGradient gradient = annotationGradient(colorStyle.gradientValue(), annotation);
    // The style's own lists are tested as well, because Qt's stops() answers with a black to white
    // ramp when none were set.
    paintsNothing_ = gradient.stops().isEmpty() || colorStyle.gradientValue().colors.empty()
        || colorStyle.gradientValue().positions.empty();
    brush_ = QBrush(gradient);
    renderBounds_ = calculateAnnotationRenderBounds(annotation);
}

bool AnnotationStyleModifier::needsClip(const QRectF& reach) const
{
    return renderBounds_ && !renderBounds_->contains(reach);
}

void AnnotationStyleModifier::fill(QPainter& painter, const FillArea& area) const
{
    if (paintsNothing_ || area.isEmpty())
        return;
    if (renderBounds_ && fillThroughCoverage(painter, area))
        return;
    const bool clips = needsClip(area.bounds());
    if (clips) {
        painter.save();
        painter.setClipRect(*renderBounds_, Qt::IntersectClip);
    }
    painter.setBrush(brush_);
    area.fill(painter);
    if (clips)
        painter.restore();
}

bool AnnotationStyleModifier::fillThroughCoverage(QPainter& painter, const FillArea& area) const
{
    // Only where the result is the same as painting straight: over, unfaded, not turned.
    const QTransform toDevice = painter.transform();
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || toDevice.type() > QTransform::TxScale || !painter.device())
        return false;
    // The extra pixel on each side leaves room for antialiased edges.
    const QRect item = toDevice.mapRect(area.bounds()).toAlignedRect().adjusted(-1, -1, 1, 1);
    QRect painted(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        painted &= toDevice.mapRect(painter.clipBoundingRect()).toAlignedRect();
    painted &= item;
    // Nothing visible counts as done; false would make fill() paint it again the slow way.
    if (painted.isEmpty())
        return true;
    // Rows are cut to what is painted, but not columns: the gradient's colour is stepped along a
    // row from its first pixel, and a row starting elsewhere may round it differently.
    constexpr int kMostUnseenColumns = 1024;
    // An item 3000 pixels wide with 1500 in view has 1500 unseen columns and is refused; with 2000
    // in view it has 1000 and goes on.
    if (item.width() - painted.width() > kMostUnseenColumns)
        return false;
    const QRect pixels(item.left(), painted.top(), item.width(), painted.height());
    QImage coverage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter cover(&coverage);
        cover.setRenderHints(painter.renderHints());
        // Moved by whole device pixels: the edges are covered exactly as on the device.
        cover.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        if (needsClip(area.bounds()))
            cover.setClipRect(*renderBounds_);
        cover.setBrush(Qt::white);
        area.fill(cover);
        // The gradient over every pixel, none partly covered: an edge would blend the white in.
        cover.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The clip has already shaped the coverage. Left on, it would keep the gradient from
        // pixels along its edge and leave them white.
        cover.setClipping(false);
        cover.setRenderHint(QPainter::Antialiasing, false);
        const QRectF beyond = QRectF(coverage.rect()).adjusted(-2, -2, 2, 2);
        // The rectangle is mapped back to canvas coordinates, so that the brush is laid under the
        // same transform as in a straight fill.
        cover.fillRect(cover.transform().inverted().mapRect(beyond), brush_);
    }
    painter.save();
    // The picture is already in device pixels, so it must not be transformed a second time. The
    // painter's own clip still applies.
    painter.resetTransform();
    painter.drawImage(pixels.topLeft(), coverage);
    painter.restore();
    return true;
}

void AnnotationStyleModifier::strokeHairlines(
    QPainter& painter, const std::vector<QPolygonF>& lines, bool closed, QPen pen) const
{
    if (paintsNothing_)
        return;
    QRectF reach;
    for (const QPolygonF& line : lines)
        reach = reach.united(line.boundingRect());
    // The margin of one unit allows for the line's own width, which the points' bounds leave out.
    const bool clips = needsClip(reach.adjusted(-1, -1, 1, 1));
    if (clips) {
        painter.save();
        painter.setClipRect(*renderBounds_, Qt::IntersectClip);
    }
    pen.setBrush(brush_);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& line : lines) {
        if (closed)
            painter.drawPolygon(line);
        else
            painter.drawPolyline(line);
    }
    if (clips)
        painter.restore();
}
