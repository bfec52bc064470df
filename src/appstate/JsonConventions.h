#pragma once

// The rules every stored JSON document follows, and the building blocks of its codec.
//
// Each stored type has a JsonCodec<T> specialisation. The stored files' records write themselves
// straight to text and read straight from it (write() and read(), with JsonWriter and
// JsonReader); the rest go through a library document (encode() and decode()). Either kind can
// hold the other: writeValue(), readValue(), encodeValue() and decodeValue() bridge them. All
// throw JsonCodecError, which never leaves the codec: the public entry points are encodeJson()
// and decodeJson() in appstate/JsonCodec.h, which turn it into an Error.

#include "appstate/JsonReader.h"
#include "appstate/JsonWriter.h"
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
#include <type_traits>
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
[[noreturn]] void throwTypeMismatch(const char* expected, const char* foundKind);
[[noreturn]] void throwDataCorrupted(const std::string& reason);
[[noreturn]] void throwInvalidValue(const std::string& reason);

// The value must be a JSON object; returns it.
const Json& expectObject(const Json& value);
bool hasMember(const Json& object, const char* key);

// Whether arrays and objects nest at most `limit` deep, counted without parsing (brackets inside
// strings do not count).
bool nestingWithinLimit(const QByteArray& data, int limit);
// Throws unless arrays and objects nest at most maxNestingDepth deep, counted without parsing
// (brackets inside strings do not count).
void checkNesting(const QByteArray& data);
// Parses one document, refusing nesting deeper than maxNestingDepth before parsing.
Json parseDocument(const QByteArray& data);
// Compact UTF-8 text.
QByteArray dumpDocument(const Json& json);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks or other characters), refused
// when anything else is found.
std::optional<QByteArray> decodeBase64Strict(std::string_view text);

template <typename T> struct JsonCodec; // specialised for every stored type

template <typename T>
concept EncodesToDocument = requires(const T& value)
{
    JsonCodec<T>::encode(value);
};
template <typename T>
concept DecodesFromDocument = requires(const Json& json)
{
    JsonCodec<T>::decode(json);
};
template <typename T>
concept WritesText = requires(JsonWriter& out, const T& value)
{
    JsonCodec<T>::write(out, value);
};
template <typename T>
concept ReadsText = requires(JsonReader& in)
{
    JsonCodec<T>::read(in);
};

// A value to text, by whichever form its codec has.
template <typename T> void writeValue(JsonWriter& out, const T& value)
{
    if constexpr (WritesText<T>)
        JsonCodec<T>::write(out, value);
    else
        out.raw(JsonCodec<T>::encode(value).dump(-1, ' ', false, Json::error_handler_t::strict));
}

// The next value of the text, by whichever form its codec has.
template <typename T> T readValue(JsonReader& in)
{
    if constexpr (ReadsText<T>)
        return JsonCodec<T>::read(in);
    else
        return JsonCodec<T>::decode(in.readLibraryValue());
}

// A value to a library document, by whichever form its codec has.
template <typename T> Json encodeValue(const T& value)
{
    if constexpr (EncodesToDocument<T>) {
        return JsonCodec<T>::encode(value);
    } else {
        JsonWriter out;
        JsonCodec<T>::write(out, value);
        const QByteArray text = out.take();
        return Json::parse(text.constData(), text.constData() + text.size());
    }
}

// A library document's value, by whichever form its codec has.
template <typename T> T decodeValue(const Json& json)
{
    if constexpr (DecodesFromDocument<T>) {
        return JsonCodec<T>::decode(json);
    } else {
        const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::strict);
        JsonReader in(text);
        return JsonCodec<T>::read(in);
    }
}

// The values as a JSON array; a fault names the index of the value.
template <typename T> void writeArray(JsonWriter& out, const std::vector<T>& values)
{
    out.beginArray();
    for (std::size_t i = 0; i < values.size(); ++i) {
        try {
            writeValue(out, values[i]);
        } catch (JsonCodecError& error) {
            error.prependIndex(i);
            throw;
        }
    }
    out.endArray();
}

template <> struct JsonCodec<double> {
    static Json encode(double value); // throws for NaN and infinity
    static double decode(const Json& json); // any JSON number
    static void write(JsonWriter& out, double value);
    static double read(JsonReader& in);
};

template <> struct JsonCodec<qint64> {
    static Json encode(qint64 value);
    // A JSON integer, or a number with no fraction, that fits.
    static qint64 decode(const Json& json);
    static void write(JsonWriter& out, qint64 value);
    static qint64 read(JsonReader& in);
};

template <> struct JsonCodec<bool> {
    static Json encode(bool value);
    static bool decode(const Json& json);
    static void write(JsonWriter& out, bool value);
    static bool read(JsonReader& in);
};

template <> struct JsonCodec<QString> {
    static Json encode(const QString& value);
    static QString decode(const Json& json);
    static void write(JsonWriter& out, const QString& value);
    static QString read(JsonReader& in);
};

// Upper-case 36-character text; either case is read.
template <> struct JsonCodec<QUuid> {
    static Json encode(const QUuid& value);
    static QUuid decode(const Json& json);
    static void write(JsonWriter& out, const QUuid& value);
    static QUuid read(JsonReader& in);
};

