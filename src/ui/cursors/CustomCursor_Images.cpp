// The drawn cursors: the text stick, the drawing tools' circle, the pipette, symbol cursors,
// turned copies and the add-stop hand, each made once per key through the cache.

#include "ui/cursors/CustomCursor.h"

#include "platform/NumberFormatting.h"
#include "store/AnnotationReader.h"
#include "ui/cursors/CursorCache.h"
#include "ui/widgets/BoxBlur.h"
#include "ui/widgets/SymbolImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A cursor picture larger than this side (points) would only cover the screen: the stick and
// the circle grow no further.
constexpr double kMaximumSide = 512;
// At scale 1 the symbol leaves (24 - 18) / 2 = 3 points free on each side, enough for an outline
// that reaches 1.2 points.
constexpr double kSymbolCanvas = 24;
// The symbol fills this square of the 24-point cursor at scale 1, with room for its outline.
constexpr double kSymbolSide = 18;

// std::clamp lets a NaN through, and converting one to int in blankPicture would be undefined, so
// sizes pass through here before they are clamped. Infinity takes the fallback too: an infinite
// stick size becomes 1, not 512.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// A clear picture of the size in points at the ratio, ready to be painted in points.
QImage blankPicture(QSizeF size, double ratio)
{
    // Sizes are rounded up so that no part of a point is lost: a width of 1.5 points needs 2
    // pixels at ratio 1 and 3 at ratio 2. The lower bound of 1 avoids an empty image, which cannot
    // be painted on.
    QImage image(std::max(1, int(std::ceil(size.width() * ratio))),
        std::max(1, int(std::ceil(size.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    return image;
}

QColor withOpacity(const Color& color, double opacity)
{
    // The given opacity replaces the colour's own alpha instead of multiplying it, so callers must
    // pass the colour's opacity themselves when they want to keep it.
    QColor painted = color.toQColor();
    painted.setAlphaF(float(std::clamp(finiteOr(opacity, 1.0), 0.0, 1.0)));
    return painted;
}

// The first colour of the style: its solid colour or its first stop (clear without stops).
Color firstColor(const ColorStyle& style)
{
    // The stick and the circle judge transparency by this colour, so a gradient whose first stop
    // is clear gets their squares and outline whatever its other stops are.
    if (style.isSolid())
        return style.solidColor();
    const std::vector<Color>& colors = style.gradientValue().colors;
    return colors.empty() ? Color::clear() : colors.front();
}

Color blended(const Color& color, const Color& target, double fraction)
{
    const auto mix = [fraction](double from, double to) { return from + (to - from) * fraction; };
    return { mix(color.red, target.red), mix(color.green, target.green),
        mix(color.blue, target.blue), mix(color.opacity, target.opacity) };
}

// A linear gradient across the rectangle along the angle (degrees, counterclockwise in y-up
// coordinates), from the side where it starts to the side where it ends.
QLinearGradient gradientAlong(const QRectF& rect, double angle)
{
    const double radians = angle * std::numbers::pi / 180;
    // On screen y grows downwards.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const QPointF centre = rect.center();
    // Half the rectangle's extent along the direction, so the end colours fall on its edges or
    // corners. Example: 40 by 20 points gives 20 at 0 degrees and (20 + 10) * 0.707, about 21.2,
    // at 45.
    const double reach
        = std::abs(direction.x()) * rect.width() / 2 + std::abs(direction.y()) * rect.height() / 2;
    return QLinearGradient(centre - direction * reach, centre + direction * reach);
}

// Fills the path with the gradient style: stops at least 0.15 opaque, along the style's axis.
void fillWithGradient(
    QPainter& painter, const QPainterPath& path, const Gradient& gradient, double scale)
{
    // The mean of the stops decides here: opacities 0 and 0.1 give 0.05 and draw the squares,
    // while 0 and 1 give 0.5 and do not.
    if (CustomCursor::calculateGradientOpacity(gradient.colors) < 0.1)
        CustomCursor::drawCheckerboardPattern(painter, path, scale);
    // A single colour is filled flat, and without colours nothing more is painted. Leaving here
    // also keeps the division by size - 1 below from dividing by zero.
    if (gradient.colors.size() < 2) {
        if (!gradient.colors.empty()) {
            const Color& only = gradient.colors.front();
            painter.fillPath(path, withOpacity(only, std::max(only.opacity, 0.15)));
        }
        return;
    }
    const double angle = std::atan2(gradient.endPoint.y - gradient.startPoint.y,
                             gradient.endPoint.x - gradient.startPoint.x)
            * 180 / std::numbers::pi
        + 270;
    QLinearGradient paint = gradientAlong(path.boundingRect(), angle);
    for (std::size_t i = 0; i < gradient.colors.size(); ++i) {
        const Color& color = gradient.colors[i];
        // Colours without a stored position are spread evenly: the second of three lands at 1 / 2
        // = 0.5.
        const double position = i < gradient.positions.size()
            ? gradient.positions[i]
            : double(i) / double(gradient.colors.size() - 1);
        // QGradient refuses positions outside 0 to 1, so a stop that is not clamped would be
        // dropped. The floor of 0.15 keeps a clear stop faintly visible.
        paint.setColorAt(std::clamp(finiteOr(position, 0.0), 0.0, 1.0),
            withOpacity(color, std::max(color.opacity, 0.15)));
    }
    painter.fillPath(path, paint);
}

void outlineFaintly(QPainter& painter, const QPainterPath& path)
{
    // The pen and brush stay set on the painter afterwards, so this belongs at the end of a
    // drawing or before code that sets its own.
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The shadow of a picture: its shape in the colour, blurred and moved down by one point.
void drawShadowOf(QPainter& painter, const QImage& shape, const QColor& color, double ratio)
{
    // SourceIn replaces the picture's colours but keeps its alpha, multiplied by that of the
    // shadow colour. The tint painter has to end before the blur reads the picture, hence the
    // inner block.
    QImage shadow = shape;
    {
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The painter works in points while size() counts pixels, so the size is divided by the
        // ratio: 48 pixels at ratio 2 are 24 points.
        tint.fillRect(QRectF(QPointF(), QSizeF(shadow.size()) / ratio), color);
    }
    // The blur radius of 4 points is a standard deviation of about 2.
    shadow = boxBlurred(shadow, std::max(1, int(std::lround(2 * ratio))));
    // The ratio is set again on the blurred picture, because drawImage takes the drawn size from
    // it.
    shadow.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 1), shadow);
}

// The symbol in black with a white outline, centred in a square of the side (points).
QImage outlinedSymbol(const QString& symbolName, double canvasSide, double symbolSide, double ratio)
{
    // The outline is made by stamping the white symbol around the place where the black one is
    // drawn last. If either rendering fails the result is a null image, which callers must test
    // for.
    const QImage white = SymbolImages::render(symbolName, symbolSide, Qt::white, ratio);
    const QImage black = SymbolImages::render(symbolName, symbolSide, Qt::black, ratio);
    if (white.isNull() || black.isNull())
        return {};
    QImage picture = blankPicture(QSizeF(canvasSide, canvasSide), ratio);
    QPainter painter(&picture);
    const QPointF origin((canvasSide - symbolSide) / 2, (canvasSide - symbolSide) / 2);
    // The diagonal steps of 0.8 are about 1.13 points long, close to the 1 and 1.2 of the straight
    // ones, so the outline is nearly even all round.
    static const QPointF offsets[]
        = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 }, { -0.8, -0.8 }, { 0.8, 0.8 }, { -0.8, 0.8 },
              { 0.8, -0.8 }, { -1.2, 0 }, { 1.2, 0 }, { 0, -1.2 }, { 0, 1.2 } };
    for (const QPointF& offset : offsets)
        painter.drawImage(origin + offset, white);
    painter.drawImage(origin, black);
    return picture;
}

} // namespace

