#pragma once

#include "models/ColorStyle.h"
#include "utils/SketchJson.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

struct Annotation;

// The paint of a design-tool layer: its style object with fills, borders and gradients, and the
// colour objects. Functions of their arguments alone; nothing here fails.
namespace SketchStyle {

// A new random object id: a UUID in 36 upper-case characters.
QString newObjectId();

// The colour object ("_class" "color", red, green, blue, alpha as doubles).
SketchJson colorToSketchColor(const Color& color);

// The style object of a layer. `filled` false writes no fill; a border needs a visible colour
// (alpha above 0.01) and a thickness above 0. `isLine` sets the line caps and joins. Gradient
// points are mapped through the item's turned box (`annotation`) into the layer's frame.
SketchJson createSketchStyle(const ColorStyle& fillStyle, const ColorStyle& borderStyle,
    double thickness, bool filled, bool isLine, const Annotation* annotation,
    std::optional<QRectF> artboardBounds);

// A style object with no fills and no borders, as text and picture layers start from.
SketchJson plainStyle(bool isLine);

// The gradient's stops: colours paired with positions by index (the shorter list ends the
// pairs), sorted by position with equal positions in their stored order.
SketchJson::Array gradientStops(const Gradient& gradient);

// The start and end of a gradient in the unit space of the layer's axis-aligned frame. An
// unturned item (or none) keeps the points; on a turned box that is flat along one axis the
// points take 0.5 on that axis.
std::pair<UnitPoint, UnitPoint> calculateSketchGradientPoints(UnitPoint startPoint,
    UnitPoint endPoint, const Annotation* annotation, std::optional<QRectF> artboardBounds);

// The point (u, v) of the unit box spanned by the first four corners (top-left, top-right,
// bottom-right, bottom-left); (0, 0) with fewer corners.
QPointF mapUnitPointToOBB(UnitPoint point, const std::vector<QPointF>& obbPoints);

} // namespace SketchStyle
