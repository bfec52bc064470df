#include "store/ExportPainter.h"

#include "store/AnnotationManagerLogging.h"
#include "utils/AnnotationGeometry.h"

#include <QImage>
#include <QLinearGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

double fillOpacity(const ColorStyle& style)
{
    if (style.isSolid())
        return style.solidColor().opacity;
    const Gradient& gradient = style.gradientValue();
    return gradient.colors.empty() ? 1.0 : gradient.colors.front().opacity;
}

} // namespace

void ExportPainter::drawText(const Annotation& annotation, const ExportText* text)
{
    if (!annotation.textProperties || annotation.textProperties->text.isEmpty() || !text) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Text annotation has no text properties or empty text";
        return;
    }
    const TextOutline& outline = text->outline;
    // The glyphs lie in the text's frame; the frame is mirrored and turned into the canvas.
    QTransform frameToExport = outline.frameToCanvas;
    frameToExport *= QTransform::fromTranslate(-origin_.x(), -origin_.y());
    drawing_.setTransform(frameToExport * drawing_.transform());

    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    for (const QPainterPath& glyph : outline.glyphs)
        glyphs.addPath(glyph);

    const ColorStyle& style = annotation.borderStyle;
    if (style.isSolid()) {
        drawing_.fillPath(glyphs, style.solidColor().toQColor());
        return;
    }
    const Gradient& gradient = style.gradientValue();
    const std::optional<QGradientStops> stops = createGradient(gradient.colors, gradient.positions);
    if (!stops)
        return; // gradient text without stops shows nothing
    // The gradient spans the text's frame, lowered by the font's descent as the text sits in
    // it, and grown by half the stroke width and 5 points on every side.
    const double margin = annotation.thickness * 0.5 + 5;
    const QRectF frame(QPointF(0, -0.3 * text->descender - 1.0), outline.frameSize);
    const QRectF box = frame.adjusted(-margin, -margin, margin, margin);
    const auto place = [&box](UnitPoint unit) {
        return QPointF(box.x() + box.width() * unit.x, box.y() + box.height() * unit.y);
    };
    QLinearGradient paint(place(gradient.startPoint), place(gradient.endPoint));
    paint.setStops(*stops);
    paint.setSpread(QGradient::PadSpread);
    drawing_.fillPath(glyphs, paint);
}

void ExportPainter::drawImage(const Annotation& annotation)
{
    if (!annotation.backgroundImage || annotation.backgroundImage->isNull()) {
        qCWarning(lcAnnotationManager).noquote() << "❌ Image annotation has no background image";
        return;
    }
    // Picture items are made with the four corners of their box; with fewer nothing is drawn.
    if (annotation.points.size() < 4)
        return;
    const std::vector<QPointF> adjusted = local(annotation.points);
    const QSizeF size = calculateOriginalDimensions(annotation.points, annotation.rotation);
    const QPointF center = calculateBoundingBox(adjusted).center();

    const bool hasRadii = annotation.topLeftRadius || annotation.topRightRadius
        || annotation.bottomRightRadius || annotation.bottomLeftRadius;
    QPainterPath outline;
    if (hasRadii || annotation.cornerRadius > 0) {
        outline
            = roundedOutline(adjusted, annotation.cornerRadius, requestedCornerRadii(annotation));
    } else {
        outline.moveTo(adjusted[0]);
        for (std::size_t i = 1; i < 4; ++i)
            outline.lineTo(adjusted[i]);
        outline.closeSubpath();
    }

    // Clipped to the outline; upright in its unturned box about the centre, mirrored by the
    // flips, then turned.
    const QTransform outlineTransform = drawing_.transform();
    QTransform turned = outlineTransform;
    turned.translate(center.x(), center.y());
    if (const double turn = pictureContentTurn(annotation); turn != 0)
        turned.rotate(turn);
    turned.scale(
        annotation.isFlippedHorizontally ? -1 : 1, annotation.isFlippedVertically ? -1 : 1);
    turned.translate(-center.x(), -center.y());
    drawing_.setTransform(turned);
    const QImage& image = *annotation.backgroundImage;
    const double opacity = fillOpacity(annotation.fillStyle);
    drawing_.drawImage(annotation.backgroundImage,
        QRectF(center - QPointF(size.width() / 2, size.height() / 2), size),
        QRectF(QPointF(0, 0), QSizeF(image.size())),
        std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0, outline, outlineTransform);
    drawing_.setTransform(outlineTransform);

    if (annotation.thickness > 0)
        strokePath(outline, annotation.borderStyle, adjusted, annotation.thickness, Qt::FlatCap,
            Qt::MiterJoin);
}
