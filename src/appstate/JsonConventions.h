#pragma once

// The rules every stored JSON document follows, and the building blocks of its codec.
//
// Each stored type has a JsonCodec<T> specialisation with encode() and decode(). Both throw
// JsonCodecError, which never leaves the codec: the public entry points are encodeJson() and
// decodeJson() in appstate/JsonCodec.h, which turn it into an Error.

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jsoncodec {

using Json = nlohmann::json;

inline constexpr const char* decodingErrorDomain = "DecodingError";
inline constexpr const char* encodingErrorDomain = "EncodingError";

// The codes of both domains; the message names the member at fault.
enum class JsonErrorCode : int {
    dataCorrupted = 1, // not JSON, or a value that breaks the format's rules
    keyNotFound = 2, // a required member is missing
    typeMismatch = 3, // a member holds a value of the wrong kind
    invalidValue = 4, // a value that cannot be written (a number that is not finite, …)
    outOfMemory = 5, // memory ran out: says nothing of the value or the data
};

// Thrown inside the codec only. Carries the path of the member at fault
// ("annotations[3].fillStyle.color.red"), built up while the error travels outwards.
class JsonCodecError : public std::exception {
public:
    JsonCodecError(bool encoding, JsonErrorCode code, std::string reason);

    void prependKey(const std::string& key);
    void prependIndex(std::size_t index);

    std::string path() const { return path_; }
    JsonErrorCode code() const { return code_; }
    const char* what() const noexcept override { return text_.c_str(); }
    Error toError() const;

private:
    void update();

    bool encoding_;
    JsonErrorCode code_;
    std::string reason_;
    std::string path_;
    std::string text_;
};

[[noreturn]] void throwTypeMismatch(const char* expected, const Json& found);
[[noreturn]] void throwDataCorrupted(const std::string& reason);
[[noreturn]] void throwInvalidValue(const std::string& reason);

// The value must be a JSON object; returns it.
const Json& expectObject(const Json& value);
bool hasMember(const Json& object, const char* key);

// Parses one document. Refuses nesting deeper than maxNestingDepth before parsing, so that a
// hostile file cannot exhaust the stack of any reader.
inline constexpr int maxNestingDepth = 256;
Json parseDocument(const QByteArray& data);
// Compact UTF-8 text.
QByteArray dumpDocument(const Json& json);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks or other characters), refused
// when anything else is found.
std::optional<QByteArray> decodeBase64Strict(const std::string& text);

template <typename T> struct JsonCodec; // specialised for every stored type

template <> struct JsonCodec<double> {
    static Json encode(double value); // throws for NaN and infinity
    static double decode(const Json& json); // any JSON number
};

template <> struct JsonCodec<qint64> {
    static Json encode(qint64 value);
    // A JSON integer, or a number with no fraction, that fits.
    static qint64 decode(const Json& json);
};

template <> struct JsonCodec<bool> {
    static Json encode(bool value);
    static bool decode(const Json& json);
};

template <> struct JsonCodec<QString> {
    static Json encode(const QString& value);
    static QString decode(const Json& json);
};

// Upper-case 36-character text; either case is read.
template <> struct JsonCodec<QUuid> {
    static Json encode(const QUuid& value);
    static QUuid decode(const Json& json);
};

// Seconds since 2001-01-01 00:00:00 UTC, to the millisecond a QDateTime keeps.
template <> struct JsonCodec<QDateTime> {
    static Json encode(const QDateTime& value);
    static QDateTime decode(const Json& json);
};

template <> struct JsonCodec<QPointF> { // [x, y]
    static Json encode(const QPointF& value);
    static QPointF decode(const Json& json);
};

template <> struct JsonCodec<QSizeF> { // [width, height]
    static Json encode(const QSizeF& value);
    static QSizeF decode(const Json& json);
};

template <> struct JsonCodec<QRectF> { // [[x, y], [width, height]]
    static Json encode(const QRectF& value);
    static QRectF decode(const Json& json);
};

// Raw bytes as standard Base64 text.
template <> struct JsonCodec<QByteArray> {
    static Json encode(const QByteArray& value);
    static QByteArray decode(const Json& json);
};

template <typename T> struct JsonCodec<std::vector<T>> {
    static Json encode(const std::vector<T>& values)
    {
        Json array = Json::array();
        for (std::size_t i = 0; i < values.size(); ++i) {
            try {
                array.push_back(JsonCodec<T>::encode(values[i]));
            } catch (JsonCodecError& error) {
                error.prependIndex(i);
                throw;
            }
        }
        return array;
    }
    static std::vector<T> decode(const Json& json)
    {
        if (!json.is_array())
            throwTypeMismatch("an array", json);
        std::vector<T> values;
        values.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            try {
                values.push_back(JsonCodec<T>::decode(json[i]));
            } catch (JsonCodecError& error) {
                error.prependIndex(i);
                throw;
            }
        }
        return values;
    }
};

// A set is an array without duplicates; written in sorted order, so the bytes are stable.
template <typename T> struct JsonCodec<std::set<T>> {
    static Json encode(const std::set<T>& values)
    {
        return JsonCodec<std::vector<T>>::encode(std::vector<T>(values.begin(), values.end()));
    }
    static std::set<T> decode(const Json& json)
    {
        const std::vector<T> values = JsonCodec<std::vector<T>>::decode(json);
        return std::set<T>(values.begin(), values.end());
    }
};

// A map with text keys is a JSON object.
template <typename T> struct JsonCodec<std::map<QString, T>> {
    static Json encode(const std::map<QString, T>& values)
    {
        Json object = Json::object();
        for (const auto& [key, value] : values) {
            const std::string name = key.toStdString();
            try {
                object[name] = JsonCodec<T>::encode(value);
            } catch (JsonCodecError& error) {
                error.prependKey(name);
                throw;
            }
        }
        return object;
    }
    static std::map<QString, T> decode(const Json& json)
    {
        expectObject(json);
        std::map<QString, T> values;
        for (auto it = json.begin(); it != json.end(); ++it) {
            try {
                values.emplace(QString::fromStdString(it.key()), JsonCodec<T>::decode(it.value()));
            } catch (JsonCodecError& error) {
                error.prependKey(it.key());
                throw;
            }
        }
        return values;
    }
};

// A required member: missing or null fails, naming the member.
template <typename T> T require(const Json& object, const char* key)
{
    const auto it = object.find(key);
    try {
        if (it == object.end() || it->is_null())
            throw JsonCodecError(false, JsonErrorCode::keyNotFound, "required member is missing");
        return JsonCodec<T>::decode(*it);
    } catch (JsonCodecError& error) {
        error.prependKey(key);
        throw;
    }
}

// An optional member: missing or null is absent; a value of the wrong kind still fails.
template <typename T> std::optional<T> optionalMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    try {
        return JsonCodec<T>::decode(*it);
    } catch (JsonCodecError& error) {
        error.prependKey(key);
        throw;
    }
}

template <typename T> void put(Json& object, const char* key, const T& value)
{
    try {
        object[key] = JsonCodec<T>::encode(value);
    } catch (JsonCodecError& error) {
        error.prependKey(key);
        throw;
    }
}

// An absent optional is left out; null is never written.
template <typename T> void put(Json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        put(object, key, *value);
}

} // namespace jsoncodec
