/*
 * Converts colour styles between the model, their stored form and JSON. Reading text takes a first
 * pass over the member names to tell the shape, rewinds, and then either reads the value directly
 * or parses it into a library value for decode(), which also knows the older wrappers. Both routes
 * send a gradient's positions through fixedPositions, so a gradient read with at least one colour
 * has one position for each. The conversions to and from the model copy positions unchanged.
 */
#include "appstate/SerializableColorStyle.h"

#include "appstate/JsonMembers.h"

#include <cstdio>
#include <string>

namespace jsoncodec {

namespace {

// Older shapes that are present but broken are reported here, outside the application log:
// they are repaired on the next save and need no one's attention.
void reportLegacyFailure(const char* prefix, const JsonCodecError& error)
{
    const std::string line = std::string(prefix) + error.what() + "\n";
    std::fputs(line.c_str(), stdout);
    // Standard output may be buffered, as when it goes to a file or pipe; flushing makes the line
    // appear at once.
    std::fflush(stdout);
}

// Only the number of positions is checked, not their order or range. Three colours stored with
// positions [0, 1] get 0, 0.5 and 1 instead.
std::vector<double> fixedPositions(std::optional<std::vector<double>> positions, std::size_t count)
{
    if (positions && positions->size() == count)
        return std::move(*positions);
    return createEqualPositions(count);
}

// The current gradient shape: colours and both end points required, positions optional.
SerializableGradient decodeGradient(const Json& object)
{
    // Needed for decodeLegacyGradient, which passes on a value of any kind; the other callers have
    // already made this check.
    expectObject(object);
    SerializableGradient gradient;
    gradient.colors = require<std::vector<SerializableColor>>(object, "colors");
    gradient.startPoint = require<SerializableUnitPoint>(object, "startPoint");
    gradient.endPoint = require<SerializableUnitPoint>(object, "endPoint");
    // Has to come after the colours are read, because their number decides whether the stored
    // positions are kept.
    gradient.positions = fixedPositions(
        optionalMember<std::vector<double>>(object, "positions"), gradient.colors.size());
    return gradient;
}

// An object without "colors" goes to the colour decoder, which answers white for an object it does
// not recognise. Such a "_0" therefore counts as decoded and ends the search in decode().
std::optional<SerializableColorStyle> decodeLegacyWrapper(const Json& value)
{
    try {
        expectObject(value);
        if (hasMember(value, "colors"))
            return SerializableColorStyle::gradient(decodeGradient(value));
        return SerializableColorStyle::color(JsonCodec<SerializableColor>::decode(value));
    } catch (const JsonCodecError& error) {
        reportLegacyFailure(
            "\xF0\x9F\x8C\x88 Failed to decode legacy '_0' as gradient or color: ", error);
        return std::nullopt;
    }
}

// Gives nothing on failure so that decode() can move on to the next member, whereas a broken
// "color" fails the whole read.
std::optional<SerializableColorStyle> decodeLegacyGradient(const Json& value)
{
    try {
        return SerializableColorStyle::gradient(decodeGradient(value));
    } catch (const JsonCodecError& error) {
        reportLegacyFailure("\xF0\x9F\x8C\x88 Failed to decode legacy 'gradient' key: ", error);
        return std::nullopt;
    }
}

constexpr MemberTable gradientMembers { std::array {
    member<&SerializableGradient::colors>("colors"),
    member<&SerializableGradient::startPoint>("startPoint"),
    member<&SerializableGradient::endPoint>("endPoint"),
    member<&SerializableGradient::positions>("positions"),
} };

// A gradient as read: its positions may be missing.
struct StoredGradient {
    std::vector<SerializableColor> colors;
    SerializableUnitPoint startPoint;
    SerializableUnitPoint endPoint;
    std::optional<std::vector<double>> positions;
};

// gradientMembers serves writing and this table reading. A new gradient member has to go into
// both, and into isGradientMember and decodeGradient as well.
constexpr MemberTable storedGradientMembers { std::array {
    member<&StoredGradient::colors>("colors"),
    member<&StoredGradient::startPoint>("startPoint"),
    member<&StoredGradient::endPoint>("endPoint"),
    member<&StoredGradient::positions>("positions"),
} };

// One of these names is enough to treat an object without "color" as a gradient. decode() tests
// the same four names itself; if the two lists differed, text and library values would be read
// differently.
bool isGradientMember(std::string_view key)
{
    return key == "colors" || key == "startPoint" || key == "endPoint" || key == "positions";
}

} // namespace

void JsonCodec<SerializableColorStyle>::write(JsonWriter& out, const SerializableColorStyle& style)
{
    if (style.isGradient()) {
        gradientMembers.write(out, style.gradientValue());
        return;
    }
    out.beginObject();
    out.key("color");
    try {
        JsonCodec<SerializableColor>::write(out, style.solidColor());
    } catch (JsonCodecError& error) {
        error.prependKey("color");
        throw;
    }
    out.endObject();
}

// Looks over the members first: one "color", or gradient members without any, are read here;
// every other shape goes to decode().
SerializableColorStyle JsonCodec<SerializableColorStyle>::read(JsonReader& in)
{
    const JsonReader::Mark start = in.mark();
    int colorCount = 0;
    bool hasGradientMember = false;
    in.beginObject("an object");
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        // Counted rather than flagged, so that a repeated "color" can be told from a single one.
        colorCount += key == "color" ? 1 : 0;
        hasGradientMember = hasGradientMember || isGradientMember(key);
        in.skipValue();
    }
    const JsonReader::Mark end = in.mark();
    in.rewind(start);
    // A single "color" wins over gradient members beside it, as in decode(). With two or more, the
    // object goes to decode(), and the library value settles which one counts.
    if (colorCount == 1) {
        std::optional<SerializableColor> color;
        in.beginObject("an object");
        first = true;
        while (in.nextMember(first, key)) {
            if (key != "color") {
                in.skipValue();
                continue;
            }
            try {
                color = JsonCodec<SerializableColor>::read(in);
            } catch (JsonCodecError& error) {
                error.prependKey("color");
                throw;
            }
        }
        // The first pass found one "color", so the loop above has set it and white is not used
        // here.
        return SerializableColorStyle::color(color.value_or(SerializableColor::white()));
    }
    if (colorCount == 0 && hasGradientMember) {
        StoredGradient stored;
        storedGradientMembers.read(in, stored);
        // Taken before the colours are moved out: braced initialisers run from left to right, so
        // stored.colors would already be empty when fixedPositions is called.
        const std::size_t count = stored.colors.size();
        SerializableGradient gradient { std::move(stored.colors), stored.startPoint,
            stored.endPoint, fixedPositions(std::move(stored.positions), count) };
        return SerializableColorStyle::gradient(std::move(gradient));
    }
    SerializableColorStyle style = decode(in.readLibraryValue());
    // Puts the reader at the end found by the first pass, just past the object.
    in.rewind(end);
    return style;
}

