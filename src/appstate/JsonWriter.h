#pragma once

// Writes compact JSON text straight from the values, with no document in between. The bytes are
// those the stored files have always had: members in the order the caller gives (callers give
// them sorted by their UTF-8 bytes), numbers in the shortest form that reads back to the same
// double with ".0" on whole numbers, strings with only '"', '\' and control characters escaped.
//
//   JsonWriter out;
//   out.beginObject();
//   out.key("zoomScale");
//   out.value(1.0);
//   out.endObject(); // out.take() == R"({"zoomScale":1.0})"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsoncodec {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The member name of the value written next.
    void key(std::string_view name);

    void value(double number); // throws JsonCodecError for NaN and infinity
    void value(qint64 number);
    void value(bool flag);
    void value(const QString& text);
    void value(std::string_view utf8);
    // A value already in JSON form.
    void raw(std::string_view json);

    // Everything written, in one block; the writer is empty afterwards.
    QByteArray take();

private:
    void separate()
    {
        if (needsComma_)
            put(',');
    }
    void appendString(std::string_view utf8);
    // Room for `size` more characters at cursor_.
    char* reserve(std::size_t size)
    {
        if (std::size_t(end_ - cursor_) < size)
            startPiece(size);
        return cursor_;
    }
    void put(char c) { *reserve(1) = c, ++cursor_; }
    void put(std::string_view text)
    {
        std::memcpy(reserve(text.size()), text.data(), text.size());
        cursor_ += text.size();
    }
    void startPiece(std::size_t size);

    // Written in pieces and joined once at the end: a growing block would be copied again and
    // again, into fresh memory that is slow to get each time.
    struct Piece {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    std::vector<Piece> pieces_; // full, in order; the last is being written
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    bool needsComma_ = false;
};

} // namespace jsoncodec
