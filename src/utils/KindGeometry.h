#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "utils/PointExtent.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class TextMeasurer;

// Where one kind of item lies and what touches it: what the bounds, the selection's box, the
// hit test, its index and the marquee ask of an item's kind. One object per kind, reached with
// geometryOf; a new kind writes its own. The tools have one that finds nothing. Pure functions
// of their arguments; any thread, except that measuring a text lays it out with fonts.
struct KindGeometry {
    // Its bounds from the extent of its points and its stroke width, measuring nothing: a text
    // is boxed here as a tool is.
    QRectF (*boxOfPoints)(const PointExtent& extent, double thickness);
    // The bounds of an item of this kind about to be made from these points.
    QRectF (*newItemBounds)(
        const std::vector<QPointF>& points, double thickness, const TextMeasurer& measurer);
    // Adds what the item puts into the box of a selection: its points, or its turned corners.
    void (*addToSelectionExtent)(const Annotation& annotation, PointExtent& extent);
    // Whether a canvas point lies on the item (see HitTest.h).
    bool (*isPointOn)(QPointF point, const Annotation& annotation);
    // Whether a standardised marquee touches the item (see MarqueeHitTest.h).
    bool (*touchesMarquee)(const Annotation& annotation, const QRectF& marquee);
    // The box outside which isPointOn never holds, before it is widened by the least reach of
    // the hit tests; nothing when the item is never hit (see HitTestIndex.h).
    std::optional<QRectF> (*hitReach)(const Annotation& annotation);
    // The padding an exported picture needs around the items for the item's paint to show
    // whole.
    double (*exportPadding)(const Annotation& annotation);
};

const KindGeometry& geometryOf(AnnotationType type);

// The box rules the kinds share, on the extent of the points.
// The box around them, rounded to 0.01; the zero rectangle without points.
QRectF exactBoxOf(const PointExtent& extent);
// The box around them grown by half the thickness on every side; the zero rectangle without
// points.
QRectF grownBoxOf(const PointExtent& extent, double thickness);
// A box kept as its four turned corners: the unrounded box around them, or the exact box of
// fewer points.
QRectF cornersBoxOf(const PointExtent& extent);
