/*
 * Turns a colour style into one brush, solid or gradient, and paints fill areas and hairlines with
 * it. The constructor settles the brush and, for a gradient, the bounds it may cover; fill and
 * strokeHairlines then clip to those bounds, but only when the shape reaches past them.
 */
#include "ui/AnnotationStyleModifier.h"

#include "utils/GradientHelper.h"

#include <QPainter>

AnnotationStyleModifier::AnnotationStyleModifier(
    const ColorStyle& colorStyle, const Annotation& annotation)
{
    if (colorStyle.isSolid()) {
        brush_ = QBrush(colorStyle.solidColor().toQColor());
        return;
    }
    const QLinearGradient gradient = annotationGradient(colorStyle.gradientValue(), annotation);
    // Qt reports a black to white pair for a gradient that was given no stops, so the style's own
    // lists are tested too.
    paintsNothing_ = gradient.stops().isEmpty() || colorStyle.gradientValue().colors.empty()
        || colorStyle.gradientValue().positions.empty();
    brush_ = QBrush(gradient);
    renderBounds_ = calculateAnnotationRenderBounds(annotation);
}

bool AnnotationStyleModifier::needsClip(const QRectF& reach) const
{
    // Solid colours set no bounds and so are never clipped.
    return renderBounds_ && !renderBounds_->contains(reach);
}

void AnnotationStyleModifier::fill(QPainter& painter, const FillArea& area) const
{
    if (paintsNothing_ || area.isEmpty())
        return;
    const bool clips = needsClip(area.bounds);
    if (clips) {
        painter.save();
        painter.setClipRect(*renderBounds_, Qt::IntersectClip);
    }
    painter.setBrush(brush_);
    area.fill(painter);
    if (clips)
        painter.restore();
}

void AnnotationStyleModifier::strokeHairlines(
    QPainter& painter, const std::vector<QPolygonF>& lines, bool closed, QPen pen) const
{
    if (paintsNothing_)
        return;
    QRectF reach;
    for (const QPolygonF& line : lines)
        reach = reach.united(line.boundingRect());
    // The points' bounding box leaves out the pen's width; the margin of 1 makes room for it.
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
