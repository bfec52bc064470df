/*
 * Converts colours and unit points between the model's types, their stored structs and JSON. Text
 * goes to readPlainColor first, which accepts an object of exactly the four numbers and otherwise
 * rewinds, so that the same value can be parsed again as a library value for decodeColor.
 * decodeColor and decodeWrapped call each other to open nested "_0" wrappers and pass along a
 * depth that ends the recursion.
 */
#include "appstate/SerializableColor.h"

#include "appstate/JsonMembers.h"
#include "extensions/ColorExtensions.h"

namespace jsoncodec {

namespace {

// "_0" wrappers may nest; deeper than this a colour reads as white rather than recursing on.
constexpr int maxWrapperDepth = 32;

// Throws JsonCodecError when the value is not text. The "hex" branch of decodeColor relies on
// that, while the other callers test is_string() first.
SerializableColor fromHexText(const Json& text)
{
    return toSerializable(Color::fromHex(JsonCodec<QString>::decode(text)));
}

// An object whose members are all numbers, read with the short names as fallbacks; a component
// that has none of its names is 1. Nothing when any member is not a number.
std::optional<SerializableColor> fromNumberObject(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    // An object without members passes this loop and comes out white, because each component then
    // falls back to 1.
    for (const auto& member : object) {
        if (!member.is_number())
            return std::nullopt;
    }
    // The names are tried in the order given, so the long one wins: {"red": 0.2, "r": 0.9} gives
    // 0.2.
    const auto component = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (const auto it = object.find(name); it != object.end())
                return it->get<double>();
        }
        return 1.0;
    };
    SerializableColor color { component({ "red", "r" }), component({ "green", "g" }),
        component({ "blue", "b" }), component({ "opacity", "alpha", "a" }) };
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue)
        || !std::isfinite(color.opacity))
        return std::nullopt;
    return color;
}

SerializableColor decodeColor(const Json& json, int depth);

// The older wrapper: a "_0" among the first ten members holds the colour in some form.
SerializableColor decodeWrapped(const Json& object, int depth)
{
    int visited = 0;
    for (auto it = object.begin(); it != object.end() && visited < 10; ++it, ++visited) {
        if (it.key() != "_0")
            continue;
        const Json& inner = it.value();
        // The fallbacks below run only when decodeColor throws or the depth limit is reached. For
        // {"_0": {"red": 0.5}} decodeColor throws over the missing components, and
        // fromNumberObject then gives red 0.5 with 1 for the other three.
        if (depth < maxWrapperDepth) {
            try {
                return decodeColor(inner, depth + 1);
            } catch (const JsonCodecError&) {
            }
        }
        if (inner.is_string())
            return fromHexText(inner);
        if (auto color = fromNumberObject(inner))
            return *color;
        return SerializableColor::white();
    }
    return SerializableColor::white();
}

SerializableColor decodeColor(const Json& json, int depth)
{
    if (json.is_string())
        return fromHexText(json);
    if (!json.is_object())
        return SerializableColor::white();
    // "red" commits the object to the current shape: a missing or non-numeric component throws,
    // and a "hex" or "_0" beside it is not consulted.
    if (hasMember(json, "red")) {
        return { require<double>(json, "red"), require<double>(json, "green"),
            require<double>(json, "blue"), require<double>(json, "opacity") };
    }
    if (const auto hex = json.find("hex"); hex != json.end()) {
        try {
            return fromHexText(*hex);
        } catch (JsonCodecError& error) {
            // Adds the member to the place the error reports; the bare throw passes on this same,
            // changed error.
            error.prependKey("hex");
            throw;
        }
    }
    // A long component name without "red" means white at once, so a "_0" in the same object is not
    // opened.
    if (hasMember(json, "green") || hasMember(json, "blue") || hasMember(json, "opacity"))
        return SerializableColor::white();
    return decodeWrapped(json, depth);
}

} // namespace

namespace {

constexpr MemberTable colorMembers { std::array {
    member<&SerializableColor::red>("red"),
    member<&SerializableColor::green>("green"),
    member<&SerializableColor::blue>("blue"),
    member<&SerializableColor::opacity>("opacity"),
} };

constexpr MemberTable unitPointMembers { std::array {
    member<&SerializableUnitPoint::x>("x"),
    member<&SerializableUnitPoint::y>("y"),
} };

} // namespace

void JsonCodec<SerializableColor>::write(JsonWriter& out, const SerializableColor& color)
{
    colorMembers.write(out, color);
}

SerializableColor JsonCodec<SerializableColor>::read(JsonReader& in)
{
    if (std::optional<SerializableColor> color = readPlainColor(in))
        return *color;
    return decode(in.readLibraryValue());
}

SerializableColor JsonCodec<SerializableColor>::decode(const Json& json)
{
    return decodeColor(json, 0);
}

std::optional<SerializableColor> readPlainColor(JsonReader& in)
{
    if (in.peek() != JsonKind::object)
        return std::nullopt;
    const JsonReader::Mark start = in.mark();
    SerializableColor color;
    // components, names and seen share one index, so the three must keep the same order.
    double* const components[] = { &color.red, &color.green, &color.blue, &color.opacity };
    constexpr std::string_view names[] = { "red", "green", "blue", "opacity" };
    bool seen[4] = {};
    in.beginObject("an object");
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        int index = 0;
        while (index < 4 && names[index] != key)
            ++index;
        // index == 4 has to be tested first, since seen[4] lies past the end. An unknown name, a
        // repeated one or a value that is not a number hands the whole object to decode().
        if (index == 4 || seen[index] || in.peek() != JsonKind::number) {
            in.rewind(start);
            return std::nullopt;
        }
        seen[index] = true;
        *components[index] = in.readNumber("a number").toDouble();
    }
    // {"red": 1, "green": 1, "blue": 1} gets here with seen[3] unset; after the rewind, decode()
    // reports the missing "opacity".
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) {
        in.rewind(start);
        return std::nullopt;
    }
    return color;
}

void JsonCodec<SerializableUnitPoint>::write(JsonWriter& out, const SerializableUnitPoint& point)
{
    unitPointMembers.write(out, point);
}

SerializableUnitPoint JsonCodec<SerializableUnitPoint>::read(JsonReader& in)
{
    SerializableUnitPoint point;
    unitPointMembers.read(in, point);
    return point;
}

} // namespace jsoncodec

SerializableColor toSerializable(const Color& color)
{
    // The braces fill the fields by position and all four are doubles, so reordering them in
    // SerializableColor would swap components without a compile error.
    return { color.red, color.green, color.blue, color.opacity };
}

Color colorFromSerializable(const SerializableColor& color)
{
    return { color.red, color.green, color.blue, color.opacity };
}

SerializableUnitPoint toSerializable(const UnitPoint& point)
{
    return { point.x, point.y };
}

UnitPoint unitPointFromSerializable(const SerializableUnitPoint& point)
{
    return { point.x, point.y };
}
