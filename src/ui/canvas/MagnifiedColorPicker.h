#pragma once

#include "ui/canvas/ColorSampler.h"

#include <QFont>
#include <QImage>
#include <QWidget>

// The outline of the middle cell: black over a light colour (luma 0.299 R + 0.587 G + 0.114 B
// above 0.5), white otherwise.
Color magnifierOutlineColor(const Color& centerColor);

// The colour loupe: gridSize × gridSize cells of pixelSize points, each a sampled colour with a
// faint border, the middle cell outlined, and the hex code of the colour under the pointer on a
// dark plate near the bottom. Cells the sample lacks are clear. It only draws what it is given.
// Main thread only.
class MagnifiedColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int pixelSize = 10;
    static constexpr int gridSize = ColorSampler::gridSize;
    static constexpr int side = pixelSize * gridSize;

    explicit MagnifiedColorPicker(QWidget* parent = nullptr);

    void setColors(const ColorGrid& surroundingColors, const Color& centerColor);
    const ColorGrid& surroundingColors() const { return surroundingColors_; }
    const Color& centerColor() const { return centerColor_; }
    // One pixel per cell, row 0 at the top.
    const QImage& cells() const { return cells_; }

    // Paints the loupe with its top left corner at the origin.
    void paint(QPainter& painter) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorGrid surroundingColors_ = ColorSampler::transparentGrid(gridSize);
    Color centerColor_ = Color::clear();
    QImage cells_;
    QImage enlarged_; // the cells at pixelSize points each
    QFont captionFont_;
};
