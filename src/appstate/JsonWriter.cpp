/*
 * Writes JSON text front to back into a list of memory pieces, which take() joins into one array.
 * When sink_ is set, filled pieces are handed to it instead and their memory is used again if
 * large enough. cursor_ and end_ belong to the last piece, whose size is brought up to date from
 * cursor_ just before it is closed, flushed or taken. needsComma_ carries the separator state from
 * call to call. Nesting is not tracked: the caller must pair begin and end calls and write a key
 * before each member's value.
 */
#include "appstate/JsonWriter.h"

#include "appstate/JsonConventions.h"
#include "appstate/JsonNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace jsoncodec {

namespace {

constexpr std::size_t firstPieceSize = 64 * 1024;

// The characters a string may hold as they are; everything else is escaped.
bool needsEscape(unsigned char c)
{
    // Bytes from 0x80 up need no escape, so UTF-8 sequences are copied unchanged.
    return c < 0x20 || c == '"' || c == '\\';
}

// The escape of a character that needsEscape(); `buffer` holds the \u form.
std::string_view escapeOf(unsigned char c, char (&buffer)[6])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    static constexpr char hex[] = "0123456789abcdef";
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = hex[c >> 4];
    buffer[5] = hex[c & 0xF];
    return std::string_view(buffer, sizeof buffer);
}

// Base64 of whole groups of three bytes; `out` takes four characters a group.
char* encodeBase64Groups(const unsigned char* in, std::size_t groups, char* out)
{
    static constexpr char alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < groups; ++i, in += 3) {
        // Three bytes make 24 bits, cut into four groups of six: "Man" gives 19, 22, 5 and 46,
        // which is "TWFu".
        const unsigned bits = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | in[2];
        *out++ = alphabet[bits >> 18];
        *out++ = alphabet[(bits >> 12) & 0x3F];
        *out++ = alphabet[(bits >> 6) & 0x3F];
        *out++ = alphabet[bits & 0x3F];
    }
    return out;
}

} // namespace

// Closes the current piece and makes room for at least `size` bytes. Capacity follows the amount
// written so far, between the two bounds, so long texts need few pieces while short ones stay
// small.
void JsonWriter::startPiece(std::size_t size)
{
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        last.size = std::size_t(cursor_ - last.data);
        written_ += last.size;
    }
    const std::size_t capacity
        = std::max(size, std::clamp(written_, firstPieceSize, LargeBlock::pageSize));
    // On success the old piece is empty again and end_ still holds, so nothing needs allocating.
    if (sink_ && sinkLastPiece(capacity))
        return;
    Piece piece;
    if (capacity >= LargeBlock::pageSize) {
        piece.large = LargeBlock::allocate(capacity);
        if (!piece.large)
            throw std::bad_alloc();
        piece.data = piece.large.data();
    } else {
        piece.small = std::make_unique_for_overwrite<char[]>(capacity);
        piece.data = piece.small.get();
    }
    piece.capacity = capacity;
    pieces_.push_back(std::move(piece));
    cursor_ = pieces_.back().data;
    end_ = cursor_ + capacity;
}

// Expects last.size to be current. Returns true when the emptied piece is large enough to write
// on; otherwise it is dropped and the caller must allocate another.
bool JsonWriter::sinkLastPiece(std::size_t capacityNeeded)
{
    if (pieces_.empty())
        return false;
    Piece& last = pieces_.back();
    if (last.size > 0)
        sink_(QByteArrayView(last.data, qsizetype(last.size)));
    last.size = 0;
    if (last.capacity < capacityNeeded) {
        pieces_.pop_back();
        return false;
    }
    cursor_ = last.data;
    return true;
}

void JsonWriter::flush()
{
    if (!sink_ || pieces_.empty())
        return;
    Piece& last = pieces_.back();
    last.size = std::size_t(cursor_ - last.data);
    written_ += last.size;
    // Asking for no capacity means the piece is kept whatever its size.
    sinkLastPiece(0);
}

// Returns the text held and resets the writer for a new one. With a sink, what was already handed
// over is not included.
QByteArray JsonWriter::take()
{
    if (!pieces_.empty())
        pieces_.back().size = std::size_t(cursor_ - pieces_.back().data);
    std::size_t total = 0;
    for (const Piece& piece : pieces_)
        total += piece.size;
    QByteArray out(qsizetype(total), Qt::Uninitialized);
    preferLargePages(out.data(), total);
    char* next = out.data();
    // Each piece is let go once copied, so that the text is not held twice over.
    for (Piece& piece : pieces_) {
        std::memcpy(next, piece.data, piece.size);
        next += piece.size;
        piece = Piece();
    }
    pieces_.clear();
    written_ = 0;
    cursor_ = end_ = nullptr;
    needsComma_ = false;
    return out;
}

