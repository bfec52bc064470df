/*
 * Paints a colour style into a rectangle, either as a bare fill or as a rounded swatch with an
 * outline. paint() sets the clip and leaves the filling to paintFill().
 */
#include "ui/inspector/StyleSwatch.h"

#include "extensions/ColorExtensions.h"
#include "ui/widgets/CheckerboardPattern.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace StyleSwatch {

double drawnOpacity(double opacity)
{
    // Opacity 0.5 is drawn at 0.5 × 0.5 = 0.25 and 0.1 at 0.1 × 0.15 = 0.015; 0 and 1 stay as they
    // are.
    return opacity * std::max(opacity, 0.15);
}

void paintFill(QPainter& painter, const QRectF& frame, const ColorStyle& style)
{
    if (style.isSolid()) {
        const ColorComponents c = components(style.solidColor());
        if (c.opacity < 1)
            CheckerboardPattern::paint(painter, frame);
        Color drawn = style.solidColor();
        drawn.opacity = std::clamp(drawnOpacity(c.opacity), 0.0, 1.0);
        painter.fillRect(frame, drawn.toQColor());
        return;
    }
    const Gradient& g = style.gradientValue();
    // Unit points are scaled to the frame: x = 0.5 in a frame starting at 10 and 40 wide lands at
    // 30.
    QLinearGradient gradient(frame.left() + g.startPoint.x * frame.width(),
        frame.top() + g.startPoint.y * frame.height(), frame.left() + g.endPoint.x * frame.width(),
        frame.top() + g.endPoint.y * frame.height());
    const size_t stops = std::min(g.colors.size(), g.positions.size());
    for (size_t i = 0; i < stops; ++i)
        gradient.setColorAt(std::clamp(g.positions[i], 0.0, 1.0), g.colors[i].toQColor());
    painter.fillRect(frame, gradient);
}

void paint(QPainter& painter, const QRectF& frame, const ColorStyle& style, const QColor& border)
{
    // Keeps the clip and the render hint from reaching what the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(frame, 4, 4);
    painter.setClipPath(shape);
    paintFill(painter, frame, style);
    QColor outline = border;
    outline.setAlphaF(0.2);
    // A pen of width 1 reaches half a unit to each side of its path, so the path is moved in by
    // 0.5 and its radius cut from 4 to 3.5.
    QPainterPath inner;
    inner.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    painter.strokePath(inner, QPen(outline, 1));
    painter.restore();
}

} // namespace StyleSwatch
