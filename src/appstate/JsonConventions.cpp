/*
 * Converts numbers, texts, UUIDs, dates, geometry and bytes to and from JSON. Each type has two
 * routes: encode and decode go through a Json document, while write and read work on text through
 * JsonWriter and JsonReader. Both must keep the same format and limits, so a change to one belongs
 * in the other. Faults are thrown as JsonCodecError; as one passes outwards, each enclosing array
 * puts its index in front of the path, and toError makes the final Error. The one thing kept
 * between calls is a per-thread store of short texts.
 */
#include "appstate/JsonConventions.h"
#include "platform/UtcDateTime.h"
#include "platform/UuidText.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace jsoncodec {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceDateMsecs = 978307200000LL;
// Dates further than this from the reference date (about 3,000 years) are refused on reading:
// no stored date is near it, and the milliseconds stay well inside 64 bits.
constexpr double maxDateSeconds = 1e11;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 8-4-4-4-12 hexadecimal digits of either case, joined by hyphens.
bool isUuidText(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Groups of 8, 4, 4 and 4 digits, each followed by a hyphen, put the hyphens at 8, 13, 18
        // and 23 and leave 12 digits at the end.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

// Each character's six bits, or -1 outside the standard alphabet ("=" included).
constexpr std::array<signed char, 256> base64Values = [] {
    std::array<signed char, 256> values {};
    // The filler is negative so that OR-ing several looked-up values gives a negative result when
    // one of them is invalid.
    values.fill(-1);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
}();

int base64Value(char c)
{
    // A plain char may be signed; without the cast a byte above 127 could index before the table.
    return base64Values[static_cast<unsigned char>(c)];
}

double decodeFiniteNumber(const Json& json)
{
    if (!json.is_number())
        throwTypeMismatch("a number", json);
    // Integers are accepted as well, so 3 and 3.0 give the same value; one beyond 2^53 may be
    // rounded.
    const double value = json.get<double>();
    if (!std::isfinite(value))
        throwDataCorrupted("number is out of range");
    return value;
}

// Decodes one element of a fixed-length array of numbers, naming its index on failure.
double numberAt(const Json& array, std::size_t index)
{
    try {
        return decodeFiniteNumber(array[index]);
    } catch (JsonCodecError& error) {
        // The error is caught by reference and rethrown with a bare throw, so the index added here
        // travels on with the same object.
        error.prependIndex(index);
        throw;
    }
}

// Returns its own argument, so the result is valid only as long as the caller's value.
const Json& expectPair(const Json& json, const char* expected)
{
    if (!json.is_array() || json.size() != 2)
        throwTypeMismatch(expected, json);
    return json;
}

Json encodeAt(double value, std::size_t index)
{
    try {
        return JsonCodec<double>::encode(value);
    } catch (JsonCodecError& error) {
        error.prependIndex(index);
        throw;
    }
}

Json encodePair(double first, double second)
{
    return Json::array({ encodeAt(first, 0), encodeAt(second, 1) });
}

} // namespace

