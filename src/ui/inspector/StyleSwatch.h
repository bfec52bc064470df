#pragma once

#include "models/ColorStyle.h"

#include <QRectF>

class QPainter;

// The fill of a colour style in a small swatch: a solid colour of opacity a over the
// checkerboard when a is below 1, drawn at a × max(a, 0.15) so a nearly clear colour still
// shows; a gradient as a linear gradient of its stops (colours and positions paired up to the
// shorter list) between its unit start and end points. Main thread (painting).
namespace StyleSwatch {

// The opacity a solid colour of that opacity is drawn with.
double drawnOpacity(double opacity);

void paintFill(QPainter& painter, const QRectF& frame, const ColorStyle& style);

// The swatch of the colour lines: the fill clipped to corner radius 4 with a 1-point border
// inside its edge in the text colour at 20%.
void paint(QPainter& painter, const QRectF& frame, const ColorStyle& style, const QColor& border);

} // namespace StyleSwatch
