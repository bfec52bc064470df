#pragma once

#include <optional>

// The one value a run of values has (compared exactly), or the news that it has several,
// without keeping them: what a field shows as its number or as "Mixed".
template <typename T> class SingleValue {
public:
    // False once the run holds two different values: nothing added later changes it.
    bool add(const T& value)
    {
        if (!value_)
            value_ = value;
        else if (!(*value_ == value))
            isMixed_ = true;
        return !isMixed_;
    }
    bool isEmpty() const { return !value_; }
    bool isMixed() const { return isMixed_; }
    // The first value added; none for an empty run.
    const std::optional<T>& value() const { return value_; }

private:
    std::optional<T> value_;
    bool isMixed_ = false;
};