// Seconds since 2001-01-01 00:00:00 UTC, to the millisecond a QDateTime keeps.
template <> struct JsonCodec<QDateTime> {
    static Json encode(const QDateTime& value);
    static QDateTime decode(const Json& json);
    static void write(JsonWriter& out, const QDateTime& value);
    static QDateTime read(JsonReader& in);
};

template <> struct JsonCodec<QPointF> { // [x, y]
    static Json encode(const QPointF& value);
    static QPointF decode(const Json& json);
    static void write(JsonWriter& out, const QPointF& value);
    static QPointF read(JsonReader& in);
};

template <> struct JsonCodec<QSizeF> { // [width, height]
    static Json encode(const QSizeF& value);
    static QSizeF decode(const Json& json);
    static void write(JsonWriter& out, const QSizeF& value);
    static QSizeF read(JsonReader& in);
};

template <> struct JsonCodec<QRectF> { // [[x, y], [width, height]]
    static Json encode(const QRectF& value);
    static QRectF decode(const Json& json);
    static void write(JsonWriter& out, const QRectF& value);
    static QRectF read(JsonReader& in);
};

// Raw bytes as standard Base64 text.
template <> struct JsonCodec<QByteArray> {
    static Json encode(const QByteArray& value);
    static QByteArray decode(const Json& json);
    static void write(JsonWriter& out, const QByteArray& value);
    static QByteArray read(JsonReader& in);
};

template <typename T> struct JsonCodec<std::vector<T>> {
    static Json encode(const std::vector<T>& values)
    {
        Json array = Json::array();
        for (std::size_t i = 0; i < values.size(); ++i) {
            try {
                array.push_back(encodeValue(values[i]));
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
                values.push_back(decodeValue<T>(json[i]));
            } catch (JsonCodecError& error) {
                error.prependIndex(i);
                throw;
            }
        }
        return values;
    }
    static void write(JsonWriter& out, const std::vector<T>& values) { writeArray(out, values); }
    static std::vector<T> read(JsonReader& in)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Points and the like are gathered in room this thread keeps, then copied once into
            // a list of their exact number: a stroke's points would otherwise grow through many
            // blocks, each copied into the next.
            thread_local std::vector<T> gathered;
            gathered.clear();
            readElements(in, gathered);
            std::vector<T> values(gathered.begin(), gathered.end());
            if (gathered.capacity() > keptElements)
                gathered = {};
            return values;
        } else {
            std::vector<T> values;
            readElements(in, values);
            return values;
        }
    }

private:
    // Room kept between reads, in elements.
    static constexpr std::size_t keptElements = 64 * 1024;

    static void readElements(JsonReader& in, std::vector<T>& values)
    {
        in.beginArray("an array");
        bool first = true;
        while (in.nextElement(first)) {
            try {
                values.push_back(readValue<T>(in));
            } catch (JsonCodecError& error) {
                error.prependIndex(values.size());
                throw;
            }
        }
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
    static void write(JsonWriter& out, const std::set<T>& values)
    {
        JsonCodec<std::vector<T>>::write(out, std::vector<T>(values.begin(), values.end()));
    }
    static std::set<T> read(JsonReader& in)
    {
        const std::vector<T> values = JsonCodec<std::vector<T>>::read(in);
        return std::set<T>(values.begin(), values.end());
    }
};

// A map with text keys is a JSON object. Its members are written in the order of their UTF-8
// bytes and read in that order too, so that the first fault found is always the same one; of
// two members with the same name the last counts.
template <typename T> struct JsonCodec<std::map<QString, T>> {
    static Json encode(const std::map<QString, T>& values)
    {
        Json object = Json::object();
        for (const auto& [key, value] : values) {
            const std::string name = key.toStdString();
            try {
                object[name] = encodeValue(value);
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
                values.emplace(QString::fromStdString(it.key()), decodeValue<T>(it.value()));
            } catch (JsonCodecError& error) {
                error.prependKey(it.key());
                throw;
            }
        }
        return values;
    }
    static void write(JsonWriter& out, const std::map<QString, T>& values)
    {
        std::map<std::string, const T*> byBytes;
        for (const auto& [key, value] : values)
            byBytes[key.toStdString()] = &value;
        out.beginObject();
        for (const auto& [name, value] : byBytes) {
            out.key(name);
            try {
                writeValue(out, *value);
            } catch (JsonCodecError& error) {
                error.prependKey(name);
                throw;
            }
        }
        out.endObject();
    }
    static std::map<QString, T> read(JsonReader& in)
    {
        std::map<std::string, JsonReader::Mark> members;
        in.beginObject("an object");
        bool first = true;
        std::string_view key;
        while (in.nextMember(first, key)) {
            members.insert_or_assign(std::string(key), in.mark());
            in.skipValue();
        }
        const JsonReader::Mark end = in.mark();
        std::map<QString, T> values;
        for (const auto& [name, start] : members) {
            in.rewind(start);
            try {
                values.emplace(QString::fromStdString(name), readValue<T>(in));
            } catch (JsonCodecError& error) {
                error.prependKey(name);
                throw;
            }
        }
        in.rewind(end);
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
        return decodeValue<T>(*it);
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
        return decodeValue<T>(*it);
    } catch (JsonCodecError& error) {
        error.prependKey(key);
        throw;
    }
}

template <typename T> void put(Json& object, const char* key, const T& value)
{
    try {
        object[key] = encodeValue(value);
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
