/*
 * Computes the panel's place from plain numbers, without state. panelFrame() adds the running drag
 * to the stored position and lets computeX() and computeY() limit the sum, while
 * positionAfterDrop() applies the open panel's limits to what is stored.
 */
#include "ui/inspector/RightToolbarGeometry.h"

#include <algorithm>

namespace RightToolbarGeometry {

double computeX(double windowWidth, double toolbarWidth, double x, bool isOpen)
{
    // With W 2000 and T 200 this is -1780, which puts the right edge at 200 and the left edge at
    // 0.
    const double minX = toolbarWidth - windowWidth + 20;
    if (!isOpen)
        return x < -0.5 * windowWidth ? minX : 20;
    // The upper bound is applied last, so in a window narrower than the panel 20 wins.
    return std::min(std::max(x, minX), 20.0);
}

double computeY(double windowHeight, double toolbarHeight, double y, bool isOpen)
{
    if (!isOpen)
        return (windowHeight - collapsedHeight) / 2;
    const double lowest = windowHeight - toolbarHeight;
    const double kept = std::max(y, 0.0);
    return kept < lowest ? kept : lowest;
}

QRectF panelFrame(QSizeF window, QPointF position, bool isOpen, QPointF drag)
{
    const double width = toolbarWidth(isOpen);
    const double x = computeX(window.width(), width, position.x() + drag.x(), isOpen);
    const double y
        = computeY(window.height(), panelHeight(window.height()), position.y() + drag.y(), isOpen);
    const double height = (isOpen ? panelHeight(window.height()) : collapsedHeight) + topInset;
    const double right = window.width() - rightPadding + x;
    return QRectF(right - width, y, width, height);
}

QPointF positionAfterDrop(QSizeF window, QPointF position, double toolbarWidth, QPointF translation)
{
    const double x = std::min(
        std::max(position.x() + translation.x(), toolbarWidth - window.width() + 20), 20.0);
    const double lowest = window.height() + window.height() * -0.9;
    const double kept = std::max(position.y() + translation.y(), 0.0);
    return QPointF(x, kept < lowest ? kept : lowest);
}

bool isPositionAcceptable(QSizeF window, QPointF position)
{
    // Allows 80 points beyond either flush place: for W 2000, from -1860 to 100.
    const double limit = expandedWidth + 40 - window.width() - 100;
    const double lowest = window.height() - panelHeight(window.height());
    return position.x() <= 100 && position.x() >= limit && position.y() <= lowest
        && position.y() >= 0;
}

} // namespace RightToolbarGeometry
