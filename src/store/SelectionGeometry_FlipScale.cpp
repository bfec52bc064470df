// Mirroring, scaling and fitting the selection to the window, each as one undo step.

#include "store/SelectionGeometry.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

bool isBox(const Annotation& annotation)
{
    return traitsOf(annotation.type).isDrawnAsBox && annotation.points.size() >= 4;
}

double mirrored(double value, double line)
{
    return line - (value - line);
}

// Stroke width and corner radii follow the size; absent radii stay absent.
void scaleStrokeAndCorners(Annotation& annotation, double factor)
{
    annotation.thickness = AnnotationLimits::boundedLineWidth(annotation.thickness * factor);
    annotation.cornerRadius *= factor;
    for (std::optional<double>* radius : { &annotation.topLeftRadius, &annotation.topRightRadius,
             &annotation.bottomLeftRadius, &annotation.bottomRightRadius }) {
        if (*radius)
            **radius *= factor;
    }
}

void scaleTextProperties(TextProperties& properties, double factor)
{
    properties.fontSize = AnnotationLimits::boundedTextSize(properties.fontSize * factor);
    if (properties.width)
        *properties.width *= factor;
    if (properties.height)
        *properties.height *= factor;
}

// Everything but a text: the points about the centre, then the box from them.
void scaleShape(Annotation& annotation, QPointF center, double factor)
{
    annotation.points = scalePoints(annotation.points, center, factor);
    scaleStrokeAndCorners(annotation, factor);
    if (isBox(annotation)) {
        annotation.bounds = calculateExactBounds(annotation.points);
        annotation.obbPoints = calculateOBBPoints(annotation);
    } else {
        annotation.bounds = scaledRect(annotation.bounds, center, factor);
        annotation.obbPoints = scalePoints(annotation.obbPoints, center, factor);
    }
}

// A text scaled about the centre: its font and set sizes grow by the factor, and its box is
// measured anew, so that an automatic size follows the text as it now lays out, centred where
// the old box's centre goes; the anchor point moves onto the new box.
void scaleText(Annotation& annotation, QPointF center, double factor, const TextMeasurer& measurer)
{
    annotation.thickness = AnnotationLimits::boundedLineWidth(annotation.thickness * factor);
    if (annotation.points.empty() || !annotation.textProperties)
        return;
    scaleTextProperties(*annotation.textProperties, factor);
    const QSizeF size = calculateTextBounds(measurer, QPointF(), *annotation.textProperties,
        annotation.isFlippedHorizontally, annotation.isFlippedVertically)
                            .size();
    const QPointF middle
        = center + (RectRules::standardized(annotation.bounds).center() - center) * factor;
    annotation.bounds = QRectF(middle - QPointF(size.width() / 2, size.height() / 2), size);
    annotation.obbPoints = calculateOBBPoints(annotation);
    annotation.points = { center + (annotation.points.front() - center) * factor };
    normalizeTextAnchorPoint(annotation);
}

// The box around everything of the items that scaling carries along: points, boxes and
// turned corners.
QRectF extentOf(const std::vector<Annotation>& annotations)
{
    std::optional<QRectF> extent;
    const auto take = [&extent](const QRectF& rect) {
        extent = extent ? RectRules::united(*extent, rect) : RectRules::standardized(rect);
    };
    for (const Annotation& annotation : annotations) {
        take(annotation.bounds);
        if (!annotation.points.empty())
            take(calculateExactBounds(annotation.points));
        if (!annotation.obbPoints.empty())
            take(calculateExactBounds(annotation.obbPoints));
    }
    return extent.value_or(QRectF());
}

// Whether the items stay within the coordinate range once scaled about the centre and moved.
bool staysInRange(
    const std::vector<Annotation>& annotations, QPointF center, double factor, QPointF shift = {})
{
    const QRectF scaled = scaledRect(extentOf(annotations), center, factor).translated(shift);
    using AnnotationLimits::isWithinCoordinateRange;
    return isWithinCoordinateRange(scaled.left()) && isWithinCoordinateRange(scaled.right())
        && isWithinCoordinateRange(scaled.top()) && isWithinCoordinateRange(scaled.bottom());
}

