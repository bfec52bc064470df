/*
 * Picks the scene's active snap guides and draws them as dashed lines with labels. The static of()
 * takes the guides and the zoom, leaving the list empty when guides are not to show, so painting
 * and bounds then have nothing to go through. lineOf() and penOf() settle the look of one guide.
 * paint() and viewBounds() both rely on lineOf() and snapGuideLabel(), which keeps the painted
 * area and the reported area in step.
 */
#include "ui/canvas/SnapGuideLayer.h"

#include "models/StandardColors.h"
#include "ui/canvas/DimensionLabel.h"
#include "utils/DimensionLabels.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Coordinates are compared exactly, so the smallest shift of a guide makes two layers differ.
bool sameGuide(const SnapGuide& a, const SnapGuide& b)
{
    return a.id == b.id && a.isHorizontal == b.isHorizontal && a.position == b.position
        && a.startPoint == b.startPoint && a.endPoint == b.endPoint && a.guideType == b.guideType
        && a.measurement == b.measurement && a.startPointXY == b.startPointXY
        && a.endPointXY == b.endPointXY && a.isDirect == b.isDirect;
}

} // namespace

SnapGuideLayer SnapGuideLayer::of(const CanvasScene& scene)
{
    SnapGuideLayer layer;
    layer.zoomScale = scene.viewport.scale();
    if (scene.areSnapGuidesEnabled && !scene.interaction.isCommandKeyPressed
        && !scene.isPresentationModeEnabled)
        layer.guides = scene.activeSnapGuides;
    return layer;
}

std::optional<QLineF> SnapGuideLayer::lineOf(const SnapGuide& guide)
{
    // This test comes first, so that an undrawable guide never reaches the dereferences of
    // startPointXY and endPointXY.
    if (!isDrawableSnapGuide(guide))
        return std::nullopt;
    if (isDirectSnapGuide(guide))
        return QLineF(*guide.startPointXY, *guide.endPointXY);
    // For a horizontal guide, position is the y and startPoint and endPoint are x values; for a
    // vertical one the roles swap.
    if (guide.isHorizontal)
        return QLineF(guide.startPoint, guide.position, guide.endPoint, guide.position);
    return QLineF(guide.position, guide.startPoint, guide.position, guide.endPoint);
}

QPen SnapGuideLayer::penOf(const SnapGuide& guide) const
{
    const bool isDirect = isDirectSnapGuide(guide);
    const bool isAlignment = !isDirect && guide.guideType == SnapGuideType::alignment;
    const Color& color = isAlignment ? StandardColors::blue : StandardColors::green;
    // Qt counts dashes in line widths: (5, 3) and (3, 2) screen points at these widths.
    const double width = (isDirect ? 0.8 : 0.5) / zoomScale;
    QPen pen(color.toQColor(), width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // A direct guide's dash is 3 / 0.8 = 3.75 widths of 0.8, which is 3 points; the others get 10
    // widths of 0.5, which is 5. Changing a width above means changing its pattern here.
    pen.setDashPattern(isDirect ? QList<qreal> { 3 / 0.8, 2 / 0.8 } : QList<qreal> { 10, 6 });
    pen.setDashOffset(0);
    return pen;
}

void SnapGuideLayer::paint(
    QPainter& painter, const CanvasViewport& viewport, const CanvasAppearance& appearance) const
{
    painter.save();
    painter.setTransform(viewport.canvasToView(), true);
    for (const SnapGuide& guide : guides) {
        if (const auto line = lineOf(guide)) {
            QPainterPath path;
            path.moveTo(line->p1());
            path.lineTo(line->p2());
            painter.strokePath(path, penOf(guide));
        }
    }
    painter.restore();
    // A second pass after restore() puts the labels over all the lines and paints them in view
    // coordinates.
    for (const SnapGuide& guide : guides) {
        if (const auto label = snapGuideLabel(guide, zoomScale)) {
            DimensionLabel(label->text, appearance.labelFont, appearance.colorScheme)
                .paint(painter, viewport.canvasToView().map(label->center));
        }
    }
}

QRectF SnapGuideLayer::viewBounds(
    const CanvasViewport& viewport, const CanvasAppearance& appearance) const
{
    QRectF bounds;
    for (const SnapGuide& guide : guides) {
        if (const auto line = lineOf(guide)) {
            const QRectF segment = viewport.toView(QRectF(line->p1(), line->p2()).normalized());
            // The margin is added after mapping to the view, so it stays 2 view units at any zoom.
            // It also gives area to a straight guide's rectangle, which has no width or no height.
            bounds = bounds.united(segment.adjusted(-2, -2, 2, 2));
        }
        if (const auto label = snapGuideLabel(guide, zoomScale)) {
            bounds = bounds.united(
                DimensionLabel(label->text, appearance.labelFont, appearance.colorScheme)
                    .paintBounds(viewport.canvasToView().map(label->center)));
        }
    }
    return bounds;
}

bool SnapGuideLayer::operator==(const SnapGuideLayer& other) const
{
    // The zoom counts as well, since pen widths and label places depend on it. Given both ends of
    // both lists, std::equal finds lists of different lengths unequal.
    return zoomScale == other.zoomScale
        && std::equal(
            guides.begin(), guides.end(), other.guides.begin(), other.guides.end(), sameGuide);
}
