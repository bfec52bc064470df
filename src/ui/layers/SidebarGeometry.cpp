/*
 * Computes where the left sidebar stands and how its height is split, from values fixed at
 * construction; no method changes them, so a new position or width has to go into a new object.
 * While a drag runs, panelTopLeft takes the shown corner from computeX and computeY. When it ends,
 * positionAfterDrag gives the position to store, under limits of its own.
 */
#include "ui/layers/SidebarGeometry.h"

#include <algorithm>

namespace {

// Never std::clamp: crossed bounds are allowed here, and the upper one wins.
double limited(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

} // namespace

SidebarGeometry::SidebarGeometry(const std::optional<QSizeF>& windowSize, double leftToolbarWidth,
    QPointF leftToolbarPosition, bool isExpanded)
    : window_(windowSize.value_or(noWindowSize))
    , width_(leftToolbarWidth)
    , position_(leftToolbarPosition)
    , isExpanded_(isExpanded)
{
}

double SidebarGeometry::effectiveWidth() const
{
    return isExpanded_ ? width_ : collapsedWidth;
}

double SidebarGeometry::computeX(double windowWidth, double toolbarWidth, double dragX) const
{
    const double x = position_.x() + dragX;
    // With W 1000 and w 230, X stays within −1000 … −210: a stored 0 shows at −210, which leaves
    // 20 points of the panel past the window's right edge.
    if (isExpanded_)
        return limited(x, -windowWidth, collapsedWidth - toolbarWidth);
    // The strip docks to the nearer half's edge.
    return x < -windowWidth / 2 ? -windowWidth : -collapsedWidth;
}

double SidebarGeometry::computeY(double windowHeight, double toolbarHeight, double dragY) const
{
    if (isExpanded_)
        return limited(position_.y() + dragY, 0, windowHeight - toolbarHeight);
    // The collapsed strip is centred whatever the stored Y or the drag: H 1000 gives 400.
    return (windowHeight - collapsedHeight) / 2;
}

QPointF SidebarGeometry::panelTopLeft(QPointF drag) const
{
    return { windowWidth() + computeX(windowWidth(), effectiveWidth(), drag.x()),
        computeY(windowHeight(), panelHeight(), drag.y()) };
}

QPointF SidebarGeometry::positionAfterDrag(QPointF translation) const
{
    // The upper limit here is 20, not computeX's 20 − w, so the stored X can lie right of the
    // shown one.
    const double x = limited(position_.x() + translation.x(), -windowWidth(), collapsedWidth);
    const double y = isExpanded_
        ? limited(position_.y() + translation.y(), 0, windowHeight() - panelHeight())
        : (windowHeight() - collapsedHeight) / 2;
    return { x, y };
}

SidebarGeometry::ExplorerHeights SidebarGeometry::explorerHeights(double ratio) const
{
    const double available = contentHeight();
    const double board = std::max(available * ratio, minExplorerHeight);
    const double layers = std::max(available * (1 - ratio), minExplorerHeight);
    // With H 20 and ratio 0.7, 17 points are available; 11.9 and the raised 10 make 21.9, so both
    // shrink by about 0.78.
    const double scale = board + layers <= available ? 1 : available / (board + layers);
    return { scale * board, scale * layers };
}

double SidebarGeometry::dividerRatio(double ratio, double translationY) const
{
    const double available = contentHeight();
    if (!(available > 0))
        return ratio; // a window without height has nothing to divide
    // With H 1000 the content is 850, so a move of 85 adds 0.1.
    return limited(ratio + translationY / available, minExplorerHeight / available,
        1 - minExplorerHeight / available);
}

double SidebarGeometry::resizedWidth(double width, double translationX)
{
    return limited(width + translationX, minWidth, maxWidth);
}

QPointF SidebarGeometry::resetPosition() const
{
    return { -(windowWidth() - collapsedWidth), 30 };
}

std::optional<QPointF> SidebarGeometry::firstAppearancePosition() const
{
    // Exactly the mark: QPointF's own comparison is fuzzy.
    if (position_.x() != unplacedPosition.x() || position_.y() != unplacedPosition.y())
        return std::nullopt;
    return resetPosition();
}
