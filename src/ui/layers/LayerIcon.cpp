/*
 * Draws a miniature of an annotation, with the drawing chosen by its type. Items with four or more
 * points have these scaled into the icon, other rectangles and ellipses get a box of matching
 * proportions, and lines keep only their direction and a shortened length. Colours and outline
 * widths pass through layerIconColor and layerIconOutlineWidth, so gradients and thick strokes
 * stay readable at this size. LayerIcon::paint saves the painter first and restores it last, and
 * several helpers rely on that for undoing their rotation.
 */
#include "ui/layers/LayerIcon.h"

#include "models/AnnotationKind.h"
#include "ui/layers/LayerIconShapes.h"
#include "ui/widgets/SymbolImages.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr QPointF kCentre(LayerIcon::kSide / 2, LayerIcon::kSide / 2);
constexpr double kDegreesToRadians = 0.017453292519943295;

// Every stroke of the icon: butt caps, mitred joins, miter limit 10.
QPen iconPen(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

QRectF centredBox(double width, double height)
{
    return { kCentre.x() - width / 2, kCentre.y() - height / 2, width, height };
}

// Turns the painter by the item's rotation about the centre of the box.
void rotateAboutCentre(QPainter& painter, double degrees)
{
    // The centre is moved to the origin, turned and moved back; without the outer steps the item
    // would swing about the icon's corner. The change stays on the painter, so the caller must
    // save and restore it.
    painter.translate(kCentre);
    painter.rotate(degrees);
    painter.translate(-kCentre);
}

// Fills with the fill colour when filled, then outlines with the border colour when the item has
// a stroke width.
void fillAndOutline(QPainter& painter, const QPainterPath& path, bool filled,
    const ColorStyle& fillStyle, const ColorStyle& borderStyle, double thickness)
{
    // The fill comes first so that the inner half of the outline is not covered. An item neither
    // filled nor stroked draws nothing.
    if (filled)
        painter.fillPath(path, layerIconColor(fillStyle));
    if (thickness > 0)
        painter.strokePath(
            path, iconPen(layerIconColor(borderStyle), layerIconOutlineWidth(thickness)));
}

void strokeOnePoint(QPainter& painter, const QPainterPath& path, const ColorStyle& borderStyle)
{
    // The width is 1 whatever the item's thickness, so callers test for a thickness of 0
    // themselves.
    painter.strokePath(path, iconPen(layerIconColor(borderStyle), 1));
}

void paintSymbol(QPainter& painter, const QString& symbolName, double side, const QColor& color)
{
    // Rendering for the device's pixel ratio keeps the symbol sharp on dense screens; a painter
    // without a device counts as 1.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = SymbolImages::render(symbolName, side, color, ratio);
    if (!image.isNull())
        painter.drawImage(centredBox(side, side), image);
}

void paintImageEntry(QPainter& painter, const Annotation& annotation)
{
    constexpr double kImageSide = 10;
    // Dereferenced without a test: the caller must know that the item has a picture, as paint
    // does.
    const QImage& image = *annotation.backgroundImage;
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        // The picture keeps its proportions: 400 by 200 becomes 10 by 5, centred in the icon.
        const QSizeF fitted
            = QSizeF(image.size()).scaled(QSizeF(kImageSide, kImageSide), Qt::KeepAspectRatio);
        painter.save();
        rotateAboutCentre(painter, annotation.rotation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(centredBox(fitted.width(), fitted.height()), image);
        painter.restore();
    }
    // The outline stays upright while the picture turns inside it.
    if (annotation.thickness > 0) {
        QPainterPath outline;
        outline.addRect(centredBox(kImageSide, kImageSide));
        painter.strokePath(outline,
            iconPen(layerIconColor(annotation.borderStyle),
                layerIconOutlineWidth(annotation.thickness)));
    }
}

void paintText(QPainter& painter, const Annotation& annotation)
{
    painter.save();
    rotateAboutCentre(painter, annotation.rotation);
    QPainterPath frame;
    frame.addRoundedRect(centredBox(10, 8), 1, 1);
    QColor grey(Qt::gray);
    grey.setAlphaF(0.5f);
    painter.strokePath(frame, iconPen(grey, 0.5));
    QFont font;
    // A pixel size, unlike a point size, does not vary with the screen's resolution, so the letter
    // stays in proportion to its frame.
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(layerIconColor(annotation.borderStyle));
    painter.drawText(
        centredBox(LayerIcon::kSide, LayerIcon::kSide), Qt::AlignCenter, QStringLiteral("T"));
    painter.restore();
}

} // namespace

