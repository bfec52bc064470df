/*
 * Turns a visual aid into painter calls, choosing the shape by the aid's kind. Discs, scale
 * squares and symbols are centred in the frame and limited by its shorter side, while a thickness
 * is limited by the height alone and a corner radius outlines the whole frame. Tools are first
 * mapped to a symbol name and then take the same path as icons. The painter's state is saved
 * before the drawing and restored after it, so callers keep their own pen, brush and font.
 */
#include "ui/widgets/VisualAidView.h"

#include "ui/widgets/SymbolImages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QRectF centredSquare(const QRectF& frame, double side)
{
    return QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
}

double squareSide(const QRectF& frame)
{
    return std::min(frame.width(), frame.height());
}

// Brings a value into 0 to limit. NaN and the infinities become 0, since std::clamp would pass a
// NaN through into the geometry.
double bounded(double value, double limit)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, limit) : 0.0;
}

void paintGradientDisc(QPainter& painter, const VisualAid::Gradient& gradient, const QRectF& disc,
    const QColor& primary)
{
    // Four colours say all a glyph this small can say.
    const std::size_t count = std::min<std::size_t>(gradient.colors.size(), 4);
    if (count == 0)
        return;
    // Gradient points are fractions of the disc: (0.5, 1) on a 16-point disc is 8 points from its
    // left and 16 from its top.
    const auto at = [&disc](QPointF unit) {
        return QPointF(
            disc.left() + unit.x() * disc.width(), disc.top() + unit.y() * disc.height());
    };
    QLinearGradient paint(at(gradient.startPoint), at(gradient.endPoint));
    for (std::size_t i = 0; i < count; ++i) {
        QColor stop = gradient.colors[i].toQColor();
        // Here a stop gives only its opacity, multiplied by the primary colour's: a stop at 0.5
        // under a primary at 0.8 paints the primary at 0.4.
        if (gradient.isInPrimaryColor) {
            const double opacity = stop.alphaF() * primary.alphaF();
            stop = primary;
            stop.setAlphaF(float(opacity));
        }
        // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour is placed
        // at 0 directly, as the division would be 0 / 0.
        paint.setColorAt(count == 1 ? 0.0 : double(i) / double(count - 1), stop);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(paint);
    painter.drawEllipse(disc);
}

// A faint ring in the primary colour, so that a swatch of the plate's own colour (white on the
// light plate, black on the dark) keeps its outline.
void paintSwatchEdge(QPainter& painter, const QRectF& disc, const QColor& primary)
{
    QColor edge = primary;
    edge.setAlphaF(primary.alphaF() * VisualAidView::swatchEdgeOpacity);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    // The pen is 1 wide and centred on its path, so half a point of inset keeps the ring inside
    // the disc.
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

namespace VisualAidView {

// Only the rectangle and the circle have a filled form; for the other tools isFilled changes
// nothing. A value outside the listed ones gives an empty name.
QString toolSystemImage(AnnotationType tool, bool isFilled)
{
    switch (tool) {
    case AnnotationType::pen:
        return QStringLiteral("pencil.and.scribble");
    case AnnotationType::rectangle:
        return isFilled ? QStringLiteral("rectangle.fill") : QStringLiteral("rectangle");
    case AnnotationType::circle:
        return isFilled ? QStringLiteral("circle.fill") : QStringLiteral("circle");
    case AnnotationType::line:
        return QStringLiteral("line.diagonal");
    case AnnotationType::arrow:
        return QStringLiteral("arrow.right");
    case AnnotationType::text:
        return QStringLiteral("textformat");
    case AnnotationType::move:
        return QStringLiteral("arrow.up.and.down.and.arrow.left.and.right");
    case AnnotationType::snip:
        return QStringLiteral("scissors");
    case AnnotationType::eraser:
        return QStringLiteral("eraser");
    case AnnotationType::hand:
        return QStringLiteral("hand.raised");
    }
    return {};
}

void paintSymbol(
    QPainter& painter, const QString& symbolName, const QRectF& frame, const QColor& color)
{
    const double side = squareSide(frame);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The image is drawn unscaled from the square's corner, so its size in points, pixels divided
    // by its own pixel ratio, has to equal side for it to fill the square.
    const QImage symbol = SymbolImages::render(symbolName, side, color, ratio);
    if (!symbol.isNull())
        painter.drawImage(centredSquare(frame, side).topLeft(), symbol);
}

void paint(QPainter& painter, const VisualAid& visualAid, const QRectF& frame,
    const QColor& primary, const QColor& secondary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = centredSquare(frame, squareSide(frame));
    // The kind decides which accessor holds a value, and each case dereferences only the one that
    // belongs to its kind.
    switch (visualAid.kind()) {
    case VisualAid::Kind::color:
        painter.setPen(Qt::NoPen);
        painter.setBrush(visualAid.colorValue()->toQColor());
        painter.drawEllipse(disc);
        paintSwatchEdge(painter, disc, primary);
        break;
    case VisualAid::Kind::gradient:
        paintGradientDisc(painter, *visualAid.gradientValue(), disc, primary);
        paintSwatchEdge(painter, disc, primary);
        break;
    case VisualAid::Kind::thickness: {
        // The value is the diameter in points up to the frame's height: in a frame 16 high, 5
        // gives a 5-point disc and 40 gives a 16-point one.
        const double side = std::min(bounded(*visualAid.number(), 1000), frame.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        painter.drawEllipse(centredSquare(frame, side));
        break;
    }
    case VisualAid::Kind::scale: {
        // A third of the value is the side: in a 16-point frame, 24 gives a square of 8, and from
        // 48 on the square fills the frame.
        const double side = std::min(bounded(*visualAid.number(), 3000) / 3, squareSide(frame));
        painter.fillRect(centredSquare(frame, side), primary);
        break;
    }
    case VisualAid::Kind::cornerRadius: {
        // Half the shorter side is the roundest corner, so in a 16-point frame every radius from 8
        // up looks the same.
        const double radius = std::min(bounded(*visualAid.number(), 1000), squareSide(frame) / 2);
        painter.setPen(QPen(primary, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-point pen reaches 1 point to each side of its path, hence the inset of 1.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
        break;
    }
    case VisualAid::Kind::tool:
        paintSymbol(painter,
            toolSystemImage(visualAid.toolValue()->type, visualAid.toolValue()->isFilled), frame,
            primary);
        break;
    case VisualAid::Kind::icon:
        paintSymbol(painter, *visualAid.name(), frame, primary);
        break;
    case VisualAid::Kind::text: {
        QFont font = painter.font();
        font.setPointSizeF(12);
        painter.setFont(font);
        painter.setPen(secondary);
        // The text gets at least 40 points of width: in a 16-point frame it may run 24 points past
        // the right edge before it is cut.
        const QRectF textFrame(
            frame.left(), frame.top(), std::max(frame.width(), 40.0), frame.height());
        painter.drawText(textFrame, Qt::AlignLeft | Qt::AlignVCenter, *visualAid.name());
        break;
    }
    case VisualAid::Kind::custom:
        // No image assets of that kind are bundled: the glyph stays empty.
        break;
    }
    painter.restore();
}

} // namespace VisualAidView
