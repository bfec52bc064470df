#include "appstate/JsonWriter.h"

#include "appstate/JsonConventions.h"

#include <charconv>
#include <cmath>

namespace jsoncodec {

namespace {

// The characters a string may hold as they are; everything else is escaped.
bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

void appendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    static constexpr char hex[] = "0123456789abcdef";
    const char escaped[] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF] };
    out.append(escaped, sizeof escaped);
}

} // namespace

void JsonWriter::separate()
{
    if (needsComma_)
        out_ += ',';
}

void JsonWriter::beginObject()
{
    separate();
    out_ += '{';
    needsComma_ = false;
}

void JsonWriter::endObject()
{
    out_ += '}';
    needsComma_ = true;
}

void JsonWriter::beginArray()
{
    separate();
    out_ += '[';
    needsComma_ = false;
}

void JsonWriter::endArray()
{
    out_ += ']';
    needsComma_ = true;
}

void JsonWriter::key(std::string_view name)
{
    separate();
    appendString(name);
    out_ += ':';
    needsComma_ = false;
}

void JsonWriter::value(double number)
{
    if (!std::isfinite(number))
        throwInvalidValue(
            std::isnan(number) ? "NaN cannot be written" : "infinity cannot be written");
    separate();
    char buffer[64];
    // The library's own number writer, so that every number keeps the bytes it always had.
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, std::size_t(end - buffer));
    needsComma_ = true;
}

void JsonWriter::value(qint64 number)
{
    separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, std::size_t(result.ptr - buffer));
    needsComma_ = true;
}

void JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
    needsComma_ = true;
}

void JsonWriter::value(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    value(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonWriter::value(std::string_view utf8)
{
    separate();
    appendString(utf8);
    needsComma_ = true;
}

void JsonWriter::raw(std::string_view json)
{
    separate();
    out_ += json;
    needsComma_ = true;
}

void JsonWriter::appendString(std::string_view utf8)
{
    out_ += '"';
    std::size_t run = 0; // start of the characters not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!needsEscape(c))
            continue;
        out_.append(utf8.data() + run, i - run);
        appendEscaped(out_, c);
        run = i + 1;
    }
    out_.append(utf8.data() + run, utf8.size() - run);
    out_ += '"';
}

} // namespace jsoncodec