QColor layerIconColor(const ColorStyle& style)
{
    // A gradient is reduced to its first colour, and one without colours becomes black, so there
    // is always something to paint with.
    if (style.isSolid())
        return style.solidColor().toQColor();
    const std::vector<Color>& colors = style.gradientValue().colors;
    return colors.empty() ? QColor(Qt::black) : colors.front().toQColor();
}

double layerIconOutlineWidth(double thickness)
{
    // A fifth of the item's thickness, at most 1: 3 gives 0.6, while 5 and above give 1.
    return std::min(0.2 * thickness, 1.0);
}

std::vector<QPointF> LayerIcon::scaledPoints(const std::vector<QPointF>& points)
{
    if (points.empty())
        return points;
    const auto [minX, maxX] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const double width = maxX->x() - minX->x();
    const double height = maxY->y() - minY->y();
    // Written as a negation so that NaN is caught as well as zero. Such points are returned
    // unchanged, which avoids dividing by zero below.
    if (!(width > 0) || !(height > 0))
        return points;
    // The smaller factor keeps the proportions and fits both sides into 8. Points spanning 40 by
    // 20 get min(0.2, 0.4) = 0.2 and become 8 by 4, reaching from 2 to 10 across and from 2 to 6
    // down.
    const double scale = std::min(8 / width, 8 / height);
    const QPointF origin(minX->x(), minY->y());
    std::vector<QPointF> scaled;
    scaled.reserve(points.size());
    for (const QPointF& point : points)
        scaled.push_back(scale * (point - origin) + QPointF(2, 2));
    return scaled;
}

// Width over height, taken from the bounds if they have a height, else from the first two points,
// else 1. Points (0, 0) and (30, -10) give 3; the absolute value drops the direction in which they
// were drawn.
double LayerIcon::getRectAspectRatio() const
{
    const QRectF& bounds = annotation_.bounds;
    if (bounds.height() > 0)
        return bounds.width() / bounds.height();
    const std::vector<QPointF>& points = annotation_.points;
    if (points.size() >= 2) {
        const double dy = points[1].y() - points[0].y();
        if (dy != 0)
            return std::abs((points[1].x() - points[0].x()) / dy);
    }
    return 1;
}

LayerIcon::RectDimensions LayerIcon::getRectDimensions() const
{
    const double ratio = getRectAspectRatio();
    RectDimensions dimensions;
    // The longer side is 10 and the shorter at least 4, so thin items stay visible: a ratio of 2
    // gives 10 by 5, and 0.25 gives 4 by 10 instead of 2.5 by 10. Division by the ratio happens
    // only when it is not below 1, so a zero ratio does no harm.
    if (ratio < 1) {
        dimensions.width = std::max(10 * ratio, 4.0);
        dimensions.height = 10;
    } else {
        dimensions.width = 10;
        dimensions.height = std::max(10 / ratio, 4.0);
    }
    const QRectF& bounds = annotation_.bounds;
    // A side of zero counts as 1, because both are divisors in the radius below.
    const double boundsHeight = bounds.height() == 0 ? 1 : bounds.height();
    const double boundsWidth = bounds.width() == 0 ? 1 : bounds.width();
    // The radius shrinks with the box, by the smaller of the two factors: 10 on bounds of 100 by
    // 50 becomes 1 on a box of 10 by 5.
    const double radius = annotation_.cornerRadius
        * std::min(dimensions.height / boundsHeight, dimensions.width / boundsWidth);
    dimensions.cornerRadius = radius < 0 ? 0 : radius;
    return dimensions;
}

