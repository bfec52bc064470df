#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"

#include <QBrush>
#include <QGradientStops>
#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// How a gradient colour style is laid into an item: its axis is given in unit coordinates of
// the item's turned box, so the gradient turns and stretches with the shape. Pure; any thread.

// The unit point in the four-point box Q0…Q3 (top-left, top-right, bottom-right, bottom-left):
// (0, 0) is Q0, (1, 0) Q1, (1, 1) Q2, (0, 1) Q3, bilinear in between. (0, 0) with fewer than
// four points.
QPointF mapUnitPointToOBB(UnitPoint unitPoint, const std::vector<QPointF>& obbPoints);

// The unit point of a canvas point in the box, by projection on its top and left edges: the
// inverse of mapUnitPointToOBB for a rectangular box, unclamped (outside gives < 0 or > 1).
// (0, 0) with fewer than four points or an edge of length 0.
UnitPoint mapWorldPointToUnitPoint(QPointF point, const std::vector<QPointF>& obbPoints);

// The distance from the point to the segment from lineStart to lineEnd.
double distanceFromPointToLine(QPointF point, QPointF lineStart, QPointF lineEnd);

// The colour of a gradient at position t (positions ascending): the end colours outside the
// positions (0 and 1 without positions), a linear mix of the four components of the bracketing
// stops inside; the first colour when no pair brackets t, black without colours.
Color interpolateColorForPosition(
    double t, const std::vector<Color>& colors, const std::vector<double>& positions);

// The area a gradient may paint for an item: the box around its turned box (its bounds when it
// has none), grown by 2 × thickness for an arrow, else by thickness / 2 + 5.
QRectF calculateAnnotationRenderBounds(const Annotation& annotation);

// The stops of a gradient: colour i at position i for i up to the shorter list, sorted by
// position, stops at equal positions kept in list order. Positions are kept within 0…1 and
// stops that share one are set a hair apart, as a gradient holds one stop per position.
// Positions that are not numbers are dropped.
QGradientStops gradientStops(
    const std::vector<Color>& colors, const std::vector<double>& positions);

// The linear gradient of the style laid into the item's turned box, in canvas coordinates,
// padded beyond its ends with its end colours.
QLinearGradient annotationGradient(const Gradient& gradient, const Annotation& annotation);

// The paint of a text's gradient colour in its frame (origin at the frame's top-left corner):
// from the unit start point to the unit end point of the frame, padded beyond them. The stops
// are at the gradient's positions when it has at least two and the first differs from the
// last, otherwise evenly spaced from 0 to 1. A frame less than one unit wide or high paints
// the first colour (black without colours).
QBrush textGradientBrush(const Gradient& gradient, QSizeF frameSize);
