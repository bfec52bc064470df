/*
 * Paints one annotation in canvas coordinates from shapes worked out beforehand. The content is
 * chosen by kind, with a fill or picture under its border, and the overlay goes on top when the
 * item's state asks for one. Pieces outside an optional area are skipped to save work, which
 * relies on the painter being clipped to that area. paintBounds() adds up the same parts with
 * margins, so a change to a stroke, outline or handle size must be carried over to it.
 */
#include "ui/canvas/AnnotationView.h"

#include "models/StandardColors.h"
#include "ui/canvas/AnnotationStyleModifier.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GradientHelper.h"
#include "utils/RoundedShapePath.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiterLimit = 10;
// The fill of a snip still waiting for its picture.
const QColor kPlaceholderFill(255, 255, 255, 26);

// A stroke width Qt can draw: a width that is not a number or negative counts as 0 (Qt's
// thinnest line).
double strokeWidth(double thickness)
{
    return std::isfinite(thickness) && thickness > 0 ? thickness : 0;
}

QPen strokePen(double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    // Black is only a start: callers replace it with a colour or a style's brush.
    QPen pen(Qt::black, strokeWidth(width), Qt::SolidLine, cap, join);
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

// The picture's opacity in a snip: that of its fill style's colour, or of a gradient's first
// listed colour, 1 for a gradient without colours.
double snipImageOpacity(const ColorStyle& fillStyle)
{
    if (fillStyle.isSolid())
        return fillStyle.solidColor().opacity;
    const auto& colors = fillStyle.gradientValue().colors;
    return colors.empty() ? 1.0 : colors.front().opacity;
}

} // namespace

// A zoom that is zero, negative, infinite or not a number becomes 1, because widths and handle
// sizes are divided by it.
AnnotationView::AnnotationView(const Annotation& annotation, const AnnotationShapes& shapes,
    AnnotationViewState state, double zoomScale, bool isPresentationModeEnabled)
    : annotation_(annotation)
    , shapes_(shapes)
    , state_(state)
    , zoomScale_(zoomScale > 0 && std::isfinite(zoomScale) ? zoomScale : 1)
    , isPresentationModeEnabled_(isPresentationModeEnabled)
{
}

void AnnotationView::paint(QPainter& painter) const
{
    paintContent(painter);
    if (hasOverlay())
        paintOverlay(painter);
}

void AnnotationView::paintContent(QPainter& painter) const
{
    const Annotation& a = annotation_;
    switch (shapes_.kind) {
    case ContentKind::nothing:
        return;
    case ContentKind::strokedPath:
        paintStroke(painter, Qt::RoundCap, Qt::RoundJoin, false);
        return;
    case ContentKind::shape:
        if (a.filled && reaches(shapes_.fillArea.bounds()))
            AnnotationStyleModifier(a.fillStyle, a).fill(painter, shapes_.fillArea);
        paintStroke(painter, Qt::FlatCap, Qt::MiterJoin, true);
        return;
    case ContentKind::snipImage:
        paintSnipImage(painter);
        paintStroke(painter, Qt::FlatCap, Qt::MiterJoin, true);
        return;
    case ContentKind::snipPlaceholder: {
        painter.setBrush(kPlaceholderFill);
        shapes_.fillArea.fill(painter);
        // Dividing by the zoom keeps the width constant on screen: a thickness of 4 at zoom 2 is 2
        // canvas units, which the zoom doubles back to 4.
        QPen pen = strokePen(strokeWidth(a.thickness) / zoomScale_, Qt::FlatCap, Qt::MiterJoin);
        pen.setColor(StandardColors::red.toQColor());
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QPolygonF& line : shapes_.pathLines)
            painter.drawPolygon(line);
        return;
    }
    case ContentKind::text: {
        const TextOutline& text = shapes_.text;
        if (shapes_.glyphPieces.empty())
            return;
        const QBrush brush = a.borderStyle.isSolid()
            ? QBrush(a.borderStyle.solidColor().toQColor())
            : textGradientBrush(a.borderStyle.gradientValue(), text.frameSize);
        const QTransform canvas = painter.transform();
        // Qt applies the left factor first: glyph points go from the text's frame to the canvas,
        // then to the device. The gradient brush is made for the frame's size and follows the same
        // path.
        painter.setTransform(text.frameToCanvas * canvas);
        painter.setBrush(brush);
        // The area in the text's frame: the frame may be turned.
        const std::optional<QRectF> inFrame
            = area_ ? std::optional(text.frameToCanvas.inverted().mapRect(*area_)) : std::nullopt;
        // For a turned frame, inFrame is the box around the turned area, so a glyph just outside
        // may be painted needlessly but none inside is missed.
        for (const FillArea& glyph : shapes_.glyphPieces) {
            if (!inFrame || inFrame->intersects(glyph.bounds()))
                glyph.fill(painter);
        }
        painter.setTransform(canvas);
        return;
    }
    }
}

