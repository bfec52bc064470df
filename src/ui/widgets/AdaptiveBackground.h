#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QPainterPath;
class QPalette;

enum class ColorScheme { light, dark };

// The plate behind the floating panels and the canvas labels: a tint (black in the dark
// appearance, white in the light one, at 0.6 opacity) under a material of the same appearance,
// so it stays readable over any screen content. What the canvas draws under a panel is blurred
// by the canvas itself (FrostedCanvas); what lies behind the overlay window is blurred only
// where the compositor does it on request (X11WindowSystem::offersBlurBehind). There the
// material is translucent; elsewhere it is nearly opaque, so that text behind a panel never
// competes with the panel's own.
namespace AdaptiveBackground {

// The material's opacity over what lies behind the window, blurred or not.
constexpr double blurredMaterialOpacity = 184 / 255.0;
constexpr double unblurredMaterialOpacity = 230 / 255.0;

// Whether the compositor blurs what lies behind the overlay (set once the window is shown; off
// until then). Main thread.
void setBehindIsBlurred(bool blurred);
bool behindIsBlurred();

// Fills the shape with the plate of the appearance.
void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme);

// The appearance a palette stands for: dark when its window colour is dark.
ColorScheme colorSchemeOf(const QPalette& palette);

// The colour of primary text on the plate.
QColor primaryTextColor(ColorScheme scheme);

// The colour of a field's placeholder: primary text at 0.6, which keeps 4.5:1 or more against the
// plate and against the fields' own backgrounds of the appearance.
QColor placeholderTextColor(ColorScheme scheme);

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
