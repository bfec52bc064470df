#include "ui/inspector/RoundingBehavior.h"

#include <cmath>

double RoundingBehavior::apply(double value) const
{
    switch (kind_) {
    case Kind::decimal: {
        const double scale = std::pow(10.0, places_);
        return std::round(value * scale) / scale;
    }
    case Kind::multiple:
        // A step of 0 would divide by zero: nothing to round to.
        return step_ == 0 ? value : std::round(value / step_) * step_;
    case Kind::integer:
        return std::round(value);
    case Kind::none:
        break;
    }
    return value;
}
