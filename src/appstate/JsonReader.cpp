/*
 * Walks JSON text with one cursor, p_, checking the grammar on the way and handing out one value
 * at a time. peek() steps over white space and tells the kind from the first character; the
 * matching scan routine then consumes that value. The caller drives containers: beginArray or
 * beginObject raises depth_, and nextElement or nextMember goes before each item until it returns
 * false, having taken the closing bracket and lowered depth_. Strings come back as views into the
 * text itself, or into a scratch string when they hold escapes. Skipping uses the same scanners,
 * so skipped values are checked too.
 */
#include "appstate/JsonReader.h"

#include "appstate/JsonConventions.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <optional>

namespace jsoncodec {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True for a byte of the form 10xxxxxx, which UTF-8 gives to the bytes that follow a lead byte.
bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Appends one code point in one to four bytes, the lead byte taking the top bits and each later
// byte six more. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is 0x29. Surrogates must be
// ruled out or combined before the call, as scanString does.
void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// Up to 19 decimal digits always fit 64 bits.
constexpr std::ptrdiff_t maxExactDigits = 19;

// The number `digits` × 10^-fractionDigits when it can be had exactly from the digits alone:
// a whole number that fits 64 bits, or a fraction whose digits and power of ten are both exact
// doubles, where one division rounds as reading the text would. Nothing otherwise.
std::optional<JsonNumber> exactNumber(
    std::uint64_t digits, std::ptrdiff_t fractionDigits, bool negative, bool integer)
{
    // 1e22 is the last power of ten that a double holds exactly; a longer table would break the
    // single rounding below.
    static constexpr double powersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    // Up to 2^53 every whole number is an exact double.
    constexpr std::uint64_t largestExactInteger = std::uint64_t { 1 } << 53;
    constexpr std::uint64_t smallestSigned = std::uint64_t { 1 } << 63;
    JsonNumber number;
    if (integer) {
        if (!negative) {
            number.form = JsonNumber::Form::unsignedInteger;
            number.unsignedValue = digits;
            return number;
        }
        // A negative number may reach 2^63 in magnitude, one more than a positive signed one.
        // Anything beyond is left to the caller, which ends up with a double.
        if (digits > smallestSigned)
            return std::nullopt;
        number.form = JsonNumber::Form::signedInteger;
        // The subtraction is done unsigned, where it wraps: 5 becomes 2^64 - 5, which converts to
        // -5, and 2^63 gives the smallest signed value without a signed overflow.
        number.signedValue = std::int64_t(0 - digits);
        return number;
    }
    if (digits > largestExactInteger || fractionDigits >= std::ssize(powersOfTen))
        return std::nullopt;
    // "1.25" arrives as 125 with two fraction digits, and 125 / 100 is rounded once.
    const double value = double(digits) / powersOfTen[fractionDigits];
    // The sign is applied last, so that "-0.0" keeps its negative zero. The form stays at its
    // default, floating.
    number.floatValue = negative ? -value : value;
    return number;
}

// Decimal text to a double whatever the program's locale; nothing when it does not fit.
std::optional<double> toFiniteDouble(const char* first, const char* last)
{
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // The whole range must have been used; a partial read goes on to the slower conversion.
    if (result.ec == std::errc() && result.ptr == last)
        return value;
    // Out of range: too large for a double, or so small that it becomes zero or subnormal.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    // strtod_l needs a terminating NUL, which the range inside the larger text does not have.
    const std::string text(first, last);
    value = strtod_l(text.c_str(), nullptr, cLocale);
    // Overflow comes back as infinity and is refused, while a number too small for a normal double
    // is accepted as the zero or subnormal it rounds to.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

const char* kindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::null:
        return "null";
    case JsonKind::boolean:
        return "boolean";
    case JsonKind::number:
        return "number";
    case JsonKind::string:
        return "string";
    case JsonKind::array:
        return "array";
    case JsonKind::object:
        return "object";
    }
    return "number";
}

// The text is not copied. It must outlive the reader and also the views handed out for strings
// without escapes.
JsonReader::JsonReader(const char* data, std::size_t size)
    : begin_(data)
    , p_(data)
    , end_(data + size)
{
}

