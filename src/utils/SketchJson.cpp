#include "utils/SketchJson.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const char* const kDomain = "SketchJson";

void appendString(QByteArray& out, const QByteArray& utf8)
{
    out.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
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
            if (byte < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(hex[byte >> 4]);
                out.append(hex[byte & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

// Writes `value` into `out`; on a number that JSON cannot carry, gives the path to it.
bool appendValue(QByteArray& out, const SketchJson& value, QString& badPath)
{
    if (value.isBool()) {
        out.append(value.toBool() ? "true" : "false");
    } else if (value.isInteger()) {
        out.append(QByteArray::number(qlonglong(value.toInteger())));
    } else if (value.isDouble()) {
        if (!std::isfinite(value.toDouble())) {
            badPath = QStringLiteral("(%1)").arg(value.toDouble());
            return false;
        }
        out.append(sketchNumberText(value.toDouble(), false).toLatin1());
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
                badPath.prepend(QStringLiteral("[%1]").arg(index));
                return false;
            }
            ++index;
        }
        out.append(']');
    } else {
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
    if (literal_ && other.literal_)
        return literal_ == other.literal_ || std::strcmp(literal_, other.literal_) == 0;
    return toString() == other.toString();
}

QByteArray SketchKey::toUtf8() const
{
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
    if (!isObject())
        value_ = Object {};
    auto& members = std::get<Object>(value_);
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    members.emplace_back(std::move(key), std::move(value));
}

const SketchJson* SketchJson::find(const SketchKey& key) const
{
    if (!isObject())
        return nullptr;
    for (const auto& member : std::get<Object>(value_)) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

const SketchJson::Array& SketchJson::array() const
{
    static const Array none;
    return isArray() ? std::get<Array>(value_) : none;
}

const SketchJson::Object& SketchJson::object() const
{
    static const Object none;
    return isObject() ? std::get<Object>(value_) : none;
}

Expected<QByteArray> SketchJson::write() const
{
    QByteArray out;
    out.reserve(4096);
    QString badPath;
    if (!appendValue(out, *this, badPath)) {
        return Error { QString::fromLatin1(kDomain), 1,
            QStringLiteral("A number that is not finite cannot be written at %1").arg(badPath) };
    }
    return out;
}

QString sketchNumberText(double value, bool keepFraction)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
                                 : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool scientific = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
        scientific ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (keepFraction && !scientific && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString sketchPointText(double x, double y)
{
    return QLatin1Char('{') + sketchNumberText(x) + QStringLiteral(", ") + sketchNumberText(y)
        + QLatin1Char('}');
}
