/*
 * Paints the accessibility icon in the colour of the current score and puts the contrast card into
 * the shared tooltip while the pointer is over it. Painting and hovering each work out the
 * analysis from the two stored styles, so no cached score can go stale. Entering and leaving set
 * the hover flag, request a repaint and then set or clear the shared tooltip.
 */
#include "ui/inspector/AccessibilityIndicator.h"

#include "ui/inspector/AccessibilityTooltip.h"
#include "ui/widgets/SymbolImages.h"
#include "ui/widgets/TooltipState.h"

#include <QPainter>
#include <QPainterPath>

AccessibilityIndicator::AccessibilityIndicator(const ColorStyle& colorStyle1,
    const ColorStyle& colorStyle2, const QColor& hoverHighlight, QWidget* parent)
    : QAbstractButton(parent)
    , colorStyle1_(colorStyle1)
    , colorStyle2_(colorStyle2)
    , hoverHighlight_(hoverHighlight)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Repaints the icon only; a tooltip that is already set keeps the styles it captured on enter.
void AccessibilityIndicator::setStyles(const ColorStyle& colorStyle1, const ColorStyle& colorStyle2)
{
    colorStyle1_ = colorStyle1;
    colorStyle2_ = colorStyle2;
    update();
}

AccessibilityIndicator::AccessibilityScore AccessibilityIndicator::accessibilityScore() const
{
    // The leading colons are needed because the member of the same name hides the free function.
    return ::accessibilityScore(calculateAccessibilityAnalysis(colorStyle1_, colorStyle2_));
}

void AccessibilityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, hoverHighlight_);
    }
    const QImage symbol = SymbolImages::render(QStringLiteral("accessibility"), 16,
        accessibilityScoreColor(accessibilityScore()).toQColor(), devicePixelRatioF());
    if (!symbol.isNull())
        painter.drawImage(QRectF(4, 4, 16, 16), symbol);
}

void AccessibilityIndicator::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    isHovered_ = true;
    update();
    const AccessibilityAnalysis analysis
        = calculateAccessibilityAnalysis(colorStyle1_, colorStyle2_);
    const AccessibilityScore score = ::accessibilityScore(analysis);
    ActiveTooltip tooltip;
    // Everything is captured by value, so the content can be built later without reaching back
    // into this widget.
    tooltip.makeContent = [analysis, score, style1 = colorStyle1_, style2 = colorStyle2_] {
        return new EnhancedAccessibilityTooltip(analysis, score, style1, style2);
    };
    // Window coordinates: the centre is 12 below the top edge, so the tooltip's position lies 97
    // below it.
    tooltip.position = mapTo(window(), QRectF(rect()).center()) + QPointF(0, 85);
    TooltipState::shared().setActiveTooltip(tooltip);
}

void AccessibilityIndicator::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    isHovered_ = false;
    update();
    TooltipState::shared().setActiveTooltip(std::nullopt);
}
