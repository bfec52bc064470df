#pragma once

#include "models/ColorStyle.h"

#include <QAbstractButton>

// The square swatch of a colour line or the background row: the style's fill (see StyleSwatch)
// under the pointing hand; a click is its owner's.
class ColorSwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatchButton(const ColorStyle& style, double side, QWidget* parent = nullptr);

    const ColorStyle& style() const { return style_; }
    void setStyle(const ColorStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorStyle style_;
};
