#pragma once

#include "models/Color.h"

#include <QString>

// A colour's red, green, blue and opacity in sRGB.
struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
};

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

// The model's colours are already sRGB: the components are the stored numbers, unclamped.
ColorComponents components(const Color& color);

// One sRGB component as the 0…255 value of its hex digits: rounded to the nearest integer with
// halves away from zero, then limited to 0…255 (so a wide-gamut or damaged value still gives
// two digits); 0 for a value that is not a number.
int channelByte(double component);

// "#RRGGBB" in upper-case hexadecimal; opacity is not part of it.
QString hexString(const Color& color);

// The opaque colour of a hex text such as "#A1B2C3", "abc" or "#1"; never fails: text that is
// not a colour gives black or whatever its leading hex digits spell.
Color colorFromHex(const QString& text);

// The same hue and opacity with saturation and brightness shifted, each kept within 0…1.
Color adjust(const Color& color, double saturationDelta, double brightnessDelta);
