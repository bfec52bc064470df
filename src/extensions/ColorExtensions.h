#pragma once

#include "models/Color.h"

#include <QString>

// Hue, saturation and brightness (the HSV model), each 0 … 1.
struct Hsb {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

// The standard formulas on the components as they stand: a grey has hue 0, black saturation 0.
Hsb hsbFromRgb(double red, double green, double blue);
// The sRGB colour of the hue, saturation and brightness, with that opacity.
Color rgbFromHsb(const Hsb& hsb, double opacity);

// "#RRGGBB" in upper-case hexadecimal; opacity is not part of it.
QString hexString(const Color& color);

// The opaque colour of a hex text such as "#A1B2C3", "abc" or "#1"; never fails: text that is
// not a colour gives black or whatever its leading hex digits spell.
Color colorFromHex(const QString& text);

// The same hue and opacity with saturation and brightness shifted, each kept within 0…1.
Color adjust(const Color& color, double saturationDelta, double brightnessDelta);