bool isUsableFactor(double factor)
{
    return std::isfinite(factor) && factor > 0;
}

} // namespace

void SelectionGeometry::flipSelectedAnnotationsHorizontally()
{
    flipSelectedAnnotations(Qt::Horizontal);
}

void SelectionGeometry::flipSelectedAnnotationsVertically()
{
    flipSelectedAnnotations(Qt::Vertical);
}

void SelectionGeometry::flipSelectedAnnotations(Qt::Orientation orientation)
{
    if (board_.selectedAnnotations().isEmpty())
        return;
    const std::vector<Annotation> before = board_.selectedAnnotationsInPaintOrder();
    if (before.empty())
        return; // only ids of items gone since: an empty step would undo nothing
    const bool horizontal = orientation == Qt::Horizontal;
    const QRectF box = RectRules::standardized(calculateSelectionBounds(before));
    const double line = horizontal ? box.center().x() : box.center().y();

    const auto flip = [&](Annotation& annotation) {
        bool& flag = horizontal ? annotation.isFlippedHorizontally : annotation.isFlippedVertically;
        flag = !flag;
        if (traitsOf(annotation.type).holdsText) {
            // The flag mirrors the letters; the turn reverses, as in a mirror (a text turned 30°
            // reads at -30°). Half a turn more would show the mirrored text upside down.
            annotation.rotation = AnnotationLimits::rotationInFirstTurn(0.0 - annotation.rotation);
            // The box keeps its size and moves to its mirrored place; the anchor follows it.
            const QRectF textBox = RectRules::standardized(annotation.bounds);
            const double middle = horizontal ? textBox.center().x() : textBox.center().y();
            const double shift = mirrored(middle, line) - middle;
            const QPointF offset = horizontal ? QPointF(shift, 0) : QPointF(0, shift);
            annotation.bounds.translate(offset);
            annotation.obbPoints = calculateOBBPoints(annotation);
            if (!annotation.points.empty()) {
                QPointF& anchor = annotation.points.edit().front();
                if (horizontal)
                    anchor.setX(mirrored(anchor.x(), line));
                else
                    anchor.setY(mirrored(anchor.y(), line));
            }
            normalizeTextAnchorPoint(annotation);
            return;
        }
        // The points are mirrored; the first side's direction becomes 180° less the turn.
        annotation.rotation = AnnotationLimits::rotationInFirstTurn(180 - annotation.rotation);
        for (QPointF& point : annotation.points.edit()) {
            if (horizontal)
                point.setX(mirrored(point.x(), line));
            else
                point.setY(mirrored(point.y(), line));
        }
        // Undoing a plain handle's mirror, whose turn was kept, would otherwise show upside down.
        annotation.rotation = turnAlongFirstSide(annotation, annotation.rotation);
        annotation.bounds = calculateBounds(annotation, board_.textMeasurer());
        annotation.obbPoints = calculateOBBPoints(annotation);
    };
    {
        const SelectionGeometryBoard::Batch batch(board_);
        for (const Annotation& item : before)
            board_.updateAnnotation(item.id, flip);
    }
    board_.registerUndoForGroupChanges(before, board_.selectedAnnotationsInPaintOrder(),
        horizontal ? QStringLiteral("flip horizontally") : QStringLiteral("flip vertically"));
}

void SelectionGeometry::scaleSelectedAnnotations(double factor)
{
    if (board_.selectedAnnotations().isEmpty())
        return;
    if (!isUsableFactor(factor)) {
        qCWarning(lcAnnotationManager).noquote()
            << "Refusing to scale by" << roundTripText(factor) << ": not a positive number";
        return;
    }
    const std::vector<Annotation> selected = board_.selectedAnnotationsInPaintOrder();
    const QPointF center = RectRules::standardized(calculateSelectionBounds(selected)).center();
    if (!staysInRange(selected, center, factor)) {
        qCWarning(lcAnnotationManager).noquote()
            << "Refusing to scale by" << roundTripText(factor) << ": items would leave the canvas";
        return;
    }
    const TextMeasurer& measurer = board_.textMeasurer();
    const auto scale = [center, factor, &measurer](Annotation& annotation) {
        if (traitsOf(annotation.type).holdsText)
            scaleText(annotation, center, factor, measurer);
        else
            scaleShape(annotation, center, factor);
    };
    board_.editSelectionAsOneStep(scale);
    board_.refreshTexts();
}

