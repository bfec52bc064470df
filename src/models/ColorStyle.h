#pragma once

#include "models/Color.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A point in the unit square of an item's box: (0, 0) is its top-left corner, (1, 1) its
// bottom-right.
struct UnitPoint {
    double x = 0;
    double y = 0;
    bool operator==(const UnitPoint&) const = default;
};

struct Gradient {
    std::vector<Color> colors;
    std::vector<double> positions; // 0 … 1 along the gradient, one per colour
    UnitPoint startPoint;
    UnitPoint endPoint;
};

// How an item's interior or strokes are painted: one solid colour or a linear gradient.
// Equality tolerates tiny differences (see ColorStyle.cpp); hash() agrees with it.
class ColorStyle {
public:
    ColorStyle()
        : value_(Color::black())
    {
    }
    ColorStyle(Color color)
        : value_(color)
    {
    }
    ColorStyle(Gradient gradient)
        : value_(std::make_shared<const Gradient>(std::move(gradient)))
    {
    }

    static ColorStyle color(Color c) { return ColorStyle(c); }
    static ColorStyle gradient(std::vector<Color> colors, std::vector<double> positions,
        UnitPoint startPoint, UnitPoint endPoint);
    // Evenly spaced stops from 0.1 to 0.9.
    static ColorStyle gradient(std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint);

    // The stop positions of a gradient of `count` colours when none are given: 0.1 + i × step
    // with step 0.8 / max(count − 1, 0.8), so 0.1 alone, or 0.1 … 0.9.
    static std::vector<double> defaultPositions(std::size_t count);
    // The positions to store for `count` colours: the given ones, each kept within 0…1 (one
    // that is not a number becomes 1), or the default ones when none are given or their count
    // is not the colours' count.
    static std::vector<double> validatedPositions(
        std::size_t count, const std::optional<std::vector<double>>& positions);

    bool isGradient() const { return std::holds_alternative<SharedGradient>(value_); }
    bool isSolid() const { return !isGradient(); }
    // The solid colour; only valid when isSolid().
    const Color& solidColor() const { return std::get<Color>(value_); }
    // The gradient; only valid when isGradient().
    const Gradient& gradientValue() const;

    ColorStyle withOpacity(double opacity) const;
    // The opacity the style is drawn with: its colour's, or its first stop's (1 without stops).
    double leadingOpacity() const;
    ColorStyle copy() const { return *this; }
    QString identifier() const;
    std::size_t hash() const;

    bool operator==(const ColorStyle& other) const;

private:
    // A gradient is kept apart, shared by copies and never changed: every item holds two
    // styles, most of them solid colours, and a board's items are copied whole (for its
    // picture, its undo steps), so a solid style holds only its colour.
    using SharedGradient = std::shared_ptr<const Gradient>;
    std::variant<Color, SharedGradient> value_;
};

struct ColorStyleHash {
    std::size_t operator()(const ColorStyle& style) const { return style.hash(); }
};