CanvasCursor::Pointer CustomCursor::createStickCursor(
    const ColorStyle& fillStyle, double size, double scale)
{
    // An argument that changes the picture must be part of the key, or a cursor drawn for another
    // value could be returned.
    const QString key = QStringLiteral("stick_") + fillStyle.identifier() + QLatin1Char('_')
        + roundTripText(size) + QLatin1Char('_') + roundTripText(scale);
    if (CanvasCursor::Pointer reused = reusedIfLast(lastKeys().stick, key))
        return reused;

    // A size of 32 gives a stick 32 points high; 600 is cut to 512, and 0 becomes 1.
    const double height = std::clamp(finiteOr(size, 1.0), 1.0, kMaximumSide);
    const QSizeF pictureSize(1.5, height);
    const double ratio = devicePixelRatio();
    QImage picture = blankPicture(pictureSize, ratio);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRect(QRectF(QPointF(), pictureSize));
        // Below 0.1 the squares go underneath the fill, and below 0.3 an outline goes on top. An
        // opacity of 0.2 therefore gets the outline without the squares.
        const double opacity = firstColor(fillStyle).opacity;
        if (opacity < 0.1)
            drawCheckerboardPattern(painter, path, scale);
        if (fillStyle.isSolid()) {
            const Color& color = fillStyle.solidColor();
            const double shown = std::max(color.opacity, 0.15);
            // The bar runs from a lighter tone at the lower left to a darker one at the upper
            // right, so that it can be told apart from a background of its own colour.
            QLinearGradient paint = gradientAlong(path.boundingRect(), 45);
            paint.setColorAt(0, withOpacity(blended(color, Color::white(), 0.2), shown));
            paint.setColorAt(1, withOpacity(blended(color, Color::black(), 0.2), shown));
            painter.fillPath(path, paint);
        } else {
            fillWithGradient(painter, path, fillStyle.gradientValue(), scale);
        }
        if (opacity < 0.3)
            outlineFaintly(painter, path);
    }
    // The hot spot is the middle of the bar, 0.75 being half its width. The painter's block ends
    // above because a picture must not be moved away while it is being painted.
    auto cursor = CanvasCursor::picture(std::move(picture), pictureSize, QPointF(0.75, height / 2));
    cache().insert(key, cursor);
    lastKeys().stick = key;
    return cursor;
}

