/*
 * Works out the sidebar's frame and the split between its two panes from plain numbers, changing
 * no state. The horizontal position counts from the window's right edge, so it is usually
 * negative, and panelRect() adds the window width to it.
 */
#include "ui/toolbar/SidebarGeometry.h"

#include <algorithm>

double SidebarGeometry::shownX() const
{
    const double w = window.width();
    const double x = position.x() + dragState.width();
    if (!expanded)
        return x < -w / 2 ? -w : -collapsedWidth;
    return std::min(std::max(x, -w), collapsedWidth - panelWidth());
}

double SidebarGeometry::shownY() const
{
    const double h = window.height();
    if (!expanded)
        return (h - collapsedHeight) / 2;
    return std::min(std::max(position.y() + dragState.height(), 0.0), h - panelHeight());
}

QRectF SidebarGeometry::panelRect() const
{
    return QRectF(window.width() + shownX(), shownY(), panelWidth(), panelHeight());
}

QPointF SidebarGeometry::positionAfterDrag(QSizeF translation) const
{
    const double w = window.width();
    const double h = window.height();
    const double x = std::min(std::max(position.x() + translation.width(), -w), collapsedWidth);
    // A collapsed panel stores the centred y that shownY() shows, whatever the vertical drag.
    const double y = expanded
        ? std::min(std::max(position.y() + translation.height(), 0.0), h - panelHeight())
        : (h - collapsedHeight) / 2;
    return QPointF(x, y);
}

QPointF SidebarGeometry::defaultPosition(double windowWidth)
{
    return QPointF(-(windowWidth - collapsedWidth), topInset);
}

double SidebarGeometry::resizedWidth(double width, double dx)
{
    return std::min(std::max(width + dx, minWidth), maxWidth);
}

SidebarGeometry::Split SidebarGeometry::split(double windowHeight, double ratio)
{
    Split result;
    const double a = 0.85 * windowHeight;
    result.contentHeight = a;
    const double b = std::max(a * ratio, minPaneHeight);
    const double l = std::max(a * (1 - ratio), minPaneHeight);
    // Raising a pane to its minimum can overfill the content, so both shrink alike: 100 and 800 in
    // 850 become about 94 and 756.
    const double s = b + l <= a ? 1.0 : a / (b + l);
    result.boardHeight = s * b;
    result.layersHeight = s * l;
    return result;
}

double SidebarGeometry::draggedRatio(double ratio, double dy, double contentHeight)
{
    // Without any height the divisions below have no meaning, so the ratio is kept.
    if (contentHeight <= 0)
        return ratio;
    // With too little room the lower limit lies above the upper one, and the upper one wins.
    const double lower = minPaneHeight / contentHeight;
    const double upper = 1 - minPaneHeight / contentHeight;
    return std::min(std::max(ratio + dy / contentHeight, lower), upper);
}
