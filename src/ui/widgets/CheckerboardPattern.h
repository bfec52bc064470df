#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

// The backdrop behind translucent colours: 4-point cells from the top-left corner, whole cells
// only (a partial cell at the right or bottom stays clear), gray at 20% opacity where column +
// row is even, the rest clear. Main thread (painting).
namespace CheckerboardPattern {

inline constexpr double cellSize = 4;

// The filled cells for a frame of that size, relative to its top-left corner.
std::vector<QRectF> filledCells(QSizeF size);

// Paints the pattern over the frame.
void paint(QPainter& painter, const QRectF& frame);

} // namespace CheckerboardPattern
