#pragma once

#include "extensions/ColorExtensions.h"
#include "models/Color.h"

#include <QString>

#include <cstdint>
#include <optional>

// The text formats of the colour selector's text row, in menu order.
enum class ColorFormat { hex, rgb, hsb, css };

// The menu label of a format: "Hex", "RGB", "HSB", "CSS".
QString colorFormatLabel(ColorFormat format);

// The texts the colour selector writes for a colour given as hue, saturation and brightness.
// The hex digits truncate each channel × 255; the decimal forms round it, halves away from zero.
// Pure; any thread.

// One channel as its truncated byte; a product within 1e-6 of an integer counts as that integer,
// so a channel read from two hex digits writes the same digits back.
int truncatedByte(double component);
// "RRGGBB", upper case, no "#".
QString hexDigits(const Hsb& hsb);
// The red, green and blue bytes, rounded.
struct RgbBytes {
    int red = 0;
    int green = 0;
    int blue = 0;
};
RgbBytes roundedRgb(const Hsb& hsb);
// "rgba(R, G, B, A.AA)".
QString cssText(const Hsb& hsb, double opacity);
// Opacity in percent, no decimals.
QString opacityPercentText(double opacity);

// Readers of typed text. Each accepts the whole text or nothing.

// An optional "+" or "-" and decimal digits, fitting a signed 64-bit integer.
std::optional<std::int64_t> readDecimalInteger(const QString& text);
// A floating-point number as strtod reads it in the C locale (whatever the process locale):
// sign, fraction and exponent, no spaces. Infinities and NaN are read too; callers bound them.
std::optional<double> readDecimalNumber(const QString& text);
// The colour of CSS colour text: the first "rgb(r, g, b)" or "rgba(r, g, b, a)" anywhere in it,
// any letter case, channels 0…255 (a channel of more digits than any integer holds is refused)
// and alpha 0…1 (an unreadable alpha counts as 1); without such a form, "#" and hex digits.
// Anything else gives none.
std::optional<Color> parseCSSColor(const QString& text);

// The text "Copy Color" puts on the clipboard, built from the texts as they stand.
struct ColorTexts {
    QString hex;
    QString red;
    QString green;
    QString blue;
    QString hue;
    QString saturation;
    QString brightness;
    QString css;
};
QString copiedColorText(ColorFormat format, const ColorTexts& texts);
