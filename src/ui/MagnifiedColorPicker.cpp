/*
 * Paints a small grid of sampled colours with a swatch of the centre colour beneath it. setColors
 * stores both values and requests a repaint; paintEvent then draws from the stored values alone,
 * back to front.
 */
#include "ui/MagnifiedColorPicker.h"

#include <QPainter>

Color magnifierOutlineColor(const Color& centerColor)
{
    // With a full channel being 1, pure green gives 0.587 and a black outline, pure red 0.299 and
    // a white one.
    const double luma
        = 0.299 * centerColor.red + 0.587 * centerColor.green + 0.114 * centerColor.blue;
    return luma > 0.5 ? Color::black() : Color::white();
}

MagnifiedColorPicker::MagnifiedColorPicker(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize MagnifiedColorPicker::sizeHint() const
{
    return { gridSize * pixelSize, gridSize * pixelSize + swatchHeight };
}

void MagnifiedColorPicker::setColors(const ColorGrid& surroundingColors, const Color& centerColor)
{
    surroundingColors_ = surroundingColors;
    centerColor_ = centerColor;
    update();
}

void MagnifiedColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = gridSize * pixelSize;
    painter.fillRect(QRect(0, 0, side, side), QColor(0x1e, 0x1e, 0x1e));
    // A grid smaller than gridSize leaves the dark background showing; extra rows and columns are
    // ignored.
    for (size_t row = 0; row < surroundingColors_.size() && row < size_t(gridSize); ++row) {
        const auto& colors = surroundingColors_[row];
        for (size_t column = 0; column < colors.size() && column < size_t(gridSize); ++column)
            painter.fillRect(
                QRect(int(column) * pixelSize, int(row) * pixelSize, pixelSize, pixelSize),
                colors[column].toQColor());
    }
    const int middle = gridSize / 2 * pixelSize;
    painter.setPen(QPen(magnifierOutlineColor(centerColor_).toQColor(), 2));
    painter.drawRect(QRect(middle, middle, pixelSize, pixelSize));
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // A one-pixel pen covers one pixel beyond the rectangle's size, hence side - 1 to stay off the
    // swatch.
    painter.drawRect(QRect(0, 0, side - 1, side - 1));
    painter.fillRect(QRect(0, side, side, swatchHeight), centerColor_.toQColor());
}
