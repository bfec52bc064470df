/*
 * Translates annotation types to their stored and display names, and stored names back to types.
 * One constant table drives it all: namesOf scans it by type, annotationTypeFromRawValue by stored
 * name, and allTypes is derived from its rows.
 */
#include "models/AnnotationType.h"

#include <array>

namespace {

struct TypeNames {
    AnnotationType type;
    const char* rawValue;
    const char* defaultName;
};

// Row order is the order allAnnotationTypes gives, so it has to follow the enum. The size must
// match the rows: a spare row would be zero-filled and read as a second pen with null names.
constexpr std::array<TypeNames, 10> typeNames { {
    { AnnotationType::pen, "pen", "Pen" },
    { AnnotationType::rectangle, "rectangle", "Rectangle" },
    { AnnotationType::circle, "circle", "Circle" },
    { AnnotationType::line, "line", "Line" },
    { AnnotationType::arrow, "arrow", "Arrow" },
    { AnnotationType::text, "text", "Text" },
    { AnnotationType::move, "move", "Move" },
    { AnnotationType::snip, "snip", "Image" },
    { AnnotationType::eraser, "eraser", "Eraser" },
    { AnnotationType::hand, "hand", "Hand" },
} };

constexpr std::array<AnnotationType, typeNames.size()> allTypes = [] {
    std::array<AnnotationType, typeNames.size()> types {};
    for (std::size_t i = 0; i < typeNames.size(); ++i)
        types[i] = typeNames[i].type;
    return types;
}();

const TypeNames& namesOf(AnnotationType type)
{
    for (const TypeNames& names : typeNames) {
        if (names.type == type)
            return names;
    }
    return typeNames.front(); // unreachable: the table names every case
}

} // namespace

std::span<const AnnotationType> allAnnotationTypes()
{
    return allTypes;
}

QString rawValue(AnnotationType type)
{
    return QString::fromLatin1(namesOf(type).rawValue);
}

// Case matters and display names don't count: "snip" gives snip, while "Snip" and "Image" give
// nothing.
std::optional<AnnotationType> annotationTypeFromRawValue(const QString& text)
{
    for (const TypeNames& names : typeNames) {
        if (text == QLatin1String(names.rawValue))
            return names.type;
    }
    return std::nullopt;
}

QString defaultName(AnnotationType type)
{
    return QString::fromLatin1(namesOf(type).defaultName);
}
