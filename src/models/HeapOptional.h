/*
 * Wraps a std::unique_ptr: a null pointer means no value, a set one means a value that this object
 * alone owns. Copying allocates a second block, while moving hands over the pointer and leaves the
 * source null. Comparisons look at the values and not at the addresses, and two empty objects are
 * equal.
 */
#pragma once

#include <memory>
#include <optional>
#include <utility>

// An optional value kept on the heap, read and written as a std::optional: an object that
// seldom holds one stays one pointer wide (an item keeps its text settings this way, and a
// board's items are mostly not texts). Copies copy the value; a moved-from one is empty.
template <typename T> class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(std::nullopt_t) { }
    HeapOptional(T value)
        : value_(std::make_unique<T>(std::move(value)))
    {
    }
    HeapOptional(const std::optional<T>& value)
        : value_(value ? std::make_unique<T>(*value) : nullptr)
    {
    }
    HeapOptional(const HeapOptional& other)
        : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr)
    {
    }
    HeapOptional(HeapOptional&&) noexcept = default;
    ~HeapOptional() = default;

    HeapOptional& operator=(const HeapOptional& other)
    {
        // The new block is made before the old one is released, so a copy of T that throws leaves
        // this object as it was. References to the old value end here.
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(std::nullopt_t)
    {
        value_.reset();
        return *this;
    }
    HeapOptional& operator=(T value)
    {
        // A held value is assigned in place: its block and the references to it stay good, and no
        // new block is allocated.
        if (value_)
            *value_ = std::move(value);
        else
            value_ = std::make_unique<T>(std::move(value));
        return *this;
    }

    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    bool has_value() const { return bool(value_); }
    explicit operator bool() const { return has_value(); }
    // Needs a value: unlike value(), this does not check for the null pointer.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T& value()
    {
        if (!value_)
            throw std::bad_optional_access();
        return *value_;
    }
    const T& value() const
    {
        if (!value_)
            throw std::bad_optional_access();
        return *value_;
    }
    template <typename U> T value_or(U&& fallback) const
    {
        // The fallback is converted to T only when there is no value; a held value is copied out.
        return value_ ? *value_ : T(std::forward<U>(fallback));
    }
    template <typename... Args> T& emplace(Args&&... args)
    {
        // The new value is built before the old one is destroyed, so the arguments may refer to
        // the old one.
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() { value_.reset(); }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const HeapOptional& a, const T& b) { return a.has_value() && *a == b; }
    friend bool operator==(const HeapOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const HeapOptional& a, std::nullopt_t) { return !a.has_value(); }

private:
    std::unique_ptr<T> value_;
};
