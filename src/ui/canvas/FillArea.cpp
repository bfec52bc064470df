#include "ui/canvas/FillArea.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

FillArea::FillArea(std::vector<QPolygonF> outlines)
{
    for (QPolygonF& outline : outlines) {
        if (outline.size() < 2)
            continue;
        bounds = bounds.united(outline.boundingRect());
        contours.push_back(std::move(outline));
    }
}

void FillArea::fill(QPainter& painter) const
{
    if (contours.empty())
        return;
    painter.setPen(Qt::NoPen);
    if (contours.size() == 1) {
        painter.drawPolygon(contours.front(), Qt::WindingFill);
        return;
    }
    // One fill of every outline, each its own subpath: lines joining them would cost the
    // rasteriser dearly. The path is this thread's own.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& contour : contours)
        path.addPolygon(contour);
    painter.drawPath(path);
}
