#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

// A member name: a string literal, kept as its pointer (the writers name most members so, and
// a page holds hundreds of thousands of them), or a text of its own.
class SketchKey {
public:
    SketchKey(const char* literal)
        : literal_(literal)
    {
    }
    SketchKey(QString text)
        : text_(std::move(text))
    {
    }
    QString toString() const { return literal_ ? QString::fromUtf8(literal_) : text_; }
    // The UTF-8 bytes; those of a literal are not copied.
    QByteArray toUtf8() const;
    bool operator==(const SketchKey& other) const;

private:
    const char* literal_ = nullptr; // a string literal, which lives as long as the program
    QString text_;
};

// A JSON value of a design-tool document. Integers and doubles stay apart, as the format gives
// each member one kind; objects keep their members in the order they were set.
class SketchJson {
public:
    using Array = std::vector<SketchJson>;
    using Object = std::vector<std::pair<SketchKey, SketchJson>>;

    SketchJson()
        : value_(std::make_shared<Object>())
    {
    }
    SketchJson(bool value)
        : value_(value)
    {
    }
    SketchJson(int value)
        : value_(std::int64_t(value))
    {
    }
    SketchJson(std::int64_t value)
        : value_(value)
    {
    }
    SketchJson(double value)
        : value_(value)
    {
    }
    // A string literal, kept as its pointer.
    SketchJson(const char* literal)
        : value_(literal)
    {
    }
    SketchJson(QString text)
        : value_(std::move(text))
    {
    }
    SketchJson(Array array)
        : value_(std::make_shared<Array>(std::move(array)))
    {
    }
    SketchJson(Object object)
        : value_(std::make_shared<Object>(std::move(object)))
    {
    }

    static SketchJson emptyArray() { return SketchJson(Array {}); }

    // Sets a member of an object, replacing one of the same key in its place.
    void set(SketchKey key, SketchJson value);
    // The member of that key, or none (also when this is no object).
    const SketchJson* find(const SketchKey& key) const;

    bool isDouble() const { return std::holds_alternative<double>(value_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isString() const
    {
        return std::holds_alternative<QString>(value_)
            || std::holds_alternative<const char*>(value_);
    }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(value_); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(value_); }

    double toDouble() const { return isDouble() ? std::get<double>(value_) : 0; }
    std::int64_t toInteger() const { return isInteger() ? std::get<std::int64_t>(value_) : 0; }
    bool toBool() const { return isBool() && std::get<bool>(value_); }
    QString toString() const;
    // The UTF-8 bytes of a string; those of a literal are not copied.
    QByteArray toUtf8() const;
    const Array& array() const;
    const Object& object() const;

    // Compact UTF-8 JSON: no spaces, the solidus written "\/", a whole double without a
    // fraction (1024), other doubles in their shortest round-trip form. A double that is not
    // finite fails the write, naming the member it sits in.
    Expected<QByteArray> write() const;

private:
    // Arrays and objects are shared between copies and copied when a copy is changed, so that
    // building a document from nested literals copies no subtree.
    std::variant<bool, std::int64_t, double, const char*, QString, std::shared_ptr<Array>,
        std::shared_ptr<Object>>
        value_;
};

// The shortest text that reads back as the same double: "0.5", "1e-05"; with `keepFraction`
// a whole number keeps one decimal place ("1.0", "-0.0"), without it has none ("1024", "-0").
// Magnitudes below 0.0001 or from 1e16 up take an exponent of at least two digits.
QString sketchNumberText(double value, bool keepFraction = true);

// A point written in braces, "{0.0, 0.5}", each number as sketchNumberText() gives it.
QString sketchPointText(double x, double y);
