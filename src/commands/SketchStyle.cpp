/*
 * Turns an item's colours, gradients and stroke thickness into the JSON style object of a layer.
 * createSketchStyle starts from a plain style without paint, has at most one fill and one border
 * made, and puts them in its lists. A solid colour is written as it stands, while a gradient's end
 * points are first fitted to the bounding box of a turned item. Apart from the fresh object id,
 * drawn from Qt's global random generator, the results depend only on the arguments.
 */
#include "commands/SketchStyle.h"

#include "models/Annotation.h"
#include "utils/RoundedShapePath.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace {

// The comparison is strict, so an opacity of exactly 0.01 counts as invisible and 0.02 as visible.
constexpr double kVisibleAlpha = 0.01;

SketchJson contextSettings()
{
    return SketchJson::Object {
        { "_class", "graphicsContextSettings" },
        { "blendMode", 0 },
        { "opacity", 1 },
    };
}

bool isVisible(const Color& color)
{
    return color.opacity > kVisibleAlpha;
}

SketchJson gradientObject(
    const Gradient& gradient, const Annotation* annotation, std::optional<QRectF> artboardBounds)
{
    const auto [from, to] = SketchStyle::calculateSketchGradientPoints(
        gradient.startPoint, gradient.endPoint, annotation, artboardBounds);
    return SketchJson::Object {
        { "_class", "gradient" },
        { "elipseLength", 0 },
        { "from", sketchPointText(from.x, from.y) },
        { "gradientType", 0 },
        { "to", sketchPointText(to.x, to.y) },
        { "stops", SketchStyle::gradientStops(gradient) },
    };
}

// A fill or border of the style, or none when it would not show.
std::optional<SketchJson> paint(const char* sketchClass, const ColorStyle& style,
    const Annotation* annotation, std::optional<QRectF> artboardBounds)
{
    SketchJson object = SketchJson::Object { { "_class", sketchClass }, { "isEnabled", true } };
    if (style.isSolid()) {
        if (!isVisible(style.solidColor()))
            return std::nullopt;
        object.set("fillType", 0);
        object.set("color", SketchStyle::colorToSketchColor(style.solidColor()));
    } else {
        const Gradient& gradient = style.gradientValue();
        // The first stored colour alone decides whether the gradient is kept, and the emptiness
        // test must precede front(), which is undefined on an empty list.
        if (gradient.colors.empty() || !isVisible(gradient.colors.front()))
            return std::nullopt;
        object.set("fillType", 1);
        object.set("gradient", gradientObject(gradient, annotation, artboardBounds));
    }
    object.set("contextSettings", contextSettings());
    return object;
}

} // namespace

