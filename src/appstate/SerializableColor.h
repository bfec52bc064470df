#pragma once

#include "appstate/JsonConventions.h"
#include "models/Color.h"
#include "models/ColorStyle.h"

// A colour as stored: sRGB components, never clamped, so colours outside 0…1 come back as they
// were. Written as {"red", "green", "blue", "opacity"}.
struct SerializableColor {
    double red = 1;
    double green = 1;
    double blue = 1;
    double opacity = 1;

    bool operator==(const SerializableColor&) const = default;

    static SerializableColor white() { return { 1, 1, 1, 1 }; }
};

// A point in the unit square of an item's box, written as {"x", "y"}.
struct SerializableUnitPoint {
    double x = 0;
    double y = 0;

    bool operator==(const SerializableUnitPoint&) const = default;
};

SerializableColor toSerializable(const Color& color);
Color colorFromSerializable(const SerializableColor& color);
SerializableUnitPoint toSerializable(const UnitPoint& point);
UnitPoint unitPointFromSerializable(const SerializableUnitPoint& point);

namespace jsoncodec {

// Reads the current shape and every older one: hex text (bare or in "hex"), a colour wrapped in
// "_0", short component names inside "_0"; anything else unrecognised is white. Fails only for
// an object with "red" but not all four numbers, or a "hex" that is not text.
// Reading text takes the current shape in one go and hands every other one to decode().
template <> struct JsonCodec<SerializableColor> {
    static void write(JsonWriter& out, const SerializableColor& color);
    static SerializableColor read(JsonReader& in);
    static SerializableColor decode(const Json& json);
};

// The current shape, an object of the four numbers and nothing else; nothing (and nothing read)
// for any other value.
std::optional<SerializableColor> readPlainColor(JsonReader& in);

template <> struct JsonCodec<SerializableUnitPoint> {
    static void write(JsonWriter& out, const SerializableUnitPoint& point);
    static SerializableUnitPoint read(JsonReader& in);
};

} // namespace jsoncodec