void AnnotationView::paintStroke(
    QPainter& painter, Qt::PenCapStyle cap, Qt::PenJoinStyle join, bool closed) const
{
    const Annotation& a = annotation_;
    const AnnotationStyleModifier style(a.borderStyle, a);
    // Without stroke pieces the stroke has no width to fill, so the path lines are drawn as
    // hairlines, closed for shapes and open for free strokes.
    if (!shapes_.strokePieces.empty()) {
        for (const FillArea& piece : shapes_.strokePieces) {
            if (reaches(piece.bounds()))
                style.fill(painter, piece);
        }
    } else
        style.strokeHairlines(painter, shapes_.pathLines, closed, strokePen(0, cap, join));
}

void AnnotationView::paintSnipImage(QPainter& painter) const
{
    const Annotation& a = annotation_;
    // An item of kind snipImage must have its picture set; only an image that is null or has no
    // size is handled here.
    const QImage& image = *a.backgroundImage;
    if (image.isNull())
        return;
    const QSizeF frame = calculateOriginalDimensions(a.points, a.rotation);
    const QSizeF imageSize = image.deviceIndependentSize();
    if (imageSize.isEmpty())
        return;
    // Fills the frame keeping the picture's aspect ratio; the outline cuts off the overflow.
    const double fill
        = std::max(frame.width() / imageSize.width(), frame.height() / imageSize.height());
    // The larger factor wins. A frame of 200 by 100 and a picture of 400 by 400 give 0.5 and 0.25,
    // so the picture is drawn 200 by 200 and loses 50 at the top and at the bottom.
    const QSizeF drawn = imageSize * fill;
    const QPointF center = calculateBoundingBox(a.points).center();

    painter.save();
    QPainterPath clip;
    // With the winding rule, overlapping parts that run the same way join instead of cutting holes
    // in the clip.
    clip.setFillRule(Qt::WindingFill);
    shapes_.fillArea.addTo(clip);
    // The clip is in canvas coordinates, so it must be set before the painter is moved and turned.
    painter.setClipPath(clip, Qt::IntersectClip);
    // These calls act on the picture in reverse: it is flipped about its middle, then turned, then
    // moved to the centre of the item.
    painter.translate(center);
    painter.rotate(pictureContentTurn(a));
    painter.scale(a.isFlippedHorizontally ? -1 : 1, a.isFlippedVertically ? -1 : 1);
    // Multiplied into the painter's opacity, so that a fade set by the caller is kept.
    painter.setOpacity(painter.opacity() * std::clamp(snipImageOpacity(a.fillStyle), 0.0, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image, image.rect());
    painter.restore();
}

bool AnnotationView::hasOverlay() const
{
    return !isPresentationModeEnabled_
        && (state_.isSelected || state_.isHighlighted || state_.isHovered || state_.isEditing);
}

QRectF AnnotationView::paintBounds() const
{
    QRectF bounds;
    const auto add = [&bounds](const QRectF& rect) {
        if (!rect.isNull())
            bounds = bounds.isNull() ? rect : bounds.united(rect);
    };
    if (shapes_.kind == ContentKind::snipPlaceholder) {
        // The red outline keeps its width on screen: its reach follows the zoom.
        const double reach = strokeWidth(annotation_.thickness) / zoomScale_ * std::sqrt(2.0);
        // A mitred square corner reaches half the width times √2 outwards; this margin is twice
        // that. Thickness 3 at zoom 2 gives 1.5 × 1.41, about 2.1 units.
        add(shapes_.contentBounds.adjusted(-reach, -reach, reach, reach));
    } else if (shapes_.kind != ContentKind::nothing) {
        // A line of no width is a device pixel wide: at most a canvas unit at zooms from 1.
        add(shapes_.contentBounds.adjusted(-1, -1, 1, 1));
    }
    if (hasOverlay()) {
        // The overlay's pen sets its miter limit separately, as 10, so the two values must change
        // together. An outline 1 wide gives a reach of 5.
        double reach = outlineWidth() * kMiterLimit / 2;
        // Handles are centred on the outline, so they reach half their diagonal plus a pen's
        // width: at zoom 1, 4 × 0.71 + 1, about 3.8.
        if (showsResizeHandles())
            reach = std::max(reach, resizeHandles().handleSize * std::sqrt(0.5) + 1 / zoomScale_);
        add(shapes_.outlineBounds.adjusted(-reach, -reach, reach, reach));
    }
    return bounds;
}