// Does nothing unless the first byte is 0xEF. No JSON value starts with that byte, so from there
// the full mark EF BB BF is required.
void JsonReader::skipByteOrderMark()
{
    if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF)
        return;
    if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB
        || static_cast<unsigned char>(p_[2]) != 0xBF)
        syntaxError("a byte order mark that is not UTF-8");
    p_ += 3;
}

void JsonReader::syntaxError(const char* reason)
{
    throw JsonSyntaxError(std::string(reason) + " at byte " + std::to_string(p_ - begin_));
}

// Moves the cursor to the failing character first, because the reported offset is taken from p_
// and scanNumber works on a local copy of it.
void JsonReader::syntaxErrorAt(const char* at, const char* reason)
{
    p_ = at;
    syntaxError(reason);
}

// peek() may itself throw a JsonSyntaxError here, when no value starts at the cursor.
void JsonReader::throwMismatch(const char* expected)
{
    throwTypeMismatch(expected, kindName(peek()));
}

// Counts the container before testing, so 256 levels pass and the 257th is refused. nextElement
// and nextMember lower the count at the closing bracket; a caller that leaves a container early
// has to go back with rewind(), which restores the depth as well.
void JsonReader::enter()
{
    if (++depth_ > maxNestingDepth)
        syntaxError("arrays and objects nested too deep");
}

// The length is compared first so that memcmp stays within the text. What follows the literal is
// not looked at: in "nullx" the x is refused by the next separator check or by finish().
void JsonReader::expectLiteral(std::string_view literal)
{
    if (std::size_t(end_ - p_) < literal.size()
        || std::memcmp(p_, literal.data(), literal.size()) != 0)
        syntaxError("not a valid literal");
    p_ += literal.size();
}

// On false only white space has been passed, so the caller can go on to read another kind.
bool JsonReader::readNull()
{
    if (peek() != JsonKind::null)
        return false;
    expectLiteral("null");
    return true;
}

bool JsonReader::readBool(const char* expected)
{
    if (peek() != JsonKind::boolean)
        throwMismatch(expected);
    // peek() has left the cursor on the first letter, which alone decides the literal to expect.
    const bool flag = *p_ == 't';
    expectLiteral(flag ? "true" : "false");
    return flag;
}

JsonNumber JsonReader::readNumber(const char* expected)
{
    if (peek() != JsonKind::number)
        throwMismatch(expected);
    return scanNumber(true);
}

// The view may lie in valueScratch_, which skipping a string also uses, so copy the text if it is
// needed after either call.
std::string_view JsonReader::readString(const char* expected)
{
    if (peek() != JsonKind::string)
        throwMismatch(expected);
    ++p_;
    return scanString(valueScratch_);
}

void JsonReader::beginArray(const char* expected)
{
    if (peek() != JsonKind::array)
        throwMismatch(expected);
    enter();
    ++p_;
}

void JsonReader::beginObject(const char* expected)
{
    if (peek() != JsonKind::object)
        throwMismatch(expected);
    enter();
    ++p_;
}

// Takes everything up to the member's value: the comma, the name and the colon. A closing brace is
// accepted in place of the first member or of a comma, but not after a comma, so {"a":1,} fails
// where a name is expected.
bool JsonReader::nextMember(bool& first, std::string_view& key)
{
    skipWhitespace();
    if (p_ == end_)
        syntaxError("an object was not closed");
    if (*p_ == '}' && first) {
        ++p_;
        --depth_;
        return false;
    }
    if (!first) {
        if (*p_ == '}') {
            ++p_;
            --depth_;
            return false;
        }
        if (*p_ != ',')
            syntaxError("a comma or the end of the object was expected");
        ++p_;
        skipWhitespace();
    }
    first = false;
    if (p_ == end_ || *p_ != '"')
        syntaxError("a member name was expected");
    ++p_;
    // Names have their own scratch text, so reading a string value leaves the key alone. A nested
    // object's names share it and can overwrite an outer key that held escapes.
    key = scanString(keyScratch_);
    skipWhitespace();
    if (p_ == end_ || *p_ != ':')
        syntaxError("a colon was expected after the member name");
    ++p_;
    return true;
}