SerializableColorStyle JsonCodec<SerializableColorStyle>::decode(const Json& json)
{
    expectObject(json);
    // The current shapes are tested before the older ones, and their errors reach the caller
    // instead of being reported and skipped.
    if (const auto color = json.find("color"); color != json.end()) {
        try {
            return SerializableColorStyle::color(JsonCodec<SerializableColor>::decode(*color));
        } catch (JsonCodecError& error) {
            error.prependKey("color");
            throw;
        }
    }
    if (hasMember(json, "colors") || hasMember(json, "startPoint") || hasMember(json, "endPoint")
        || hasMember(json, "positions"))
        return SerializableColorStyle::gradient(decodeGradient(json));

    // The first older member that decodes wins, so a broken "_0" does not hide a usable "gradient"
    // after it.
    for (auto it = json.begin(); it != json.end(); ++it) {
        std::optional<SerializableColorStyle> style;
        if (it.key() == "_0")
            style = decodeLegacyWrapper(it.value());
        else if (it.key() == "gradient")
            style = decodeLegacyGradient(it.value());
        if (style)
            return std::move(*style);
    }
    return SerializableColorStyle::color(SerializableColor::white());
}

} // namespace jsoncodec

std::vector<double> createEqualPositions(std::size_t count)
{
    // Also guards the division below: a count of 1 would divide by zero, and a count of 0 would
    // wrap around in count - 1.
    if (count < 2)
        return { 0.0 };
    const double step = 1.0 / double(count - 1);
    std::vector<double> positions;
    positions.reserve(count);
    // Five colours give a step of 0.25 and the positions 0, 0.25, 0.5, 0.75 and 1. Multiplying
    // each time keeps rounding errors from adding up.
    for (std::size_t k = 0; k < count; ++k)
        positions.push_back(step * double(k));
    return positions;
}

SerializableColorStyle toSerializable(const ColorStyle& style)
{
    if (style.isSolid())
        return SerializableColorStyle::color(toSerializable(style.solidColor()));
    const Gradient& gradient = style.gradientValue();
    SerializableGradient stored;
    stored.colors.reserve(gradient.colors.size());
    for (const Color& color : gradient.colors)
        stored.colors.push_back(toSerializable(color));
    stored.startPoint = toSerializable(gradient.startPoint);
    stored.endPoint = toSerializable(gradient.endPoint);
    // Not checked against the number of colours; a list that does not match is written as it is
    // and replaced when the JSON is next read.
    stored.positions = gradient.positions;
    return SerializableColorStyle::gradient(std::move(stored));
}

ColorStyle colorStyleFromSerializable(const SerializableColorStyle& style)
{
    if (!style.isGradient())
        return ColorStyle(colorFromSerializable(style.solidColor()));
    const SerializableGradient& stored = style.gradientValue();
    Gradient gradient;
    gradient.colors.reserve(stored.colors.size());
    for (const SerializableColor& color : stored.colors)
        gradient.colors.push_back(colorFromSerializable(color));
    // Assigned by name because the model's Gradient orders its fields differently from
    // SerializableGradient.
    gradient.positions = stored.positions;
    gradient.startPoint = unitPointFromSerializable(stored.startPoint);
    gradient.endPoint = unitPointFromSerializable(stored.endPoint);
    return ColorStyle(std::move(gradient));
}
