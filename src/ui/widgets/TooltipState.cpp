/*
 * Holds the current tooltip and its measured size, signalling at each set even when the value is
 * the same, and computes where a tooltip's centre goes.
 */
#include "ui/widgets/TooltipState.h"

namespace {

constexpr double edgeMargin = 10;
constexpr double anchorDistance = 30;

} // namespace

TooltipState& TooltipState::shared()
{
    static TooltipState state;
    return state;
}

void TooltipState::setActiveTooltip(std::optional<ActiveTooltip> tooltip)
{
    activeTooltip_ = std::move(tooltip);
    emit activeTooltipChanged();
}

void TooltipState::setTooltipSize(QSizeF size)
{
    tooltipSize_ = size;
    emit tooltipSizeChanged();
}

QPointF tooltipCenter(QPointF anchor, QSizeF tooltipSize, QSizeF windowSize)
{
    const double halfWidth = tooltipSize.width() / 2;
    const double halfHeight = tooltipSize.height() / 2;
    double x = anchor.x();
    // In a window 800 wide, a tooltip 100 wide anchored at x = 40 is centred at 60, and one
    // anchored at 780 is centred at 740.
    if (anchor.x() - halfWidth < edgeMargin)
        x = halfWidth + edgeMargin;
    else if (windowSize.width() - edgeMargin < anchor.x() + halfWidth)
        x = windowSize.width() - edgeMargin - halfWidth;
    const bool crossesBottom
        = windowSize.height() - edgeMargin < anchor.y() + anchorDistance + halfHeight;
    const double y = crossesBottom ? anchor.y() - anchorDistance : anchor.y() + anchorDistance;
    return QPointF(x, y);
}