void JsonWriter::beginObject()
{
    // The comma, if due, goes before the brace; clearing the flag afterwards keeps one from the
    // first member.
    separate();
    put('{');
    needsComma_ = false;
}

void JsonWriter::endObject()
{
    put('}');
    // The closed object now counts as a written value, so whatever follows it needs a comma.
    needsComma_ = true;
}

void JsonWriter::beginArray()
{
    separate();
    put('[');
    needsComma_ = false;
}

void JsonWriter::endArray()
{
    put(']');
    needsComma_ = true;
}

void JsonWriter::key(std::string_view name)
{
    separate();
    appendString(name);
    put(':');
    // The value belongs directly after the colon. Its own call sets the flag again for the next
    // key.
    needsComma_ = false;
}

void JsonWriter::value(double number)
{
    // JSON has no form for these. They are refused before separate(), so no stray comma is left in
    // the text.
    if (!std::isfinite(number))
        throwInvalidValue(
            std::isnan(number) ? "NaN cannot be written" : "infinity cannot be written");
    separate();
    // Room is taken for the longest text, but the cursor advances only past what was written.
    cursor_ = writeNumberText(reserve(maxNumberText), number);
    needsComma_ = true;
}

void JsonWriter::value(qint64 number)
{
    separate();
    // The longest value, -9223372036854775808, takes 20 characters.
    char* first = reserve(24);
    cursor_ = std::to_chars(first, first + 24, number).ptr;
    needsComma_ = true;
}

void JsonWriter::value(bool flag)
{
    separate();
    put(flag ? std::string_view("true") : std::string_view("false"));
    needsComma_ = true;
}

void JsonWriter::value(const QString& text)
{
    // Most text is plain ASCII that needs no escape: written straight from the characters, with
    // no UTF-8 copy made first.
    const QStringView characters(text);
    const bool plain = std::all_of(characters.begin(), characters.end(), [](QChar c) {
        return c.unicode() < 0x80 && !needsEscape(static_cast<unsigned char>(c.unicode()));
    });
    if (!plain) {
        // The overload called next does its own separate(), so none is done before it.
        const QByteArray utf8 = text.toUtf8();
        value(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        return;
    }
    separate();
    // One byte for each character and two for the quotes is exact here, since the test above
    // leaves only unescaped ASCII. Empty text also takes this path and gives "".
    char* out = reserve(std::size_t(characters.size()) + 2);
    *out++ = '"';
    for (const QChar c : characters)
        *out++ = char(c.unicode());
    *out++ = '"';
    cursor_ = out;
    needsComma_ = true;
}

void JsonWriter::value(std::string_view utf8)
{
    separate();
    appendString(utf8);
    needsComma_ = true;
}

void JsonWriter::base64(QByteArrayView bytes)
{
    // In runs that fit a piece, so that the text is made where it is kept.
    constexpr std::size_t runGroups = 16 * 1024;
    separate();
    put('"');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t groups = std::size_t(bytes.size()) / 3;
    while (groups > 0) {
        // A full run makes 64 KiB of text, the capacity of the smallest piece.
        const std::size_t run = std::min(groups, runGroups);
        cursor_ = encodeBase64Groups(in, run, reserve(run * 4));
        in += run * 3;
        groups -= run;
    }
    if (const std::size_t rest = std::size_t(bytes.size()) % 3; rest > 0) {
        // The missing bytes are zero for the encoder, and the characters they produce are then
        // replaced by padding: "M" gives "TQ==" and "Ma" gives "TWE=".
        const unsigned char last[3] = { in[0], rest == 2 ? in[1] : (unsigned char)0, 0 };
        char* out = reserve(4);
        encodeBase64Groups(last, 1, out);
        out[3] = '=';
        if (rest == 1)
            out[2] = '=';
        cursor_ = out + 4;
    }
    put('"');
    needsComma_ = true;
}

// The text goes in unchecked, so it must be exactly one complete JSON value.
void JsonWriter::raw(std::string_view json)
{
    separate();
    put(json);
    needsComma_ = true;
}

// Copies the stretches between escapes whole: a"b is put as a, then \", then b. Commas are left to
// key() and value(), which share this.
void JsonWriter::appendString(std::string_view utf8)
{
    put('"');
    std::size_t run = 0; // start of the characters not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!needsEscape(c))
            continue;
        put(utf8.substr(run, i - run));
        char buffer[6];
        put(escapeOf(c, buffer));
        run = i + 1;
    }
    put(utf8.substr(run));
    put('"');
}

} // namespace jsoncodec
