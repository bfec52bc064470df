/*
 * Builds the measurement labels of the canvas, each a text with the point it is centred on. The
 * public functions choose by kind of item or guide and share a few helpers that format sizes and
 * lengths and place the label below a box or a middle point. Every number goes through
 * twoDecimalText(). Gaps are divided by the zoom scale, so they look the same on screen at every
 * zoom.
 */
#include "utils/DimensionLabels.h"

#include "models/AnnotationKind.h"
#include "platform/NumberFormatting.h"
#include "utils/GeometryMath.h"

#include <cmath>
#include <numbers>

namespace {

// Screen points between a label and what it measures.
constexpr double kLabelGap = 20;
constexpr double kGuideLabelGap = 15;

const QString kTimes = QStringLiteral(" \u00D7 ");
const QString kDegrees = QStringLiteral("\u00B0");

bool isFinite(double value)
{
    return std::isfinite(value);
}

bool isFinite(QPointF point)
{
    return isFinite(point.x()) && isFinite(point.y());
}

// A value that is not finite counts as 0.
double finiteOrZero(double value)
{
    return isFinite(value) ? value : 0;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QString sizeText(const QRectF& box)
{
    return twoDecimalText(finiteOrZero(box.width())) + kTimes
        + twoDecimalText(finiteOrZero(box.height()));
}

// Width, height, middle x and bottom y finite: a label can sit below the box.
bool hasFiniteBottom(const QRectF& box)
{
    return isFinite(box.width()) && isFinite(box.height()) && isFinite(box.center().x())
        && isFinite(box.bottom());
}

// The zoom scale must be positive. At zoom 2, a box whose bottom is at y = 100 gets its label at y
// = 110.
QPointF belowBox(const QRectF& box, double zoomScale)
{
    return { box.center().x(), box.bottom() + kLabelGap / zoomScale };
}

QPointF belowMiddle(QPointF p0, QPointF p1, double zoomScale)
{
    return { (p0.x() + p1.x()) / 2, (p0.y() + p1.y()) / 2 + kLabelGap / zoomScale };
}

std::optional<CanvasLabel> lineLabel(const Annotation& line, bool withAngle, double zoomScale)
{
    if (line.points.size() < 2)
        return std::nullopt;
    // Only the first two points are measured; further ones have no influence.
    const QPointF p0 = line.points[0];
    const QPointF p1 = line.points[1];
    const double length = distance(p0, p1);
    // The length is tested too, because two finite points far enough apart overflow to an infinite
    // distance.
    if (!isFinite(p0) || !isFinite(p1) || !isFinite(length))
        return std::nullopt;
    QString text = twoDecimalText(length) + QStringLiteral(" px");
    if (withAngle) {
        // The absolute value keeps the angle between 0 and 180 whether the line runs up or down:
        // from (0, 0) to (−10, −10) atan2 gives −135°, shown as 135.0°.
        const double angle
            = std::abs(std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180 / std::numbers::pi);
        text += QStringLiteral(" @ ") + twoDecimalText(finiteOrZero(angle)) + kDegrees;
    }
    return CanvasLabel { text, belowMiddle(p0, p1, zoomScale) };
}

} // namespace

QString twoDecimalText(double value)
{
    // Rounding has to come before writing, since the shortest text of an unrounded value could
    // carry many more decimals.
    return roundTripText(roundedToHundredths(value));
}

std::optional<CanvasLabel> lineSelectionLabel(const Annotation& lineOrArrow, double zoomScale)
{
    if (lineOrArrow.points.size() < 2)
        return std::nullopt;
    const QPointF p0 = lineOrArrow.points[0];
    const QPointF p1 = lineOrArrow.points[1];
    // A length that is not finite is written as 0.0 here, whereas lineLabel() gives no label for
    // it.
    return CanvasLabel { twoDecimalText(finiteOrZero(distance(p0, p1))) + QStringLiteral(" px"),
        belowMiddle(p0, p1, zoomScale) };
}

std::optional<CanvasLabel> selectionBoundsLabel(const QRectF& selectionBounds,
    std::span<const Annotation> annotations, const QSet<QUuid>& selectedIds, double zoomScale)
{
    const QRectF& r = selectionBounds;
    // The edges are tested besides the size because left plus width can overflow even when both
    // are finite.
    if (!hasFiniteBottom(r) || !isFinite(r.left()) || !isFinite(r.top()) || !isFinite(r.right())
        || !isFinite(r.center().y()))
        return std::nullopt;
    QString text = sizeText(r);
    for (const Annotation& annotation : annotations) {
        // The set is only asked for membership, so the order of selecting plays no part: with
        // items turned by 30 and 45 selected, the one that stands first in `annotations` supplies
        // the single angle.
        if (annotation.rotation != 0 && selectedIds.contains(annotation.id)) {
            text += QStringLiteral(" | ") + twoDecimalText(annotation.rotation) + kDegrees;
            break;
        }
    }
    return CanvasLabel { text, belowBox(r, zoomScale) };
}

std::optional<CanvasLabel> drawnAnnotationLabel(
    const Annotation& drawn, AnnotationType currentTool, bool isShiftPressed, double zoomScale)
{
    // The tool can rule out a label whatever the item is; after this the item's own type chooses
    // the form of the label.
    if (traitsOf(currentTool).isFreehand || currentTool == AnnotationType::eraser)
        return std::nullopt;
    const QRectF& box = drawn.bounds;
    const AnnotationKindTraits& kind = traitsOf(drawn.type);
    if (kind.isDrawnFromEndPoints)
        return lineLabel(drawn, isShiftPressed, zoomScale);
    if (kind.isDrawnAsBox) {
        if (drawn.points.size() < 2 || !hasFiniteBottom(box))
            return std::nullopt;
        QString text = sizeText(box);
        // The shorter side sets the radius: a box of 40 by 30 adds " (r: 15.0)".
        if (drawn.type == AnnotationType::circle && isShiftPressed) {
            text += QStringLiteral(" (r: ")
                + twoDecimalText(std::min(box.width(), box.height()) / 2) + QStringLiteral(")");
        }
        return CanvasLabel { text, belowBox(box, zoomScale) };
    }
    if (traitsOf(drawn.type).holdsText) {
        // A text needs a box with some area, while a rectangle of width 0 still gets its label
        // above.
        if (!hasFiniteBottom(box) || box.width() <= 0 || box.height() <= 0)
            return std::nullopt;
        return CanvasLabel { sizeText(box), belowBox(box, zoomScale) };
    }
    return std::nullopt; // a pen stroke is not measured while drawn
}

std::optional<CanvasLabel> editedTextLabel(const Annotation& text, double zoomScale)
{
    if (!hasFiniteBottom(text.bounds))
        return std::nullopt;
    return CanvasLabel { sizeText(text.bounds), belowBox(text.bounds, zoomScale) };
}

bool isDirectSnapGuide(const SnapGuide& guide)
{
    // True guarantees that both points are present, and the two functions below dereference them
    // on that basis. A guide marked direct that lacks a point counts as not direct, and its line
    // fields are used instead.
    return guide.guideType != SnapGuideType::equidistant && guide.isDirect && guide.startPointXY
        && guide.endPointXY;
}

bool isDrawableSnapGuide(const SnapGuide& guide)
{
    if (guide.guideType == SnapGuideType::equidistant)
        return true;
    if (isDirectSnapGuide(guide))
        return isFinite(*guide.startPointXY) && isFinite(*guide.endPointXY);
    return isFinite(guide.startPoint) && isFinite(guide.endPoint) && isFinite(guide.position);
}

std::optional<CanvasLabel> snapGuideLabel(const SnapGuide& guide, double zoomScale)
{
    // The order matters: the measurement must be known to exist before it is read.
    if (!guide.measurement || !isFinite(*guide.measurement) || !isDrawableSnapGuide(guide))
        return std::nullopt;
    const QString text = twoDecimalText(*guide.measurement) + QStringLiteral(" px");
    if (isDirectSnapGuide(guide))
        return CanvasLabel { text, (*guide.startPointXY + *guide.endPointXY) / 2 };
    // The start and end run along the guide and the position lies across it. At zoom 1, a guide
    // from 0 to 100 at position 50 is labelled at (50, 65) when horizontal and at (65, 50) when
    // vertical.
    const double middle = (guide.startPoint + guide.endPoint) / 2;
    const double across = guide.position + kGuideLabelGap / zoomScale;
    return CanvasLabel { text,
        guide.isHorizontal ? QPointF(middle, across) : QPointF(across, middle) };
}
