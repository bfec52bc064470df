/*
 * Stores JSON values and writes them as compact UTF-8. write() passes one output buffer down
 * through appendValue(), which recurses into arrays and objects and leaves strings to
 * appendString() and doubles to numberText(). If a number cannot be written, the recursion unwinds
 * and each level puts its index or key in front of the path that write() reports. The readers
 * answer a value of another kind with an empty result, and set() separates a shared object from
 * its copies before changing it.
 */
#include "utils/SketchJson.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const char* const kDomain = "SketchJson";

void appendString(QByteArray& out, const QByteArray& utf8)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const char* const begin = utf8.constData();
    const qsizetype size = utf8.size();
    // Start of the run not yet copied. Plain bytes go out in whole runs, and only a byte that
    // needs an escape ends one.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // The byte must be unsigned: as a negative char, the parts of a multi-byte UTF-8 character
        // would pass for control codes and be escaped.
        const auto byte = static_cast<unsigned char>(begin[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != '/')
            continue;
        out.append(begin + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xf]);
        }
    }
    out.append(begin + plainFrom, size - plainFrom);
    out.append('"');
}

// The shortest round-trip text of a finite double into `buffer`; its length.
int numberText(char (&buffer)[64], double value, bool keepFraction)
{
    const double magnitude = std::fabs(value);
    // Fixed notation is kept to magnitudes whose text is short; 1e300 written out would need 301
    // digits and overrun the buffer. Zero is excluded because it would otherwise count as a tiny
    // number.
    const bool scientific = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    // The two bytes held back leave room for the ".0" that may be added below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 2, value,
        scientific ? std::chars_format::scientific : std::chars_format::fixed);
    int length = int(result.ptr - buffer);
    if (keepFraction && !scientific && !std::memchr(buffer, '.', std::size_t(length))) {
        buffer[length++] = '.';
        buffer[length++] = '0';
    }
    return length;
}

// Writes `value` into `out`; on a number that JSON cannot carry, gives the path to it.
bool appendValue(QByteArray& out, const SketchJson& value, QString& badPath)
{
    if (value.isBool()) {
        out.append(value.toBool() ? "true" : "false");
    } else if (value.isInteger()) {
        // Integers do not pass through double, which would lose digits above 2^53.
        out.append(QByteArray::number(qlonglong(value.toInteger())));
    } else if (value.isDouble()) {
        if (!std::isfinite(value.toDouble())) {
            badPath = QStringLiteral("(%1)").arg(value.toDouble());
            return false;
        }
        char buffer[64];
        out.append(buffer, numberText(buffer, value.toDouble(), false));
    } else if (value.isString()) {
        appendString(out, value.toUtf8());
    } else if (value.isArray()) {
        out.append('[');
        bool first = true;
        int index = 0;
        for (const SketchJson& element : value.array()) {
            if (!first)
                out.append(',');
            first = false;
            if (!appendValue(out, element, badPath)) {
                // The path grows from the inside out: an infinite x in the second element of
                // "layers" gives "(inf)", ".x(inf)", "[1].x(inf)" and finally ".layers[1].x(inf)".
                badPath.prepend(QStringLiteral("[%1]").arg(index));
                return false;
            }
            ++index;
        }
        out.append(']');
    } else {
        // An object is the only kind left here. A kind added to the variant needs its own branch
        // above, or it would be written as {}.
        out.append('{');
        bool first = true;
        for (const auto& [key, member] : value.object()) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, key.toUtf8());
            out.append(':');
            if (!appendValue(out, member, badPath)) {
                badPath.prepend(QLatin1Char('.') + key.toString());
                return false;
            }
        }
        out.append('}');
    }
    return true;
}

} // namespace

bool SketchKey::operator==(const SketchKey& other) const
{
    // Equal literals may lie at different addresses, so the characters decide when the pointers
    // differ. A literal and a text of its own are compared as strings, so either form finds the
    // other.
    if (literal_ && other.literal_)
        return literal_ == other.literal_ || std::strcmp(literal_, other.literal_) == 0;
    return toString() == other.toString();
}

QByteArray SketchKey::toUtf8() const
{
    // The returned array points at the literal's own memory, so the pointer given to the
    // constructor must outlive every such array.
    if (literal_)
        return QByteArray::fromRawData(literal_, qsizetype(std::strlen(literal_)));
    return text_.toUtf8();
}

QByteArray SketchJson::toUtf8() const
{
    if (const auto* literal = std::get_if<const char*>(&value_))
        return QByteArray::fromRawData(*literal, qsizetype(std::strlen(*literal)));
    if (const auto* text = std::get_if<QString>(&value_))
        return text->toUtf8();
    return {};
}

QString SketchJson::toString() const
{
    if (const auto* literal = std::get_if<const char*>(&value_))
        return QString::fromUtf8(*literal);
    if (const auto* text = std::get_if<QString>(&value_))
        return *text;
    return {};
}

void SketchJson::set(SketchKey key, SketchJson value)
{
    // Setting a member on any other kind discards the old value and starts an empty object.
    if (!isObject())
        value_ = std::make_shared<Object>();
    auto& shared = std::get<std::shared_ptr<Object>>(value_);
    // Copies share one member list, so changing it in place would show in all of them. The new
    // list is shallow: nested arrays and objects stay shared until they are changed themselves.
    // This also keeps an object set as a member of itself from forming a cycle.
    if (shared.use_count() > 1)
        shared = std::make_shared<Object>(*shared);
    Object& members = *shared;
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    members.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the member list, so a later set() on this object can leave it dangling.
const SketchJson* SketchJson::find(const SketchKey& key) const
{
    if (!isObject())
        return nullptr;
    for (const auto& member : *std::get<std::shared_ptr<Object>>(value_)) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

const SketchJson::Array& SketchJson::array() const
{
    // A lasting empty list lets this return a reference for any kind, so callers can loop without
    // checking first.
    static const Array none;
    return isArray() ? *std::get<std::shared_ptr<Array>>(value_) : none;
}

const SketchJson::Object& SketchJson::object() const
{
    static const Object none;
    return isObject() ? *std::get<std::shared_ptr<Object>>(value_) : none;
}

Expected<QByteArray> SketchJson::write() const
{
    QByteArray out;
    out.reserve(4096);
    QString badPath;
    // On failure the buffer holds half a document, which is dropped in favour of the error.
    if (!appendValue(out, *this, badPath)) {
        return Error { QString::fromLatin1(kDomain), 1,
            QStringLiteral("A number that is not finite cannot be written at %1").arg(badPath) };
    }
    return out;
}

QString sketchNumberText(double value, bool keepFraction)
{
    // numberText() expects a finite value. Unlike write(), this text form spells the others out as
    // words.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
                                 : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    char buffer[64];
    return QString::fromLatin1(buffer, numberText(buffer, value, keepFraction));
}

QString sketchPointText(double x, double y)
{
    return QLatin1Char('{') + sketchNumberText(x) + QStringLiteral(", ") + sketchNumberText(y)
        + QLatin1Char('}');
}
