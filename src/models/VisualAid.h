#pragma once

#include "models/AnnotationType.h"
#include "models/Color.h"

#include <QPointF>
#include <QString>

#include <utility>
#include <variant>
#include <vector>

// The small glyph shown beside a command's name. Two visual aids are equal when they are the
// same kind with equal payloads; different kinds are never equal.
class VisualAid {
public:
    enum class Kind { color, gradient, thickness, scale, cornerRadius, tool, icon, text, custom };

    // A linear gradient between unit points. A gradient in the primary colour takes only the
    // opacities of its stops: the colour is the appearance's own, as the glyphs beside it.
    struct Gradient {
        std::vector<Color> colors;
        QPointF startPoint;
        QPointF endPoint;
        bool isInPrimaryColor = false;
        bool operator==(const Gradient&) const = default;
    };
    // A drawing tool, and whether it draws filled shapes.
    struct Tool {
        AnnotationType type = AnnotationType::pen;
        bool isFilled = false;
        bool operator==(const Tool&) const = default;
    };

    static VisualAid color(Color color) { return VisualAid(Kind::color, color); }
    static VisualAid gradient(std::vector<Color> colors, QPointF startPoint, QPointF endPoint)
    {
        return VisualAid(Kind::gradient, Gradient { std::move(colors), startPoint, endPoint });
    }
    // A gradient in the primary colour, through the opacities.
    static VisualAid primaryGradient(
        const std::vector<double>& opacities, QPointF startPoint, QPointF endPoint)
    {
        std::vector<Color> colors;
        for (const double opacity : opacities)
            colors.push_back({ 0, 0, 0, opacity });
        return VisualAid(
            Kind::gradient, Gradient { std::move(colors), startPoint, endPoint, true });
    }
    static VisualAid thickness(double width) { return VisualAid(Kind::thickness, width); }
    static VisualAid scale(double factor) { return VisualAid(Kind::scale, factor); }
    static VisualAid cornerRadius(double radius) { return VisualAid(Kind::cornerRadius, radius); }
    static VisualAid tool(AnnotationType type, bool isFilled)
    {
        return VisualAid(Kind::tool, Tool { type, isFilled });
    }
    // The name of a symbol image.
    static VisualAid icon(QString symbolName)
    {
        return VisualAid(Kind::icon, std::move(symbolName));
    }
    // A short text.
    static VisualAid text(QString text) { return VisualAid(Kind::text, std::move(text)); }
    // The name of an image among the program's own resources.
    static VisualAid custom(QString imageName)
    {
        return VisualAid(Kind::custom, std::move(imageName));
    }

    Kind kind() const { return kind_; }
    // The payload of the kind; null when the kind carries another.
    const Color* colorValue() const { return std::get_if<Color>(&payload_); }
    const Gradient* gradientValue() const { return std::get_if<Gradient>(&payload_); }
    const double* number() const
    {
        return std::get_if<double>(&payload_);
    } // thickness, scale, cornerRadius
    const Tool* toolValue() const { return std::get_if<Tool>(&payload_); }
    const QString* name() const { return std::get_if<QString>(&payload_); } // icon, text, custom

    bool operator==(const VisualAid&) const = default;

private:
    using Payload = std::variant<Color, Gradient, double, Tool, QString>;
    VisualAid(Kind kind, Payload payload)
        : kind_(kind)
        , payload_(std::move(payload))
    {
    }

    Kind kind_;
    Payload payload_;
};
