/*
 * Maps rectangles between canvas and view by one scale and one offset. The conversions take their
 * factor from scale() rather than zoomScale, so toCanvas() has no zero to divide by and undoes
 * toView().
 */
#include "ui/canvas/CanvasViewport.h"

#include <algorithm>
#include <cmath>

double CanvasViewport::scale() const
{
    if (!std::isfinite(zoomScale))
        return 1;
    return std::max(zoomScale, 0.01);
}

double CanvasViewport::pixelRatio() const
{
    return std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
}

QTransform CanvasViewport::canvasToView() const
{
    const double s = scale();
    return QTransform(s, 0, 0, s, zoomOffset.width(), zoomOffset.height());
}

QRectF CanvasViewport::toView(const QRectF& canvasRect) const
{
    const double s = scale();
    return { canvasRect.x() * s + zoomOffset.width(), canvasRect.y() * s + zoomOffset.height(),
        canvasRect.width() * s, canvasRect.height() * s };
}

QRectF CanvasViewport::toCanvas(const QRectF& viewRect) const
{
    const double s = scale();
    return { (viewRect.x() - zoomOffset.width()) / s, (viewRect.y() - zoomOffset.height()) / s,
        viewRect.width() / s, viewRect.height() / s };
}

QRect CanvasViewport::viewRect() const
{
    // Rounded up so that a partly covered last point still counts: a view 100.5 wide gives 101.
    return QRect(0, 0, int(std::ceil(viewSize.width())), int(std::ceil(viewSize.height())));
}

bool CanvasViewport::isIdentity() const
{
    // Tests the stored zoomScale, not scale(): a NaN zoom is drawn at 1 yet is not reported as
    // identity.
    return zoomScale == 1.0 && zoomOffset.width() == 0 && zoomOffset.height() == 0;
}
