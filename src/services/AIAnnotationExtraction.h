#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Finding the array of annotation objects at the end of the AI assistant's answer. Pure.
namespace AIAnnotationExtraction {

inline constexpr const char* startMarker = "ANNOTATION_JSON_START";
inline constexpr const char* endMarker = "ANNOTATION_JSON_END";

struct Extraction {
    // The objects of the first annotation array found, or nothing.
    std::optional<std::vector<nlohmann::json>> objects;
    QStringList debugLines; // in order
};

// Tries, in order: the text between the first start marker and the last end marker, the whole
// answer, the span from the first "[" to the last "]", and the first "[", blanks, "{" up to the
// first "}", blanks, "]" after it. The first that parses as an array of objects wins.
Extraction extractAnnotationArray(const QString& answer);

// The answer with everything from the first start marker through the last end marker after it
// replaced by "\n\n[Annotation JSON generated and processed]"; unchanged without both.
QString cleanResponseTextForDisplay(const QString& answer);

// The first "[", blanks, "{" and the first "}", blanks, "]" after that "{", both included, found
// in one pass; empty when there is none.
QString firstBracketedObjectList(const QString& answer);

} // namespace AIAnnotationExtraction
