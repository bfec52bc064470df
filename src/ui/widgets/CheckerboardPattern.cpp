/*
 * Derives the filled cells from a size alone and only then moves them to the frame's corner for
 * painting, so the geometry can be had without a painter.
 */
#include "ui/widgets/CheckerboardPattern.h"

#include "models/StandardColors.h"

#include <QColor>
#include <QPainter>

namespace CheckerboardPattern {

std::vector<QRectF> filledCells(QSizeF size)
{
    std::vector<QRectF> cells;
    // The cast drops the fraction: a width of 10 gives 2 columns and leaves the last 2 points
    // clear.
    const int columns = size.width() > 0 ? int(size.width() / cellSize) : 0;
    const int rows = size.height() > 0 ? int(size.height() / cellSize) : 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = row % 2; column < columns; column += 2)
            cells.emplace_back(column * cellSize, row * cellSize, cellSize, cellSize);
    }
    return cells;
}

void paint(QPainter& painter, const QRectF& frame)
{
    QColor gray = StandardColors::gray.toQColor();
    gray.setAlphaF(0.2);
    for (const QRectF& cell : filledCells(frame.size()))
        painter.fillRect(cell.translated(frame.topLeft()), gray);
}

} // namespace CheckerboardPattern