// Stops early once the limit is passed.
bool nestingWithinLimit(const QByteArray& data, int limit)
{
    // A plain loop with a counter, so deep text costs no stack. With a limit of 2, "[[[" fails at
    // the third bracket, while "[][][]" never gets past depth 1. Bracket kinds are not matched: a
    // stray or wrong closer only lowers the depth, as such text is not JSON and the parser stops
    // at that point anyway.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

JsonCodecError::JsonCodecError(bool encoding, JsonErrorCode code, std::string reason)
    : encoding_(encoding)
    , code_(code)
    , reason_(std::move(reason))
{
    update();
}

// The path grows from the innermost part outwards. Index 1, key "origin", index 3 and key "items",
// added in that order, give "[1]", "origin[1]", "[3].origin[1]" and "items[3].origin[1]". A dot
// goes in only where a key follows.
void JsonCodecError::prependKey(const std::string& key)
{
    if (path_.empty() || path_.front() == '[')
        path_ = key + path_;
    else
        path_ = key + "." + path_;
    update();
}

void JsonCodecError::prependIndex(std::size_t index)
{
    const std::string segment = "[" + std::to_string(index) + "]";
    if (path_.empty() || path_.front() == '[')
        path_ = segment + path_;
    else
        path_ = segment + "." + path_;
    update();
}

// The text is derived from the path and the reason, so every change to the path must end with this
// call. Path "[1][0]" gives a text such as "[1][0]: expected a number, found string".
void JsonCodecError::update()
{
    text_ = path_.empty() ? reason_ : path_ + ": " + reason_;
}

Error JsonCodecError::toError() const
{
    return Error { QString::fromLatin1(encoding_ ? encodingErrorDomain : decodingErrorDomain),
        static_cast<int>(code_), QString::fromStdString(text_) };
}

// Must always leave by throwing, like the other throw helpers here: several callers that return a
// value end with such a call and have no return after it.
void throwTypeMismatch(const char* expected, const Json& found)
{
    throw JsonCodecError(false, JsonErrorCode::typeMismatch,
        std::string("expected ") + expected + ", found " + found.type_name());
}

void throwTypeMismatch(const char* expected, const char* foundKind)
{
    throw JsonCodecError(false, JsonErrorCode::typeMismatch,
        std::string("expected ") + expected + ", found " + foundKind);
}

void throwDataCorrupted(const std::string& reason)
{
    throw JsonCodecError(false, JsonErrorCode::dataCorrupted, reason);
}

// The one helper that marks its error as an encoding fault, which makes toError use the encoding
// domain.
void throwInvalidValue(const std::string& reason)
{
    throw JsonCodecError(true, JsonErrorCode::invalidValue, reason);
}

const Json& expectObject(const Json& value)
{
    if (!value.is_object())
        throwTypeMismatch("an object", value);
    return value;
}

// A member whose value is null counts as present, and a value that is not an object has no
// members.
bool hasMember(const Json& object, const char* key)
{
    return object.find(key) != object.end();
}

void checkNesting(const QByteArray& data)
{
    if (!nestingWithinLimit(data, maxNestingDepth))
        throwDataCorrupted(
            "arrays and objects are nested more than " + std::to_string(maxNestingDepth) + " deep");
}

Json parseDocument(const QByteArray& data)
{
    // Comes before parsing, so that no document deeper than the limit is ever built.
    checkNesting(data);
    try {
        return Json::parse(data.constData(), data.constData() + data.size());
    } catch (const Json::exception& error) {
        // The parser quotes the text it read last: that is the file's or the answer's own
        // words (a text item, a name), which no record may hold. Where it stopped stays.
        std::string reason = error.what();
        // Cuts from the marker to the end of the message, so whatever follows the quoted text goes
        // with it.
        if (const std::size_t quoted = reason.find("; last read:"); quoted != std::string::npos)
            reason.erase(quoted);
        throwDataCorrupted("not valid JSON: " + reason);
    }
}

QByteArray dumpDocument(const Json& json)
{
    try {
        // Compact, with non-ASCII characters written as UTF-8 rather than escaped. The strict
        // handler throws on text that is not valid UTF-8 instead of replacing or dropping bytes.
        const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::strict);
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const Json::exception& error) {
        throwInvalidValue(std::string("cannot be written: ") + error.what());
    }
}

