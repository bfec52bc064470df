#pragma once

// How a numeric field rounds dragged values and drag offsets. "Round" is to the nearest integer,
// halves away from zero.
class RoundingBehavior {
public:
    enum class Kind { decimal, multiple, none, integer };

    // round(v × 10^places) ÷ 10^places.
    static RoundingBehavior decimal(int places) { return { Kind::decimal, places, 0 }; }
    // round(v ÷ step) × step.
    static RoundingBehavior multiple(double step) { return { Kind::multiple, 0, step }; }
    static RoundingBehavior none() { return { Kind::none, 0, 0 }; }
    static RoundingBehavior integer() { return { Kind::integer, 0, 0 }; }

    Kind kind() const { return kind_; }
    double apply(double value) const;

    bool operator==(const RoundingBehavior&) const = default;

private:
    RoundingBehavior(Kind kind, int places, double step)
        : kind_(kind)
        , places_(places)
        , step_(step)
    {
    }

    Kind kind_;
    int places_;
    double step_;
};
