/*
 * Paints the selection overlay and works out its sizes, which paintBounds() also uses to reserve
 * room. The outline comes first and the handles, when shown, go over it.
 */
#include "ui/canvas/AnnotationView.h"

#include "models/StandardColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QPen overlayPen(double width)
{
    QPen pen(StandardColors::blue.toQColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

double AnnotationView::outlineWidth() const
{
    const double base = state_.isHighlighted || state_.isHovered ? 2 : 1;
    // Hovered at zoom 4 this is 0.5 units; at zoom 20 it would be 0.1 and is raised to 0.2.
    return std::max(base / zoomScale_, 0.2);
}

bool AnnotationView::showsResizeHandles() const
{
    const double rotation = annotation_.rotation;
    // The finite test is needed because fmod of infinity is not a number, which compares as
    // different from 0. Angles such as 90 and -180 leave 0 and show no handles.
    return shapes_.takesResizeHandles && state_.isSelected && std::isfinite(rotation)
        && std::fmod(rotation, 90.0) != 0 && annotation_.obbPoints.size() >= 4;
}

AllHandlesShape AnnotationView::resizeHandles() const
{
    const auto& q = annotation_.obbPoints;
    AllHandlesShape handles;
    // With fewer than four corners the points are left unset.
    if (q.size() >= 4) {
        handles.cornerPoints = { q[0], q[1], q[2], q[3] };
        handles.midPoints
            = { (q[0] + q[1]) / 2, (q[1] + q[2]) / 2, (q[2] + q[3]) / 2, (q[3] + q[0]) / 2 };
    }
    handles.handleSize = std::max(4 / zoomScale_, 1.0);
    handles.rotation = annotation_.rotation;
    return handles;
}

void AnnotationView::paintOverlay(QPainter& painter) const
{
    painter.setPen(overlayPen(outlineWidth()));
    painter.setBrush(Qt::NoBrush);
    for (const OutlinePolyline& line : shapes_.outline) {
        if (line.isClosed)
            painter.drawPolygon(line.points.data(), int(line.points.size()));
        else
            painter.drawPolyline(line.points.data(), int(line.points.size()));
    }
    if (!showsResizeHandles())
        return;
    const QPainterPath handles = resizeHandles().path();
    // The white fill hides the outline beneath each handle.
    painter.fillPath(handles, Qt::white);
    painter.strokePath(handles, overlayPen(1 / zoomScale_));
}
