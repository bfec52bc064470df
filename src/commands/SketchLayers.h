#pragma once

#include "utils/SketchJson.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

struct Annotation;
struct TextProperties;
enum class FontWeight;

// The layer objects of a design-tool page: one per item, placed relative to the artboard's
// minimum corner. Functions of their arguments alone (but fresh ids and generated names);
// nothing here fails. Every number they write is finite for finite items.
namespace SketchLayers {

// Item id (upper-case UUID text) → picture name (the file "images/<name>.png").
using ImageMap = QHash<QString, QString>;

// The layer of an item, or none for the kinds that draw nothing (move, eraser, hand).
std::optional<SketchJson> convertAnnotationToSketchLayer(
    const Annotation& annotation, const QRectF& artboardBounds, const ImageMap& imageMap);

// The item's box before its turn: from its first four corner points, else its bounds.
QRectF calculateUnrotatedRectangle(const Annotation& annotation);
// Each point in unit coordinates of `bounds` (sides of 0.1 or less divided as 0.1), clamped to
// 0…1, a coordinate that is not a number becoming 0.5.
std::vector<QPointF> normalizePoints(const std::vector<QPointF>& points, const QRectF& bounds);
// The radius of corner point `index`: top-left, top-right, bottom-right, bottom-left, each
// falling back to the item's corner radius; the corner radius for any later point.
double getCornerRadiusForIndex(const Annotation& annotation, int index);
// Each point less the artboard's minimum corner.
std::vector<QPointF> transformPointsToArtboardCoordinates(
    const std::vector<QPointF>& points, const QRectF& artboardBounds);

// The font of a text item as the design tool names it: size, weight number, PostScript name,
// and family and style where they can be told.
SketchJson createSketchFontAttributes(const TextProperties& properties);
int getFontWeightValue(FontWeight weight);
QString getSystemFontWeightSuffix(FontWeight weight);
// The number of user-perceived characters (grapheme clusters) of a text.
int graphemeCount(const QString& text);

} // namespace SketchLayers
