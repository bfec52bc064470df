#pragma once

#include "appstate/JsonConventions.h"
#include "appstate/SerializableColor.h"
#include "models/ColorStyle.h"

#include <variant>
#include <vector>

// A stored linear gradient. The positions come last here, unlike in the model's Gradient.
struct SerializableGradient {
    std::vector<SerializableColor> colors;
    SerializableUnitPoint startPoint;
    SerializableUnitPoint endPoint;
    std::vector<double> positions;

    bool operator==(const SerializableGradient&) const = default;
};

// A colour style as stored: {"color": …} for a solid colour, or {"colors", "startPoint",
// "endPoint", "positions"} for a gradient. No member names the case.
struct SerializableColorStyle {
    std::variant<SerializableColor, SerializableGradient> value;

    static SerializableColorStyle color(SerializableColor color) { return { color }; }
    static SerializableColorStyle gradient(SerializableGradient gradient)
    {
        return { std::move(gradient) };
    }

    bool isGradient() const { return std::holds_alternative<SerializableGradient>(value); }
    const SerializableColor& solidColor() const { return std::get<SerializableColor>(value); }
    const SerializableGradient& gradientValue() const
    {
        return std::get<SerializableGradient>(value);
    }

    bool operator==(const SerializableColorStyle&) const = default;
};

SerializableColorStyle toSerializable(const ColorStyle& style);
// Positions are taken over as they are; a style that was read already has one per colour.
ColorStyle colorStyleFromSerializable(const SerializableColorStyle& style);

// The positions given to a gradient read without usable ones: 0 for fewer than two stops,
// otherwise evenly from 0 to 1.
std::vector<double> createEqualPositions(std::size_t count);

namespace jsoncodec {

// Reads the current shapes and the older "gradient" and "_0" wrappers; an object with none of
// them is white. Broken older wrappers are reported on standard output and skipped.
// Reading text takes the current shapes in one go and hands the older ones to decode().
template <> struct JsonCodec<SerializableColorStyle> {
    static void write(JsonWriter& out, const SerializableColorStyle& style);
    static SerializableColorStyle read(JsonReader& in);
    static SerializableColorStyle decode(const Json& json);
};

} // namespace jsoncodec