// Accepts only the standard alphabet in whole groups of four with full padding; line breaks,
// spaces and missing "=" are refused. Empty text gives empty bytes. The full groups are decoded in
// the loop and a padded last group separately.
std::optional<QByteArray> decodeBase64Strict(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Only the last two characters count as padding. An "=" anywhere else is looked up like any
    // character, gets -1 and is refused, so "====" fails on its first character.
    std::size_t padding = 0;
    if (!text.empty() && text[text.size() - 1] == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    const std::size_t groups = text.size() / 4;
    // Padding implies at least one group, so the size cannot go below zero: "QUI=" has one group
    // and one "=", giving 2 bytes. The buffer may start uninitialised because each path that
    // returns it has filled it completely.
    QByteArray bytes(qsizetype(groups * 3 - padding), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const char* in = text.data();
    // Checked and decoded in one pass: pictures make long texts.
    const std::size_t whole = padding > 0 ? groups - 1 : groups;
    for (std::size_t i = 0; i < whole; ++i, in += 4) {
        const int a = base64Value(in[0]), b = base64Value(in[1]);
        const int c = base64Value(in[2]), d = base64Value(in[3]);
        // The OR is negative exactly when one of the four is -1, so a single test covers them all.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        // Four values of six bits make three bytes: "TWFu" is 19, 22, 5 and 46, which join to
        // 0x4D616E, the bytes of "Man".
        const unsigned bits
            = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
        *out++ = static_cast<unsigned char>(bits >> 16);
        *out++ = static_cast<unsigned char>(bits >> 8);
        *out++ = static_cast<unsigned char>(bits);
    }
    if (padding == 0)
        return bytes;
    // One "=" leaves two bytes and two spare bits; two leave one byte and four spare bits. "QUI="
    // ends in 8, whose low two bits are zero, and gives "AB"; "QUJ=" ends in 9 and is refused. In
    // the same way "QQ==" gives "A" and "QR==" is refused.
    const int a = base64Value(in[0]), b = base64Value(in[1]);
    const int c = padding == 1 ? base64Value(in[2]) : 0;
    // The bits that the padding leaves over must be zero, so that one byte sequence has one text.
    if ((a | b | c) < 0 || (padding == 1 && (c & 0x3) != 0) || (padding == 2 && (b & 0xF) != 0))
        return std::nullopt;
    const unsigned bits = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6;
    *out++ = static_cast<unsigned char>(bits >> 16);
    if (padding == 1)
        *out = static_cast<unsigned char>(bits >> 8);
    return bytes;
}

Json JsonCodec<double>::encode(double value)
{
    // JSON has no form for these values, and the library would write them as null without an
    // error.
    if (!std::isfinite(value))
        throwInvalidValue(
            std::isnan(value) ? "NaN cannot be written" : "infinity cannot be written");
    return Json(value);
}

double JsonCodec<double>::decode(const Json& json)
{
    return decodeFiniteNumber(json);
}

Json JsonCodec<qint64>::encode(qint64 value)
{
    // The two 64-bit types may be distinct types on some platforms, so the conversion is spelled
    // out.
    return Json(std::int64_t(value));
}

qint64 JsonCodec<qint64>::decode(const Json& json)
{
    // Tested before the general integer case, which is true for unsigned values too: there a value
    // above 2^63 - 1 would turn negative instead of being refused.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            throwDataCorrupted("integer is out of range");
        return qint64(value);
    }
    if (json.is_number_integer())
        return json.get<std::int64_t>();
    // Whole numbers written as floating point are accepted: 3.0 gives 3 and 1e3 gives 1000, while
    // 3.5 is refused. The range is checked before the cast, since casting a double that does not
    // fit is undefined.
    if (json.is_number_float()) {
        const double value = json.get<double>();
        // 2^63 is the first double past the range; every double below it in magnitude fits.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0
            && value < 9223372036854775808.0)
            return qint64(value);
        throwDataCorrupted("number is not a whole number in range");
    }
    throwTypeMismatch("an integer", json);
}

Json JsonCodec<bool>::encode(bool value)
{
    return Json(value);
}

bool JsonCodec<bool>::decode(const Json& json)
{
    if (!json.is_boolean())
        throwTypeMismatch("a boolean", json);
    return json.get<bool>();
}

Json JsonCodec<QString>::encode(const QString& value)
{
    return Json(value.toStdString());
}