CanvasCursor::Pointer CustomCursor::createCircleCursor(
    const ColorStyle& fillStyle, double size, double scale)
{
    const QString key = QStringLiteral("circle_") + fillStyle.identifier() + QLatin1Char('_')
        + roundTripText(size) + QLatin1Char('_') + roundTripText(scale);
    if (CanvasCursor::Pointer reused = reusedIfLast(lastKeys().circle, key))
        return reused;

    // The 8 points added to the diameter leave 4 on each side for the blurred shadow. A diameter
    // of 6 gives a side of 14 with the hot spot at (7, 7).
    const double diameter = std::clamp(finiteOr(size, 4.0), 4.0, kMaximumSide);
    const double side = diameter + 8;
    const double ratio = devicePixelRatio();
    QImage disc = blankPicture(QSizeF(side, side), ratio);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addEllipse(QRectF(4, 4, diameter, diameter));
        const double opacity = firstColor(fillStyle).opacity;
        if (opacity < 0.1)
            drawCheckerboardPattern(painter, path, scale);
        if (fillStyle.isSolid()) {
            const Color& color = fillStyle.solidColor();
            // The floor for a solid colour is only 0.01, far below the 0.15 of gradient stops, so
            // a nearly clear colour lets the squares show through.
            painter.fillPath(path, withOpacity(color, std::max(color.opacity, 0.01)));
        } else {
            fillWithGradient(painter, path, fillStyle.gradientValue(), scale);
        }
        if (opacity < 0.3)
            outlineFaintly(painter, path);
    }
    // The shadow is made from the finished disc and has to lie beneath it, so the two are put
    // together in a second picture: shadow first, disc on top.
    QImage picture = blankPicture(QSizeF(side, side), ratio);
    {
        QPainter painter(&picture);
        const Color shadow = getShadowColor(fillStyle);
        drawShadowOf(painter, disc, withOpacity(shadow, shadow.opacity), ratio);
        painter.drawImage(QPointF(), disc);
    }
    auto cursor = CanvasCursor::picture(
        std::move(picture), QSizeF(side, side), QPointF(side / 2, side / 2));
    cache().insert(key, cursor);
    lastKeys().circle = key;
    return cursor;
}

