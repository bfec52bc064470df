#pragma once

#include <QString>

#include <optional>

// The nine standard font weights, in increasing weight.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class TextAlignment { leading, center, trailing };

// The text and its settings on a text item.
struct TextProperties {
    QString text;
    FontWeight fontWeight = FontWeight::regular;
    double fontSize = 24;
    std::optional<double> width; // fixed box width; absent when the width follows the text
    std::optional<double> height; // fixed box height; absent when the height follows the text
    TextAlignment alignment = TextAlignment::leading;
    bool isUnderlined = false;
    bool isItalic = false;
    QString fontFamily = QStringLiteral("System Font");
    std::optional<double> lineHeight; // absent for the automatic line height

    bool operator==(const TextProperties&) const = default;

    QString description() const;
};
