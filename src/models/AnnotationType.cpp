#include "models/AnnotationType.h"

#include <array>

namespace {

struct TypeNames {
    AnnotationType type;
    const char* rawValue;
    const char* defaultName;
};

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

const TypeNames& namesOf(AnnotationType type)
{
    for (const TypeNames& names : typeNames) {
        if (names.type == type)
            return names;
    }
    return typeNames.front(); // unreachable: the table names every case
}

} // namespace

QString rawValue(AnnotationType type)
{
    return QString::fromLatin1(namesOf(type).rawValue);
}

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
