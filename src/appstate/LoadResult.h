#pragma once

#include "platform/Error.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// What reading one stored file gave. "Missing" and "unreadable" are told apart because they call
// for opposite actions: a missing file may simply be written, while an unreadable one holds the
// user's data in a form we cannot read, so it has been set aside and must not be written over.
template <typename T> class LoadResult {
public:
    static LoadResult loaded(T value) { return LoadResult(std::move(value)); }
    static LoadResult missing() { return LoadResult(Missing {}); }
    // setAsidePath: where the file's bytes now are; empty when the file stayed where it was
    // (it could not be moved, or the read failed for a reason that says nothing of the file):
    // then the writer refuses to replace it for the rest of the run.
    static LoadResult unreadable(Error error, QString setAsidePath)
    {
        return LoadResult(Unreadable { std::move(error), std::move(setAsidePath) });
    }

    bool isLoaded() const { return std::holds_alternative<T>(state_); }
    bool isMissing() const { return std::holds_alternative<Missing>(state_); }
    bool isUnreadable() const { return std::holds_alternative<Unreadable>(state_); }

    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    std::optional<T> valueIfLoaded() const
    {
        return isLoaded() ? std::optional<T>(value()) : std::nullopt;
    }

    // Only for an unreadable file.
    const Error& error() const { return std::get<Unreadable>(state_).error; }
    const QString& setAsidePath() const { return std::get<Unreadable>(state_).setAsidePath; }

private:
    struct Missing { };
    struct Unreadable {
        Error error;
        QString setAsidePath;
    };

    explicit LoadResult(std::variant<T, Missing, Unreadable> state)
        : state_(std::move(state))
    {
    }

    std::variant<T, Missing, Unreadable> state_;
};