// Recurses through skipValue(); enter() bounds how deep that can go. The loops end when the
// closing bracket is consumed.
void JsonReader::skipContainer(char close)
{
    enter();
    ++p_;
    bool first = true;
    if (close == ']') {
        while (nextElement(first))
            skipValue();
        return;
    }
    std::string_view key;
    while (nextMember(first, key))
        skipValue();
}

// Moves past a value without keeping it, yet applies the same checks as reading it. Strings still
// go through the scratch text if they hold escapes.
void JsonReader::skipValue()
{
    switch (peek()) {
    case JsonKind::object:
        skipContainer('}');
        return;
    case JsonKind::array:
        skipContainer(']');
        return;
    case JsonKind::string:
        ++p_;
        scanString(valueScratch_);
        return;
    case JsonKind::boolean:
        expectLiteral(*p_ == 't' ? "true" : "false");
        return;
    case JsonKind::null:
        expectLiteral("null");
        return;
    case JsonKind::number:
        scanNumber(false);
        return;
    }
}

nlohmann::json JsonReader::readLibraryValue()
{
    // mark() also steps over white space, so the span starts at the value itself. Skipping first
    // finds its end and enforces the nesting limit before the library sees the text.
    const char* first = mark().position;
    skipValue();
    return nlohmann::json::parse(first, p_);
}

// A NUL byte ends the text for the library, which reads strings of C; so it does here.
void JsonReader::finish()
{
    skipWhitespace();
    if (p_ != end_ && *p_ != '\0')
        syntaxError("text follows the value");
}

unsigned JsonReader::readHexQuad()
{
    if (end_ - p_ < 4)
        syntaxError("an escape was cut short");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        unsigned digit = 0;
        if (isDigit(c))
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            syntaxError("an escape with a character that is not hexadecimal");
        value = value * 16 + digit;
    }
    return value;
}

// The UTF-8 sequences of RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
void JsonReader::scanUtf8Sequence()
{
    const auto lead = static_cast<unsigned char>(*p_);
    int length = 0;
    // These bounds apply to the second byte alone, where the special cases show. After E0 or F0 a
    // lower byte would be an overlong form, after ED a higher one would be a surrogate, and after
    // F4 it would pass U+10FFFF. Leads C0 and C1 could only be overlong and match no branch.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        syntaxError("a string holds a byte that is not UTF-8");
    }
    if (end_ - p_ < length)
        syntaxError("a string holds a byte that is not UTF-8");
    const auto second = static_cast<unsigned char>(p_[1]);
    if (second < low || second > high)
        syntaxError("a string holds a byte that is not UTF-8");
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(p_[i])))
            syntaxError("a string holds a byte that is not UTF-8");
    }
    // The cursor moves once the sequence has passed, so an error reports the offset of its lead
    // byte.
    p_ += length;
}