QString JsonCodec<QString>::decode(const Json& json)
{
    if (!json.is_string())
        throwTypeMismatch("a string", json);
    // Taken by reference to avoid copying the text before its conversion from UTF-8.
    const std::string& text = json.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Json JsonCodec<QUuid>::encode(const QUuid& value)
{
    return Json(uuidString(value).toStdString());
}

QUuid JsonCodec<QUuid>::decode(const Json& json)
{
    if (!json.is_string())
        throwTypeMismatch("a UUID string", json);
    const std::string& text = json.get_ref<const std::string&>();
    // QUuid::fromString gives a null UUID for text it cannot parse and also takes the form in
    // braces, so the shape is settled here first.
    if (!isUuidText(text))
        throwDataCorrupted("not a UUID");
    return QUuid::fromString(QLatin1String(text.data(), qsizetype(text.size())));
}

// Dates are stored as seconds from the reference date, with milliseconds as the fraction: one and
// a half seconds after it is 1.5, and earlier dates are negative.
Json JsonCodec<QDateTime>::encode(const QDateTime& value)
{
    if (!value.isValid())
        throwInvalidValue("not a valid date");
    return JsonCodec<double>::encode(
        double(value.toMSecsSinceEpoch() - referenceDateMsecs) / 1000.0);
}

QDateTime JsonCodec<QDateTime>::decode(const Json& json)
{
    const double seconds = decodeFiniteNumber(json);
    // NaN would pass this comparison, but decodeFiniteNumber has already refused it.
    if (std::fabs(seconds) > maxDateSeconds)
        throwDataCorrupted("date is out of range");
    // Rounded rather than truncated, because a fraction held in binary may come out just short of
    // its whole millisecond.
    const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + referenceDateMsecs;
    return utcFromMSecsSinceEpoch(msecs);
}

Json JsonCodec<QPointF>::encode(const QPointF& value)
{
    return encodePair(value.x(), value.y());
}

QPointF JsonCodec<QPointF>::decode(const Json& json)
{
    const Json& pair = expectPair(json, "a point [x, y]");
    return QPointF(numberAt(pair, 0), numberAt(pair, 1));
}

Json JsonCodec<QSizeF>::encode(const QSizeF& value)
{
    return encodePair(value.width(), value.height());
}

// The sign is not checked, so a negative width or height is read back as it was stored.
QSizeF JsonCodec<QSizeF>::decode(const Json& json)
{
    const Json& pair = expectPair(json, "a size [width, height]");
    return QSizeF(numberAt(pair, 0), numberAt(pair, 1));
}

// Each half is guarded separately so that the path has both levels: an infinite height gets [1]
// from encodePair and another [1] here, giving "[1][1]: infinity cannot be written".
Json JsonCodec<QRectF>::encode(const QRectF& value)
{
    Json origin;
    Json size;
    try {
        origin = JsonCodec<QPointF>::encode(value.topLeft());
    } catch (JsonCodecError& error) {
        error.prependIndex(0);
        throw;
    }
    try {
        size = JsonCodec<QSizeF>::encode(value.size());
    } catch (JsonCodecError& error) {
        error.prependIndex(1);
        throw;
    }
    return Json::array({ std::move(origin), std::move(size) });
}

// The rectangle is built from the stored corner and size without normalising, so a negative size
// stays as it is.
QRectF JsonCodec<QRectF>::decode(const Json& json)
{
    const Json& pair = expectPair(json, "a rectangle [[x, y], [width, height]]");
    QPointF origin;
    QSizeF size;
    try {
        origin = JsonCodec<QPointF>::decode(pair[0]);
    } catch (JsonCodecError& error) {
        error.prependIndex(0);
        throw;
    }
    try {
        size = JsonCodec<QSizeF>::decode(pair[1]);
    } catch (JsonCodecError& error) {
        error.prependIndex(1);
        throw;
    }
    return QRectF(origin, size);
}

Json JsonCodec<QByteArray>::encode(const QByteArray& value)
{
    // Qt's default options give the standard alphabet with padding, the form that
    // decodeBase64Strict requires.
    const QByteArray text = value.toBase64();
    return Json(std::string(text.constData(), std::size_t(text.size())));
}

QByteArray JsonCodec<QByteArray>::decode(const Json& json)
{
    if (!json.is_string())
        throwTypeMismatch("a Base64 string", json);
    std::optional<QByteArray> bytes = decodeBase64Strict(json.get_ref<const std::string&>());
    if (!bytes)
        throwDataCorrupted("not valid Base64");
    return std::move(*bytes);
}

} // namespace jsoncodec