CanvasCursor::Pointer CustomCursor::createColorPickCursor(const Color& color, double scale)
{
    const QString key
        = QStringLiteral("colorPick_") + rgbString(color) + QLatin1Char('_') + roundTripText(scale);
    if (CanvasCursor::Pointer reused = reusedIfLast(lastKeys().colorPick, key))
        return reused;

    const double ratio = devicePixelRatio();
    QImage picture = blankPicture(QSizeF(40, 40), ratio);
    // The pipette fills the lower left quarter with its tip in the corner; without its picture
    // (reported by the symbol table) the cursor stays clear.
    const QImage pipette = outlinedSymbol(QStringLiteral("eyedropper"), 20, 18, ratio);
    if (!pipette.isNull()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 20), pipette);
        QPainterPath swatch;
        swatch.addRect(QRectF(20, 20, 20, 20));
        // The squares appear from a higher limit here than in the other cursors, and the colour is
        // painted with its true opacity, since the swatch is there to show the colour as it is.
        if (color.opacity < 0.3)
            drawCheckerboardPattern(painter, swatch, scale);
        painter.fillPath(swatch, withOpacity(color, color.opacity));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPath(swatch);
    }
    // The hot spot is the pipette's tip in the lower left corner; 39 is the last whole point
    // inside a height of 40.
    auto cursor = CanvasCursor::picture(std::move(picture), QSizeF(40, 40), QPointF(0, 39));
    cache().insert(key, cursor);
    lastKeys().colorPick = key;
    return cursor;
}

CanvasCursor::Pointer CustomCursor::createSFSymbolCursor(const QString& symbolName, double scale)
{
    const QString key
        = QStringLiteral("sfSymbol_") + symbolName + QLatin1Char('_') + roundTripText(scale);
    if (CanvasCursor::Pointer cached = cache().find(key))
        return cached;
    // Only the symbol grows with the scale, the canvas stays at 24 points. Scale 2 asks for 36 and
    // gets 22; a scale that is not finite gives 18.
    const double symbolSide = std::clamp(finiteOr(kSymbolSide * scale, kSymbolSide), 1.0, 22.0);
    QImage picture = outlinedSymbol(symbolName, kSymbolCanvas, symbolSide, devicePixelRatio());
    // The arrow is returned without being stored under the key, so the next call tries to render
    // the symbol again.
    if (picture.isNull())
        return CanvasCursor::arrow();
    auto cursor = CanvasCursor::picture(std::move(picture), QSizeF(kSymbolCanvas, kSymbolCanvas),
        QPointF(kSymbolCanvas / 2, kSymbolCanvas / 2));
    cache().insert(key, cursor);
    return cursor;
}

CanvasCursor::Pointer CustomCursor::rotateCursor(const CanvasCursor::Pointer& cursor, double angle)
{
    // A standard shape has no picture to turn.
    if (!cursor || cursor->isStandard())
        return cursor;
    // Whole degrees let nearby angles share one copy: 44.6 and 45.3 both use 45. Full turns are
    // not removed, so 10 and 370 are stored separately.
    const double degrees = std::round(finiteOr(angle, 0.0));
    const QString key = QStringLiteral("rotated_cursor_") + QString::number(cursor->serial())
        + QLatin1Char('_') + roundTripText(degrees);
    if (CanvasCursor::Pointer cached = cache().find(key))
        return cached;
    const QImage& source = cursor->image();
    // The copy keeps the size of its source, so whatever turns past the edges is cut off.
    QImage picture(source.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
        // With y growing downwards a positive angle turns clockwise on screen.
        painter.translate(centre);
        painter.rotate(degrees);
        painter.translate(-centre);
        // The turn is done pixel by pixel with both pictures at ratio 1. With its own ratio of 2
        // the source would be drawn at half size; the ratio is put back on the result afterwards.
        QImage unscaled = source;
        unscaled.setDevicePixelRatio(1);
        painter.drawImage(QPointF(), unscaled);
    }
    picture.setDevicePixelRatio(source.devicePixelRatio());
    // The hot spot is set to the centre, the point the picture turned about, and the source's own
    // hot spot is not carried over.
    const QSizeF size = cursor->size();
    auto turned = CanvasCursor::picture(
        std::move(picture), size, QPointF(size.width() / 2, size.height() / 2));
    cache().insert(key, turned);
    return turned;
}

double CustomCursor::addStopTurn(double axisAngle)
{
    // Adding a half turn keeps the hand from standing upside down while it stays on the same axis:
    // 120 becomes 300, which looks like -60, and -135 becomes 45. Exactly 90 and -90 are left
    // alone.
    if ((axisAngle > 90 && axisAngle <= 270) || (axisAngle >= -270 && axisAngle < -90))
        return axisAngle + 180;
    return axisAngle;
}

