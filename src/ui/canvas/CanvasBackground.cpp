/*
 * Works out from the scene which layers lie under the annotations, then offers them in two forms.
 * baseColor() blends the layers that fill the whole view into one colour, while
 * paintZoomBackground() paints the picture or fill that moves with the canvas. That second layer
 * is not part of the blend.
 */
#include "ui/canvas/CanvasBackground.h"

#include <QPainter>

CanvasBackground CanvasBackground::of(const CanvasScene& scene)
{
    CanvasBackground background;
    background.showsZoomBackdrop = !scene.viewport.isIdentity();
    if (scene.isBackgroundEnabled)
        background.boardColor = boardBackgroundColor(scene.backgroundColor);
    if (scene.blackboardColor)
        background.blackboardColor = scene.blackboardColor->toQColor();

    const auto& image = scene.surroundings.capturedBackgroundImage;
    if (image && !scene.blackboardColor && !scene.surroundings.isPassthroughMode) {
        // The view's own frame inside the canvas: the zoom background moves with the zoom.
        background.canvasSize = scene.viewport.viewSize;
        // Only one of the two is set: the board colour takes the place of the captured picture.
        if (background.boardColor)
            background.zoomBackgroundFill = background.boardColor;
        else
            background.capturedImage = image;
    }
    return background;
}

QColor CanvasBackground::boardBackgroundColor(const ColorStyle& style)
{
    if (style.isSolid())
        return style.solidColor().toQColor();
    const auto& colors = style.gradientValue().colors;
    return colors.empty() ? QColor(Qt::black) : colors.front().toQColor();
}

QColor CanvasBackground::baseColor() const
{
    // Source over, in premultiplied components.
    double red = 0, green = 0, blue = 0, alpha = 0;
    // Each call lays a colour over the result so far, so the calls must run back to front. Red at
    // alpha 0.5 over an opaque backdrop gives alpha 0.5 + 1 × 0.5 = 1.
    const auto over = [&](const QColor& color) {
        const double a = color.alphaF();
        red = color.redF() * a + red * (1 - a);
        green = color.greenF() * a + green * (1 - a);
        blue = color.blueF() * a + blue * (1 - a);
        alpha = a + alpha * (1 - a);
    };
    if (showsZoomBackdrop)
        over(kZoomBackdropColor);
    if (boardColor)
        over(*boardColor);
    if (blackboardColor)
        over(*blackboardColor);
    // Also keeps the division below from dividing by zero.
    if (alpha <= 0)
        return Qt::transparent;
    return QColor::fromRgbF(
        float(red / alpha), float(green / alpha), float(blue / alpha), float(alpha));
}

void CanvasBackground::paintZoomBackground(QPainter& painter, const CanvasViewport& viewport) const
{
    if (!zoomBackgroundFill && !capturedImage)
        return;

    painter.save();
    // Combined with the painter's transform, not replacing it, so a caller's own offset or scale
    // is kept.
    painter.setTransform(viewport.canvasToView(), true);
    const QRectF canvasFrame(QPointF(0, 0), canvasSize);
    if (zoomBackgroundFill) {
        painter.fillRect(canvasFrame, *zoomBackgroundFill);
    } else if (!capturedImage->isNull()) {
        // At the picture's own size, centred on the middle of the canvas.
        const QSizeF size = capturedImage->deviceIndependentSize();
        // A picture 800 wide on a canvas 1000 wide starts at 100; a wider one starts left of 0.
        const QRectF target(
            canvasFrame.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *capturedImage);
    }
    painter.restore();
}
