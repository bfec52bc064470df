#pragma once

#include <QString>

#include <optional>
#include <span>

// The kinds of item and the drawing tools (move, eraser and hand are tools only). The case
// names are stored in files and never change.
enum class AnnotationType { pen, rectangle, circle, line, arrow, text, move, snip, eraser, hand };

// Every kind, in the order of the cases.
std::span<const AnnotationType> allAnnotationTypes();
QString rawValue(AnnotationType type);
// The kind whose case name equals the text exactly, or nothing.
std::optional<AnnotationType> annotationTypeFromRawValue(const QString& text);
// "Pen", "Rectangle", …, "Image" for a snip.
QString defaultName(AnnotationType type);
