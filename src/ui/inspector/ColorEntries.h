#pragma once

#include "models/Color.h"

#include <QString>

#include <optional>

// How the inspector's hex and opacity fields read a committed text. Each gives the new colour,
// or nothing for a text that is not one; main thread (the opacity reads the user's locale).

// Trimmed, "#" put in front, then: three digits doubled, six or more kept as typed, fewer padded
// with "0" to six (counting the characters the user sees). It must then be three or six hex
// digits once every "#" is dropped. The colour keeps the current opacity.
std::optional<Color> colorFromHexEntry(const QString& text, const Color& current);

// A finite number in the user's locale, as percent, kept within 0 … 100; red, green and blue
// stay. Not a number, "50%", "nan" or "inf": nothing.
std::optional<Color> colorFromOpacityEntry(const QString& text, const Color& current);

// The opacity field's text: the percentage, shortly formatted ("100", "12.5").
QString opacityText(const Color& color);
