#pragma once

#include "models/Color.h"

#include <QWidget>

#include <functional>

class ToolbarTextField;

// The hex and opacity fields beside a solid colour's swatch. It shows the colour it is given
// and hands each accepted entry, as a new colour, to its owner; a text that is no colour
// changes nothing. The hex field never changes the opacity, the opacity field never the
// red, green and blue. Main thread only.
class ColorInputView : public QWidget {
    Q_OBJECT
public:
    static constexpr double textFieldHeight = 24;

    ColorInputView(const Color& color, std::function<void(const Color&)> onColorChange,
        QWidget* parent = nullptr);

    const Color& color() const { return color_; }
    // The owner's colour changed: shown by each field not being typed in.
    void setColor(const Color& color);

    ToolbarTextField* hexField() const { return hexField_; }
    ToolbarTextField* opacityField() const { return opacityField_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void processHexValue(const QString& text);
    void processOpacityValue(const QString& text);

    Color color_;
    std::function<void(const Color&)> onColorChange_;
    ToolbarTextField* hexField_ = nullptr;
    ToolbarTextField* opacityField_ = nullptr;
    QWidget* opacityGroup_ = nullptr;
};
