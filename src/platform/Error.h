#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A failure reported across a module boundary: where it came from, a number and a message
// meant for the log (and, where it says so, for the user).
struct Error {
    QString domain;
    int code = 0;
    QString message;

    bool operator==(const Error&) const = default;
};

// The result of an operation that either gives a value or fails with an Error.
template <typename T> class Expected {
public:
    Expected(T value)
        : state_(std::move(value))
    {
    }
    Expected(Error error)
        : state_(std::move(error))
    {
    }

    bool hasValue() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<Error>(state_); }

private:
    std::variant<T, Error> state_;
};

// An operation that gives no value: success, or an Error.
template <> class Expected<void> {
public:
    Expected() = default;
    Expected(Error error)
        : error_(std::move(error))
    {
    }

    bool hasValue() const { return !error_.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};