// The same values as above, written and read as text.
namespace jsoncodec {

namespace {

// Stored records repeat a few short texts in every item (kinds, weights, alignments, font
// names). The texts read last on this thread are kept, one to a slot chosen by their bytes:
// a text read again shares the kept one instead of taking room of its own and being converted
// again. Longer texts, rarely repeated, are converted each time.
QString sharedShortText(std::string_view text)
{
    constexpr std::size_t longestShared = 32;
    // Empty text has to leave here: the slot choice below reads the first and last bytes, and a
    // size of zero marks a slot not yet filled.
    if (text.empty() || text.size() > longestShared)
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    struct Slot {
        std::size_t size = 0;
        char bytes[longestShared] = {};
        QString text;
    };
    // One store per thread, so no locking is needed. It holds at most 64 texts, which stay until
    // they are replaced or the thread ends.
    thread_local std::array<Slot, 64> kept;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // For "bold" this is 4 * 7 + 98 * 3 + 100 = 422, which modulo 64 is slot 38. Different texts
    // may meet in one slot; the later one then replaces the earlier.
    const std::size_t index = (text.size() * 7 + byte(0) * 3 + byte(text.size() - 1)) % kept.size();
    Slot& slot = kept[index];
    // The bytes are compared in full, so two texts that share a slot are never taken for each
    // other.
    if (slot.size != text.size() || std::memcmp(slot.bytes, text.data(), text.size()) != 0) {
        // Converted before the size and bytes are changed: if the conversion throws, the slot
        // still describes the text it holds.
        slot.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
        slot.size = text.size();
        std::memcpy(slot.bytes, text.data(), text.size());
    }
    // QString shares its data between copies, and replacing the slot's text later does not alter
    // copies already handed out.
    return slot.text;
}

double readFiniteNumber(JsonReader& in)
{
    return in.readNumber("a number").toDouble();
}

double readNumberAt(JsonReader& in, std::size_t index)
{
    try {
        return readFiniteNumber(in);
    } catch (JsonCodecError& error) {
        error.prependIndex(index);
        throw;
    }
}

void writeNumberAt(JsonWriter& out, double value, std::size_t index)
{
    try {
        out.value(value);
    } catch (JsonCodecError& error) {
        error.prependIndex(index);
        throw;
    }
}

void writePair(JsonWriter& out, double first, double second)
{
    out.beginArray();
    writeNumberAt(out, first, 0);
    writeNumberAt(out, second, 1);
    out.endArray();
}

// [first, second]: anything but an array of exactly two elements is refused as a whole, before
// its elements are looked at.
std::pair<double, double> readPair(JsonReader& in, const char* expected)
{
    if (in.peek() != JsonKind::array)
        in.throwMismatch(expected);
    // Marked before the array is opened, so that the second pass can open it again.
    const JsonReader::Mark start = in.mark();
    std::size_t count = 0;
    in.beginArray(expected);
    bool first = true;
    while (in.nextElement(first)) {
        in.skipValue();
        ++count;
    }
    const JsonReader::Mark end = in.mark();
    // With the count settled first, [1, 2, 3] and ["a", 1, 2] both give a mismatch for the whole
    // array, while ["a", 2] passes this test and fails below at index 0.
    if (count != 2)
        throwTypeMismatch(expected, "array");
    in.rewind(start);
    in.beginArray(expected);
    // The flag belongs to one pass over the array and has to be set again for the second.
    first = true;
    in.nextElement(first);
    const double a = readNumberAt(in, 0);
    in.nextElement(first);
    const double b = readNumberAt(in, 1);
    // Jumps to the place just after the array, which the counting pass had already reached,
    // instead of reading the closing bracket again.
    in.rewind(end);
    return { a, b };
}

// The usual form, "[number, number]", read in one go; nothing (and nothing read) otherwise.
std::optional<std::pair<double, double>> readPlainPair(JsonReader& in, const char* expected)
{
    if (in.peek() != JsonKind::array)
        return std::nullopt;
    const JsonReader::Mark start = in.mark();
    in.beginArray(expected);
    bool first = true;
    // The kind is looked at before reading, so that an element of another kind leads to the
    // fallback and not to an error without an index.
    if (in.nextElement(first) && in.peek() == JsonKind::number) {
        const double a = readFiniteNumber(in);
        if (in.nextElement(first) && in.peek() == JsonKind::number) {
            const double b = readFiniteNumber(in);
            // A false result means the array has ended after two numbers; a third element falls
            // through to the rewind.
            if (!in.nextElement(first))
                return std::make_pair(a, b);
        }
    }
    // readPair needs the reader back in front of the array to count it from the start.
    in.rewind(start);
    return std::nullopt;
}

// Ordinary pairs are read in a single pass. The slower readPair, which goes over the array twice,
// takes the rest and works out which error fits.
std::pair<double, double> readAnyPair(JsonReader& in, const char* expected)
{
    if (auto pair = readPlainPair(in, expected))
        return *pair;
    return readPair(in, expected);
}

// Keeps the same limit and rounding as the document route's date decoding; the two must change
// together, or one stored number could give different dates.
QDateTime dateFromSeconds(double seconds)
{
    if (std::fabs(seconds) > maxDateSeconds)
        throwDataCorrupted("date is out of range");
    const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + referenceDateMsecs;
    return utcFromMSecsSinceEpoch(msecs);
}

} // namespace

void JsonCodec<double>::write(JsonWriter& out, double value)
{
    out.value(value);
}

double JsonCodec<double>::read(JsonReader& in)
{
    return readFiniteNumber(in);
}

void JsonCodec<qint64>::write(JsonWriter& out, qint64 value)
{
    out.value(value);
}

qint64 JsonCodec<qint64>::read(JsonReader& in)
{
    const JsonNumber number = in.readNumber("an integer");
    switch (number.form) {
    case JsonNumber::Form::unsignedInteger:
        // The largest accepted value is 9223372036854775807; one more would not fit the signed
        // result.
        if (number.unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max()))
            throwDataCorrupted("integer is out of range");
        return qint64(number.unsignedValue);
    case JsonNumber::Form::signedInteger:
        return number.signedValue;
    case JsonNumber::Form::floating:
        break;
    }
    const double value = number.floatValue;
    // No separate test for finite values is needed: NaN is not equal to itself, and infinity fails
    // a range bound.
    if (std::trunc(value) == value && value >= -9223372036854775808.0
        && value < 9223372036854775808.0)
        return qint64(value);
    throwDataCorrupted("number is not a whole number in range");
}

