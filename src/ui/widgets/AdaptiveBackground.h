#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QPainterPath;
class QPalette;

enum class ColorScheme { light, dark };

// The plate behind the floating panels and the canvas labels: a tint (black in the dark
// appearance, white in the light one, at 0.6 opacity) under a translucent material of the
// same appearance, so it stays readable over any screen content. Qt cannot blur what lies
// behind a window, so the material is a translucent colour of its own.
namespace AdaptiveBackground {

// Fills the shape with the plate of the appearance.
void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme);

// The appearance a palette stands for: dark when its window colour is dark.
ColorScheme colorSchemeOf(const QPalette& palette);

// The colour of primary text on the plate.
QColor primaryTextColor(ColorScheme scheme);

} // namespace AdaptiveBackground

// A widget that is nothing but the plate, filling itself; it follows its palette's appearance
// as soon as the palette changes.
class AdaptiveBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit AdaptiveBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
