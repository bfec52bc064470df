#pragma once

// Reads JSON text value by value, straight into the records, with no document in between. It
// accepts exactly the documents the library reader accepts (RFC 8259, an optional UTF-8 byte order
// mark at the start, numbers that fit a double) and refuses the rest with JsonSyntaxError, also
// inside values the caller skips. Callers must not nest deeper than maxNestingDepth.
//
//   JsonReader in(text);
//   bool first = true;
//   std::string_view key;
//   in.beginObject("an object");
//   while (in.nextMember(first, key))
//       key == "zoomScale" ? zoom = in.readNumber("a number").toDouble() : in.skipValue();
//   in.finish();

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace jsoncodec {

// Arrays and objects nested deeper than this are refused, so that a hostile file cannot exhaust
// the stack of any reader.
inline constexpr int maxNestingDepth = 256;

// The text is not JSON. Never leaves the codec.
class JsonSyntaxError : public std::exception {
public:
    explicit JsonSyntaxError(std::string text)
        : text_(std::move(text))
    {
    }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

enum class JsonKind { null, boolean, number, string, array, object };

// "null", "boolean", "number", "string", "array", "object": the names errors give.
const char* kindName(JsonKind kind);

// A number as it was written: a whole number without fraction or exponent keeps its integer
// form while it fits 64 bits; every other number is a double.
struct JsonNumber {
    enum class Form { unsignedInteger, signedInteger, floating };
    Form form = Form::floating;
    std::uint64_t unsignedValue = 0;
    std::int64_t signedValue = 0;
    double floatValue = 0;

    double toDouble() const
    {
        switch (form) {
        case Form::unsignedInteger:
            return double(unsignedValue);
        case Form::signedInteger:
            return double(signedValue);
        case Form::floating:
            break;
        }
        return floatValue;
    }
};

class JsonReader {
public:
    JsonReader(const char* data, std::size_t size);
    explicit JsonReader(std::string_view text)
        : JsonReader(text.data(), text.size())
    {
    }

    // Where the next value starts and how deep it lies, to come back to.
    struct Mark {
        const char* position;
        int depth;
    };
    Mark mark()
    {
        skipWhitespace();
        return { p_, depth_ };
    }
    void rewind(Mark mark)
    {
        p_ = mark.position;
        depth_ = mark.depth;
    }
    // The end of the whole text.
    const char* textEnd() const { return end_; }
    // A byte order mark may open the text; call once, before reading.
    void skipByteOrderMark();

    // The kind of the next value; JsonSyntaxError when none starts there.
    JsonKind peek()
    {
        skipWhitespace();
        if (p_ != end_) {
            switch (*p_) {
            case '{':
                return JsonKind::object;
            case '[':
                return JsonKind::array;
            case '"':
                return JsonKind::string;
            case 't':
            case 'f':
                return JsonKind::boolean;
            case 'n':
                return JsonKind::null;
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))
                    return JsonKind::number;
            }
        }
        syntaxError(
            p_ == end_ ? "a value was expected but the text ended" : "a value was expected");
    }
    // Reads a null when one comes next.
    bool readNull();
    // Each reads a value of its kind, or throws JsonCodecError (a type mismatch naming `expected`).
    JsonNumber readNumber(const char* expected);
    bool readBool(const char* expected);
    // Valid until the next string is read.
    std::string_view readString(const char* expected);

    // Arrays: beginArray, then nextElement before each element; false at the end. `first` is
    // the caller's, true to start with.
    void beginArray(const char* expected);
    bool nextElement(bool& first)
    {
        skipWhitespace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return false;
        }
        if (first) {
            if (p_ == end_)
                syntaxError("an array was not closed");
            first = false;
            return true;
        }
        if (p_ == end_)
            syntaxError("an array was not closed");
        if (*p_ != ',')
            syntaxError("a comma or the end of the array was expected");
        ++p_;
        return true;
    }
    // Objects: as arrays; `key` is valid until the member's value has been read.
    void beginObject(const char* expected);
    bool nextMember(bool& first, std::string_view& key);

    // Reads past the next value, checking all of it.
    void skipValue();
    // The next value read by the library, for the few older forms kept in its terms.
    nlohmann::json readLibraryValue();
    // Only white space may follow the value read, up to the end or a NUL byte.
    void finish();

    [[noreturn]] void throwMismatch(const char* expected);

private:
    void skipWhitespace()
    {
        // A local cursor: the compiler must assume that a character read may change p_.
        const char* p = p_;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
        p_ = p;
    }
    [[noreturn]] void syntaxError(const char* reason);
    [[noreturn]] void syntaxErrorAt(const char* at, const char* reason);
    void enter();
    void expectLiteral(std::string_view literal);
    // Reads a string's content after the opening quote; copies it to `scratch` only when it holds
    // escapes.
    std::string_view scanString(std::string& scratch);
    void scanUtf8Sequence();
    unsigned readHexQuad();
    JsonNumber scanNumber(bool convert);
    void skipContainer(char close);

    const char* begin_;
    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::string keyScratch_;
    std::string valueScratch_;
};

} // namespace jsoncodec