namespace SketchStyle {

QString newObjectId()
{
    // A version 4 UUID from the process's seeded generator: a document holds one per layer
    // and style, too many to ask the system's entropy source for each.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    // Each random bit is used once: the first word whole, the second as two halves, the last two
    // byte by byte.
    QUuid id(words[0], quint16(words[1]), quint16(words[1] >> 16), uchar(words[2]),
        uchar(words[2] >> 8), uchar(words[2] >> 16), uchar(words[2] >> 24), uchar(words[3]),
        uchar(words[3] >> 8), uchar(words[3] >> 16), uchar(words[3] >> 24));
    // A random UUID needs the version digit 4 here and binary 10 in the top two bits of the next
    // byte: 0xABCD becomes 0x4BCD, and 0xFF becomes 0xBF.
    id.data3 = quint16((id.data3 & 0x0fff) | 0x4000);
    id.data4[0] = uchar((id.data4[0] & 0x3f) | 0x80);
    return id.toString(QUuid::WithoutBraces).toUpper();
}

SketchJson colorToSketchColor(const Color& color)
{
    return SketchJson::Object {
        { "_class", "color" },
        { "alpha", color.opacity },
        { "blue", color.blue },
        { "green", color.green },
        { "red", color.red },
    };
}

// Each call draws a new object id, so every layer needs a style of its own. The empty lists are
// there for callers to fill, and isLine switches both the caps and the joins from 0 to 1.
SketchJson plainStyle(bool isLine)
{
    const int lineEnds = isLine ? 1 : 0;
    return SketchJson::Object {
        { "do_objectID", newObjectId() },
        { "_class", "style" },
        { "endMarkerType", 0 },
        { "miterLimit", 10 },
        { "startMarkerType", 0 },
        { "windingRule", 1 },
        { "blur",
            SketchJson::Object {
                { "_class", "blur" },
                { "isEnabled", false },
                { "center", "{0.5, 0.5}" },
                { "motionAngle", 0 },
                { "radius", 10 },
                { "saturation", 1 },
                { "type", 0 },
            } },
        { "borderOptions",
            SketchJson::Object {
                { "_class", "borderOptions" },
                { "isEnabled", true },
                { "dashPattern", SketchJson::emptyArray() },
                { "lineCapStyle", lineEnds },
                { "lineJoinStyle", lineEnds },
            } },
        { "borders", SketchJson::emptyArray() },
        { "colorControls",
            SketchJson::Object {
                { "_class", "colorControls" },
                { "isEnabled", false },
                { "brightness", 0 },
                { "contrast", 1 },
                { "hue", 0 },
                { "saturation", 1 },
            } },
        { "contextSettings", contextSettings() },
        { "fills", SketchJson::emptyArray() },
        { "innerShadows", SketchJson::emptyArray() },
        { "shadows", SketchJson::emptyArray() },
    };
}

SketchJson createSketchStyle(const ColorStyle& fillStyle, const ColorStyle& borderStyle,
    double thickness, bool filled, bool isLine, const Annotation* annotation,
    std::optional<QRectF> artboardBounds)
{
    SketchJson style = plainStyle(isLine);
    SketchJson::Array fills;
    if (filled) {
        if (std::optional<SketchJson> fill = paint("fill", fillStyle, annotation, artboardBounds)) {
            fill->set("noiseIndex", 0);
            fill->set("noiseIntensity", 0);
            fill->set("patternFillType", 1);
            fill->set("patternTileScale", 1);
            fills.push_back(std::move(*fill));
        }
    }
    SketchJson::Array borders;
    // A thickness that is zero, negative or not a number fails this test and leaves the borders
    // empty.
    if (thickness > 0) {
        if (std::optional<SketchJson> border
            = paint("border", borderStyle, annotation, artboardBounds)) {
            border->set("position", 0);
            border->set("thickness", thickness);
            border->set("lineCapStyle", isLine ? 1 : 0);
            borders.push_back(std::move(*border));
        }
    }
    style.set("fills", std::move(fills));
    style.set("borders", std::move(borders));
    return style;
}

SketchJson::Array gradientStops(const Gradient& gradient)
{
    // Colours and positions are paired by index and the surplus of the longer list is dropped:
    // three colours with two positions give two stops.
    const std::size_t count = std::min(gradient.colors.size(), gradient.positions.size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Sorting indices keeps each colour with its position: positions 0.8 and 0.2 give the order 1,
    // 0. The sort is stable so that stops sharing a position keep their stored order, which
    // decides the direction of a hard colour edge.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return gradient.positions[a] < gradient.positions[b];
    });
    SketchJson::Array stops;
    stops.reserve(count);
    for (const std::size_t i : order) {
        stops.push_back(SketchJson::Object {
            { "_class", "gradientStop" },
            { "position", gradient.positions[i] },
            { "color", colorToSketchColor(gradient.colors[i]) },
        });
    }
    return stops;
}

// Takes points in the unit square of the item's own turned box and gives them in that of the
// upright box around it. With corners (50, 0), (100, 50), (50, 100), (0, 50), the start (0, 0.5)
// lies at (25, 25) and becomes (0.25, 0.25), and the end (1, 0.5) becomes (0.75, 0.75). An
// unturned item needs no change.
std::pair<UnitPoint, UnitPoint> calculateSketchGradientPoints(UnitPoint startPoint,
    UnitPoint endPoint, const Annotation* annotation, std::optional<QRectF> artboardBounds)
{
    if (!annotation || annotation->rotation == 0 || annotation->obbPoints.size() < 4)
        return { startPoint, endPoint };
    std::vector<QPointF> corners = annotation->obbPoints;
    if (artboardBounds) {
        // The corners are a copy, so the item itself stays as it is. The box is computed after
        // this shift, so points and box move together.
        for (QPointF& corner : corners)
            corner -= artboardBounds->topLeft();
    }
    const QPointF s = mapUnitPointToOBB(startPoint, corners);
    const QPointF e = mapUnitPointToOBB(endPoint, corners);
    const QRectF box = calculateBoundingBox(corners);
    // A box flat along an axis has no extent to divide by: the points sit in its middle there.
    const auto unit = [](double value, double minimum, double extent) {
        return extent > 0 ? (value - minimum) / extent : 0.5;
    };
    return {
        { unit(s.x(), box.left(), box.width()), unit(s.y(), box.top(), box.height()) },
        { unit(e.x(), box.left(), box.width()), unit(e.y(), box.top(), box.height()) },
    };
}

// Walks the same share x along the top edge p0–p1 and the bottom edge p3–p2, then the share y from
// one to the other. The corners must therefore run round the box from its top left. Shares outside
// 0…1 are not clamped and land outside the box.
QPointF mapUnitPointToOBB(UnitPoint point, const std::vector<QPointF>& obbPoints)
{
    if (obbPoints.size() < 4)
        return {};
    const QPointF& p0 = obbPoints[0];
    const QPointF& p1 = obbPoints[1];
    const QPointF& p2 = obbPoints[2];
    const QPointF& p3 = obbPoints[3];
    const QPointF top = p0 + (p1 - p0) * point.x;
    const QPointF bottom = p3 + (p2 - p3) * point.x;
    return top + (bottom - top) * point.y;
}

} // namespace SketchStyle