CanvasCursor::Pointer CustomCursor::createAddStopCursor(
    const QUuid& annotationId, const AnnotationReader& annotationManager)
{
    const std::vector<Annotation>& annotations = annotationManager.annotations();
    const auto found = std::find_if(annotations.begin(), annotations.end(),
        [&annotationId](const Annotation& annotation) { return annotation.id == annotationId; });
    const QString hand = QStringLiteral("hand.pinch");
    // An unknown item or a border without a gradient has no axis to follow, so the hand stays
    // upright.
    if (found == annotations.end() || !found->borderStyle.isGradient())
        return createSFSymbolCursor(hand, 1.0);
    const Gradient& gradient = found->borderStyle.gradientValue();
    // The axis is measured between points already mapped into the item's box, so a turn held in
    // obbPoints is part of the angle and the item's rotation must not be added again.
    const QPointF start = mapUnitPointToOBB(gradient.startPoint, found->obbPoints);
    const QPointF end = mapUnitPointToOBB(gradient.endPoint, found->obbPoints);
    const double axis
        = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
    const double degrees = std::round(addStopTurn(axis));
    // The key names only the angle, so different items whose axes round to the same degree share
    // one cursor.
    const QString key = QStringLiteral("addStop_") + roundTripText(degrees);
    if (CanvasCursor::Pointer cached = cache().find(key))
        return cached;
    CanvasCursor::Pointer turned = rotateCursor(createSFSymbolCursor(hand, 1.0), degrees);
    cache().insert(key, turned);
    return turned;
}

QPointF CustomCursor::mapUnitPointToOBB(UnitPoint point, const std::vector<QPointF>& obbPoints)
{
    // Points 0 to 1 are taken as the top edge and 3 to 2 as the bottom one. With (0,0), (10,0),
    // (10,20), (0,20), the unit point (0.5, 0.25) lies between (5,0) and (5,20), at (5,5). Fewer
    // than four points give the origin.
    if (obbPoints.size() < 4)
        return {};
    const QPointF top = obbPoints[0] + (obbPoints[1] - obbPoints[0]) * point.x;
    const QPointF bottom = obbPoints[3] + (obbPoints[2] - obbPoints[3]) * point.x;
    return top + (bottom - top) * point.y;
}

double CustomCursor::calculateGradientOpacity(const std::vector<Color>& colors)
{
    // No colours count as fully clear, which also avoids dividing by zero.
    if (colors.empty())
        return 0;
    double sum = 0;
    for (const Color& color : colors)
        sum += color.opacity;
    return sum / double(colors.size());
}

Color CustomCursor::getShadowColor(const ColorStyle& style)
{
    // Each channel loses 0.3 and stops at 0: 0.8 becomes 0.5 and 0.2 becomes 0. The shadow's
    // opacity is 0.5 however clear the style is.
    const Color color = firstColor(style);
    const auto darker = [](double component) {
        return std::max(std::clamp(finiteOr(component, 0.0), 0.0, 1.0) - 0.3, 0.0);
    };
    return { darker(color.red), darker(color.green), darker(color.blue), 0.5 };
}

QString CustomCursor::rgbString(const Color& color)
{
    // This text is part of the pipette's cache key. With three decimals, colours that differ by
    // less than can be seen share one cursor.
    return QStringList { fixedDecimals(color.red, 3), fixedDecimals(color.green, 3),
        fixedDecimals(color.blue, 3), fixedDecimals(color.opacity, 3) }
        .join(QLatin1Char('_'));
}

QImage CustomCursor::createCheckerboardImage(double scale)
{
    // The tile is two squares wide and high, with grey on one diagonal and the other left clear,
    // so it repeats without a seam. At scale 1 a square is 2 points and the tile 4.
    const double square = 2 * std::clamp(finiteOr(scale, 1.0), 0.25, 64.0);
    const double ratio = devicePixelRatio();
    QImage tile = blankPicture(QSizeF(2 * square, 2 * square), ratio);
    QPainter painter(&tile);
    const QColor gray = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f);
    painter.fillRect(QRectF(0, 0, square, square), gray);
    painter.fillRect(QRectF(square, square, square, square), gray);
    return tile;
}

void CustomCursor::drawCheckerboardPattern(
    QPainter& painter, const QPainterPath& path, double scale)
{
    // The saved state takes the clip away again; without it, everything painted later would be
    // confined to this path. Intersecting respects a clip the caller has already set.
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillRect(path.boundingRect(), QBrush(createCheckerboardImage(scale)));
    painter.restore();
}
