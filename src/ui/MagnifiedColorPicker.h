#pragma once

#include "ui/ColorSampler.h"

#include <QWidget>

// The outline of the middle cell: black over a light colour (luma 0.299 R + 0.587 G + 0.114 B
// above 0.5), white otherwise.
Color magnifierOutlineColor(const Color& centerColor);

// The colour loupe: gridSize × gridSize cells of pixelSize points, each a sampled colour, with
// the middle cell outlined and the colour under the pointer shown below the grid. Main thread.
class MagnifiedColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int pixelSize = 10;
    static constexpr int gridSize = ColorSampler::gridSize;
    static constexpr int swatchHeight = 16;

    explicit MagnifiedColorPicker(QWidget* parent = nullptr);

    void setColors(const ColorGrid& surroundingColors, const Color& centerColor);
    const ColorGrid& surroundingColors() const { return surroundingColors_; }
    const Color& centerColor() const { return centerColor_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorGrid surroundingColors_ = ColorSampler::transparentGrid(gridSize);
    Color centerColor_ = Color::clear();
};