void SelectionGeometry::scaleSelectedAnnotationsToHeight(double height)
{
    if (board_.selectedAnnotations().isEmpty())
        return;
    const double boxHeight = RectRules::standardized(
        calculateSelectionBounds(board_.selectedAnnotationsInPaintOrder()))
                                 .height();
    if (!(boxHeight > 0))
        return;
    scaleSelectedAnnotations(height / boxHeight);
}

void SelectionGeometry::fitSelectedAnnotationsToScreen()
{
    if (board_.selectedAnnotations().isEmpty())
        return;
    const std::vector<Annotation> before = board_.selectedAnnotationsInPaintOrder();
    const QRectF box = RectRules::standardized(calculateSelectionBounds(before));
    const QPointF center = box.center();
    const QWindow* window = board_.overlayWindow();
    if (!window || !window->screen()) {
        board_.refreshTexts();
        return;
    }
    const QRectF target(0, 0, window->width(), window->height());
    // A zero side gives an infinite ratio, so the other side decides; with both zero there is
    // no factor at all.
    const double factor = std::min(target.height() / box.height(), target.width() / box.width());
    const QPointF shift = target.center() - center;
    if (!isUsableFactor(factor) || !staysInRange(before, center, factor, shift)) {
        qCWarning(lcAnnotationManager).noquote()
            << "Cannot fit a selection of" << roundTripText(box.width()) << "x"
            << roundTripText(box.height()) << "to the screen";
        board_.refreshTexts();
        return;
    }

    const TextMeasurer& measurer = board_.textMeasurer();
    const auto scale = [center, factor, &measurer](Annotation& annotation) {
        if (!traitsOf(annotation.type).holdsText) {
            scaleShape(annotation, center, factor);
        } else if (annotation.points.empty() || !annotation.textProperties) {
            // Nothing to measure: the box itself is scaled and gets one anchor.
            annotation.thickness
                = AnnotationLimits::boundedLineWidth(annotation.thickness * factor);
            const QPointF anchor = annotation.points.empty() ? annotation.bounds.center()
                                                             : annotation.points.front();
            annotation.bounds = scaledRect(annotation.bounds, center, factor);
            annotation.obbPoints = scalePoints(annotation.obbPoints, center, factor);
            annotation.points = { center + (anchor - center) * factor };
        } else {
            scaleText(annotation, center, factor, measurer);
        }
    };
    QPointF offset;
    {
        const SelectionGeometryBoard::Batch batch(board_);
        for (const Annotation& item : before)
            board_.updateAnnotation(item.id, scale);
        // The scaled box's centre can differ from the old one where bounds were recomputed.
        const QPointF scaledCenter = RectRules::standardized(
            calculateSelectionBounds(board_.selectedAnnotationsInPaintOrder()))
                                         .center();
        offset = target.center() - scaledCenter;
        for (const Annotation& item : before) {
            board_.updateAnnotation(item.id, [offset](Annotation& annotation) {
                for (QPointF& point : annotation.points.edit())
                    point += offset;
                annotation.bounds.translate(offset);
                for (QPointF& point : annotation.obbPoints)
                    point += offset;
                normalizeTextAnchorPoint(annotation);
            });
        }
    }
    board_.registerUndoForGroupChanges(
        before, board_.selectedAnnotationsInPaintOrder(), QStringLiteral("fit to screen"));
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("Fitted annotations to screen. Scale: %1, Offset: (%2, %3)")
               .arg(roundTripText(factor), roundTripText(offset.x()), roundTripText(offset.y()));
    board_.refreshTexts();
}