// Starts just after the opening quote and ends just after the closing one. Without a backslash the
// result is a view of the text; the first backslash switches to building in `scratch`. For a\nb
// the scratch gets "a", then a line feed, then "b" when the quote is met.
std::string_view JsonReader::scanString(std::string& scratch)
{
    const char* start = p_;
    bool copying = false;
    for (;;) {
        // The plain run: printable ASCII other than the quote and the backslash.
        const char* run = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++p_;
        }
        if (p_ == end_)
            syntaxError("a string was not closed");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            if (!copying) {
                ++p_;
                return std::string_view(start, std::size_t(p_ - 1 - start));
            }
            scratch.append(run, std::size_t(p_ - run));
            ++p_;
            return scratch;
        }
        if (c < 0x20)
            syntaxError("a string holds a control character");
        // The sequence is part of the run, so it is appended once the cursor has passed it. While
        // not copying, `start` already covers it.
        if (c >= 0x80) {
            scanUtf8Sequence();
            if (copying)
                scratch.append(run, std::size_t(p_ - run));
            continue;
        }
        // A backslash: from here on the content is built in the scratch text.
        if (!copying) {
            // assign() drops what an earlier string left behind and takes all content since the
            // opening quote, not just the last run.
            scratch.assign(start, std::size_t(p_ - start));
            copying = true;
        } else {
            scratch.append(run, std::size_t(p_ - run));
        }
        ++p_;
        if (p_ == end_)
            syntaxError("a string was not closed");
        const char escape = *p_++;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            scratch += escape;
            break;
        case 'b':
            scratch += '\b';
            break;
        case 'f':
            scratch += '\f';
            break;
        case 'n':
            scratch += '\n';
            break;
        case 'r':
            scratch += '\r';
            break;
        case 't':
            scratch += '\t';
            break;
        case 'u': {
            unsigned codePoint = readHexQuad();
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
                syntaxError("a low surrogate without a high one");
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                    syntaxError("a high surrogate without a low one");
                p_ += 2;
                const unsigned lowSurrogate = readHexQuad();
                if (lowSurrogate < 0xDC00 || lowSurrogate > 0xDFFF)
                    syntaxError("a high surrogate without a low one");
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (lowSurrogate - 0xDC00);
            }
            appendUtf8(scratch, codePoint);
            break;
        }
        default:
            syntaxError("an unknown escape");
        }
    }
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; the value must fit a double. Only checks the
// form and the range unless `convert` is set.
JsonNumber JsonReader::scanNumber(bool convert)
{
    // A local cursor: the compiler must assume that any character read through p_ may change p_.
    const char* const start = p_;
    const char* p = p_;
    const auto atDigit = [&p, this] { return p != end_ && isDigit(*p); };
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (!atDigit())
        syntaxErrorAt(p, "a number without digits");
    // The digits gathered as they are checked: most numbers are read from them alone.
    std::uint64_t digits = 0;
    const char* const firstDigit = p;
    // A leading zero stands alone. In "01" the number ends after the 0, and the 1 is refused by
    // whatever is read next.
    if (*p == '0') {
        ++p;
    } else {
        // With very many digits the sum wraps around; digitCount tells later whether it can be
        // used.
        while (atDigit())
            digits = digits * 10 + std::uint64_t(*p++ - '0');
    }
    // Leading zeros count too: "0.001" has four digits, a sum of 1 and three fraction digits.
    std::ptrdiff_t digitCount = p - firstDigit;
    std::ptrdiff_t fractionDigits = 0;
    bool integer = true;
    bool exponent = false;
    if (p != end_ && *p == '.') {
        integer = false;
        ++p;
        if (!atDigit())
            syntaxErrorAt(p, "a number without digits after the point");
        const char* const fraction = p;
        while (atDigit())
            digits = digits * 10 + std::uint64_t(*p++ - '0');
        fractionDigits = p - fraction;
        digitCount += fractionDigits;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) {
        integer = false;
        exponent = true;
        ++p;
        if (p != end_ && (*p == '+' || *p == '-'))
            ++p;
        if (!atDigit())
            syntaxErrorAt(p, "a number without digits in its exponent");
        while (atDigit())
            ++p;
    }
    // Set before converting, so a range error gives the offset just after the number.
    p_ = p;
    JsonNumber number;
    if (convert && !exponent && digitCount <= maxExactDigits) {
        if (std::optional<JsonNumber> exact
            = exactNumber(digits, fractionDigits, negative, integer))
            return *exact;
    }
    // Reached for whole numbers the digits alone did not settle. 18446744073709551615 has 20
    // digits but still fits unsigned; one more fails here and becomes a double below.
    if (integer && (convert || p - start > 300)) {
        if (negative) {
            if (std::from_chars(start, p, number.signedValue).ec == std::errc()) {
                number.form = JsonNumber::Form::signedInteger;
                return number;
            }
        } else if (std::from_chars(start, p, number.unsignedValue).ec == std::errc()) {
            number.form = JsonNumber::Form::unsignedInteger;
            return number;
        }
    }
    // Only an exponent or very many digits can take a number out of a double's range.
    if (!convert && !exponent && p - start <= 300)
        return number;
    const std::optional<double> value = toFiniteDouble(start, p);
    if (!value)
        syntaxError("a number too large for a double");
    number.floatValue = *value;
    return number;
}

} // namespace jsoncodec
