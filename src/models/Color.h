#pragma once

#include <QString>

class QColor;

// A colour of the model: sRGB red, green, blue and opacity as doubles. Stored values are never
// clamped, so what was read from a file is what is written back.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    // Exact comparison of the four numbers (colour styles compare with tolerances instead).
    bool operator==(const Color&) const = default;

    static Color clear() { return { 0, 0, 0, 0 }; }
    static Color white() { return { 1, 1, 1, 1 }; }
    static Color black() { return { 0, 0, 0, 1 }; }

    // The opaque colour of a hex text; never fails (see colorFromHex, beside which it is defined).
    static Color fromHex(const QString& hex);

    // For painting only: QColor keeps fewer bits than the model.
    QColor toQColor() const;
    static Color fromQColor(const QColor& color);
};

// A colour's red, green, blue and opacity in sRGB.
struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
};

// The model's colours are already sRGB: the components are the stored numbers, unclamped.
ColorComponents components(const Color& color);

// One sRGB component as the 0…255 value of its hex digits: rounded to the nearest integer with
// halves away from zero, then limited to 0…255 (so a wide-gamut or damaged value still gives
// two digits); 0 for a value that is not a number.
int channelByte(double component);