std::pair<QPointF, QPointF> LayerIcon::getScaledLinePoints(double padding) const
{
    const std::vector<QPointF>& points = annotation_.points;
    // Without two points there is no direction, so a level line across the middle stands in.
    if (points.size() < 2)
        return { QPointF(padding, kCentre.y()), QPointF(kSide - padding, kCentre.y()) };
    const QPointF delta = points[1] - points[0];
    const double angle = std::atan2(delta.y(), delta.x());
    // The line is drawn at 0.6 of its length, capped by the room between the paddings, and halved
    // to lie evenly about the centre. A level line of length 10 reaches 3 to either side if the
    // cap allows. Two equal points give both ends at the centre.
    const double half = std::min(0.6 * std::hypot(delta.x(), delta.y()), kSide - 2 * padding) / 2;
    const QPointF offset(std::cos(angle) * half, std::sin(angle) * half);
    // The end towards the first point comes first, which keeps an arrow's direction.
    return { kCentre - offset, kCentre + offset };
}

void LayerIcon::paint(QPainter& painter) const
{
    const Annotation& item = annotation_;
    // Brackets the whole switch, since some branches turn the painter and leave it turned.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (item.type) {
    case AnnotationType::pen:
        if (item.thickness > 0)
            strokeOnePoint(
                painter, EnhancedPenPathIcon { item }.path(centredBox(10, 10)), item.borderStyle);
        break;
    case AnnotationType::snip:
        if (item.backgroundImage) {
            paintImageEntry(painter, item);
            break;
        }
        [[fallthrough]]; // a snip without a picture is drawn as a rectangle
    case AnnotationType::rectangle:
        // With four points the outline comes from the points themselves; item.rotation is used
        // only for the box in the other branch.
        if (item.points.size() >= 4) {
            const FourPointShapeIcon shape { scaledPoints(item.points), item.filled,
                item.borderStyle, item.fillStyle, item.thickness, item.cornerRadius };
            QPainterPath path;
            shape.createShapePath(path);
            fillAndOutline(
                painter, path, shape.filled, shape.fillStyle, shape.borderStyle, shape.thickness);
        } else {
            const RectDimensions box = getRectDimensions();
            // A radius over half the shorter side would bend the sides: it stops there.
            const double radius = std::min(box.cornerRadius, std::min(box.width, box.height) / 2);
            QPainterPath path;
            path.addRoundedRect(centredBox(box.width, box.height), radius, radius);
            rotateAboutCentre(painter, item.rotation);
            fillAndOutline(
                painter, path, item.filled, item.fillStyle, item.borderStyle, item.thickness);
        }
        break;
    case AnnotationType::circle:
        // The same choice as for rectangles: an ellipse from the scaled points, or an upright one
        // in a box that is then rotated.
        if (item.points.size() >= 4) {
            const EllipseShapeIcon shape { scaledPoints(item.points), item.filled, item.borderStyle,
                item.fillStyle, item.thickness };
            fillAndOutline(painter, EllipsePath { shape.points }.path(), shape.filled,
                shape.fillStyle, shape.borderStyle, shape.thickness);
        } else {
            const RectDimensions box = getRectDimensions();
            QPainterPath path;
            path.addEllipse(centredBox(box.width, box.height));
            rotateAboutCentre(painter, item.rotation);
            fillAndOutline(
                painter, path, item.filled, item.fillStyle, item.borderStyle, item.thickness);
        }
        break;
    case AnnotationType::line:
    case AnnotationType::arrow:
        if (item.thickness > 0) {
            const auto [start, end] = getScaledLinePoints(2);
            // The arrow head is decided by the kind's trait, so this branch serves both types
            // without naming either again.
            const QPainterPath path = traitsOf(item.type).hasArrowHead
                ? ArrowShape { start, end, 3 }.path()
                : Line { start, end }.path();
            strokeOnePoint(painter, path, item.borderStyle);
        }
        break;
    case AnnotationType::text:
        paintText(painter, item);
        break;
    // These kinds have no shape of their own here and share one small square symbol in the border
    // colour.
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        rotateAboutCentre(painter, item.rotation);
        paintSymbol(painter, QStringLiteral("square"), 6, layerIconColor(item.borderStyle));
        break;
    }
    painter.restore();
}

void paintLayerIcon(QPainter& painter, const Annotation& annotation)
{
    LayerIcon(annotation).paint(painter);
}
