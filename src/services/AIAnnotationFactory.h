#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/Color.h"

#include <nlohmann/json.hpp>

#include <QLatin1StringView>
#include <QString>

#include <optional>

class TextMeasurer;

// Turns one object of the AI assistant's annotation array into an item. Pure: the caller adds
// the item to the board. Positions and sizes are canvas points with the origin at the top left.
// Objects whose numbers are not finite, or whose item (as made, and as its board will open it)
// fails AnnotationLimits::hasCoordinatesWithinRange, are refused; thickness, font size and
// rotation are brought within AnnotationLimits.
namespace AIAnnotationFactory {

// More than this many pen points, or text characters, make an object invalid.
inline constexpr size_t maximumPenPoints = 10000;
inline constexpr qsizetype maximumTextLength = 10000;

// How the debug line of a text item starts; the item's text follows.
inline constexpr QLatin1StringView createdTextLine { "Created text annotation with text: " };

struct Created {
    std::optional<Annotation> annotation;
    QString debugLine; // "Created rectangle annotation", "Invalid annotation type: polygon", …
};

// The kind named (any letter case): rectangle, circle, line, arrow, text, pen or snip.
std::optional<AnnotationType> getAnnotationType(const QString& name);

// A colour word (the suffix colours, black and white), "rgb(r, g, b)" or "rgba(r, g, b, a)" on
// 0–255 with opacity 0–1 (not clamped), or "#rgb" / "#rrggbb"; black for anything else and for
// a piece that is not a finite number.
Color parseColor(const QString& text);

Created createAnnotationFromData(const nlohmann::json& object, const TextMeasurer& measurer);

} // namespace AIAnnotationFactory