void JsonCodec<bool>::write(JsonWriter& out, bool value)
{
    out.value(value);
}

bool JsonCodec<bool>::read(JsonReader& in)
{
    return in.readBool("a boolean");
}

void JsonCodec<QString>::write(JsonWriter& out, const QString& value)
{
    out.value(value);
}

QString JsonCodec<QString>::read(JsonReader& in)
{
    // Short texts such as kinds and font names go through the per-thread store; the result is the
    // same as a direct conversion from UTF-8.
    return sharedShortText(in.readString("a string"));
}

void JsonCodec<QUuid>::write(JsonWriter& out, const QUuid& value)
{
    out.value(uuidString(value));
}

QUuid JsonCodec<QUuid>::read(JsonReader& in)
{
    const std::string_view text = in.readString("a UUID string");
    if (!isUuidText(text))
        throwDataCorrupted("not a UUID");
    // The check above leaves only hexadecimal digits and hyphens, so reading the bytes as Latin-1
    // is exact.
    return QUuid::fromString(QLatin1String(text.data(), qsizetype(text.size())));
}

void JsonCodec<QDateTime>::write(JsonWriter& out, const QDateTime& value)
{
    // Checked first because an invalid date has no meaningful milliseconds to write.
    if (!value.isValid())
        throwInvalidValue("not a valid date");
    out.value(double(value.toMSecsSinceEpoch() - referenceDateMsecs) / 1000.0);
}

