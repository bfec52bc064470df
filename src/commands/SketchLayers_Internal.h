#pragma once

// Pieces shared by the layer builders of a design-tool page; not for other callers.

#include "commands/SketchLayers.h"

struct SketchCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};

// The layer box relative to the artboard, and whether it is a turned item's unturned box.
struct SketchLayerFrame {
    QRectF rect;
    bool isTurnedBox = false;
};

enum class CurvePointKind {
    plain, // eight members, a double radius
    withCurveMode, // nine members, a double radius
    withCurveModeIntegerRadius, // nine members, the integer radius 0
};

// Each per-corner radius, or the item's corner radius where it has none.
SketchCornerRadii sketchCornerRadii(const Annotation& annotation);
SketchLayerFrame sketchLayerFrame(const Annotation& annotation, const QRectF& artboardBounds);
SketchJson sketchCurvePoint(const QString& pointText, double radius, bool hasCurveFrom,
    bool hasCurveTo, CurvePointKind kind);
// The four corners of the unit square, "{0, 0}" … "{0, 1}", with these radii.
SketchJson::Array sketchUnitCorners(const double radii[4], CurvePointKind kind);
// Every point of the item in unit coordinates of `frame`, with the radius of its index.
SketchJson::Array sketchPointList(
    const Annotation& annotation, const QRectF& frame, const QRectF& artboardBounds);

void buildSketchTextLayer(
    SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame);
void buildSketchBitmapLayer(SketchJson& layer, const Annotation& annotation,
    const SketchLayerFrame& frame, const QRectF& artboardBounds,
    const SketchLayers::ImageMap& imageMap);
