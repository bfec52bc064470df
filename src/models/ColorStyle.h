#pragma once

#include "models/Color.h"

#include <QString>

#include <cstddef>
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
        : value_(std::move(gradient))
    {
    }

    static ColorStyle color(Color c) { return ColorStyle(c); }
    static ColorStyle gradient(std::vector<Color> colors, std::vector<double> positions,
        UnitPoint startPoint, UnitPoint endPoint);
    // Evenly spaced stops from 0.1 to 0.9.
    static ColorStyle gradient(std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint);

    bool isGradient() const { return std::holds_alternative<Gradient>(value_); }
    bool isSolid() const { return !isGradient(); }
    // The solid colour; only valid when isSolid().
    const Color& solidColor() const { return std::get<Color>(value_); }
    // The gradient; only valid when isGradient().
    const Gradient& gradientValue() const { return std::get<Gradient>(value_); }

    ColorStyle withOpacity(double opacity) const;
    ColorStyle copy() const { return *this; }
    QString identifier() const;
    std::size_t hash() const;

    bool operator==(const ColorStyle& other) const;

private:
    std::variant<Color, Gradient> value_;
};

struct ColorStyleHash {
    std::size_t operator()(const ColorStyle& style) const { return style.hash(); }
};