QDateTime JsonCodec<QDateTime>::read(JsonReader& in)
{
    return dateFromSeconds(readFiniteNumber(in));
}

void JsonCodec<QPointF>::write(JsonWriter& out, const QPointF& value)
{
    writePair(out, value.x(), value.y());
}

QPointF JsonCodec<QPointF>::read(JsonReader& in)
{
    const auto [x, y] = readAnyPair(in, "a point [x, y]");
    return QPointF(x, y);
}

void JsonCodec<QSizeF>::write(JsonWriter& out, const QSizeF& value)
{
    writePair(out, value.width(), value.height());
}

QSizeF JsonCodec<QSizeF>::read(JsonReader& in)
{
    const auto [width, height] = readAnyPair(in, "a size [width, height]");
    return QSizeF(width, height);
}

// The opening bracket is written before the numbers are checked. When one is refused, the closing
// bracket is never written and the output is left incomplete, so the caller must discard it.
void JsonCodec<QRectF>::write(JsonWriter& out, const QRectF& value)
{
    out.beginArray();
    try {
        JsonCodec<QPointF>::write(out, value.topLeft());
    } catch (JsonCodecError& error) {
        error.prependIndex(0);
        throw;
    }
    try {
        JsonCodec<QSizeF>::write(out, value.size());
    } catch (JsonCodecError& error) {
        error.prependIndex(1);
        throw;
    }
    out.endArray();
}

// The outer array is gone over twice, first to count and then to read; the point and the size
// inside are read by their own codecs. A bad y gives the path "[0][1]".
QRectF JsonCodec<QRectF>::read(JsonReader& in)
{
    const char* expected = "a rectangle [[x, y], [width, height]]";
    if (in.peek() != JsonKind::array)
        in.throwMismatch(expected);
    // Counted first, as a rectangle of any other length is refused as a whole.
    const JsonReader::Mark start = in.mark();
    std::size_t count = 0;
    in.beginArray(expected);
    bool first = true;
    while (in.nextElement(first)) {
        in.skipValue();
        ++count;
    }
    if (count != 2)
        throwTypeMismatch(expected, "array");
    // Counting has moved the reader past the array, so it goes back to the mark and opens the
    // array again.
    in.rewind(start);
    in.beginArray(expected);
    first = true;
    QPointF origin;
    QSizeF size;
    in.nextElement(first);
    try {
        origin = JsonCodec<QPointF>::read(in);
    } catch (JsonCodecError& error) {
        error.prependIndex(0);
        throw;
    }
    // Moves on to the second element. The result is not looked at, since the count has already
    // shown that there are two.
    in.nextElement(first);
    try {
        size = JsonCodec<QSizeF>::read(in);
    } catch (JsonCodecError& error) {
        error.prependIndex(1);
        throw;
    }
    // Reads past the closing bracket, so that the caller continues after the rectangle.
    in.nextElement(first);
    return QRectF(origin, size);
}

void JsonCodec<QByteArray>::write(JsonWriter& out, const QByteArray& value)
{
    out.base64(value);
}

QByteArray JsonCodec<QByteArray>::read(JsonReader& in)
{
    // Uses the same strict decoder as the document route, so both refuse the same texts. An empty
    // string is valid and gives empty bytes.
    std::optional<QByteArray> bytes = decodeBase64Strict(in.readString("a Base64 string"));
    if (!bytes)
        throwDataCorrupted("not valid Base64");
    return std::move(*bytes);
}

} // namespace jsoncodec
