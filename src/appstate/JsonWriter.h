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

#include "platform/LargePages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsoncodec {

class JsonWriter {
public:
    // Takes the text in pieces as it is written, each piece valid only during the call.
    using Sink = std::function<void(QByteArrayView)>;

    JsonWriter() = default;
    // Gives the text to `sink` as it is written instead of keeping it: memory stays small however
    // long the text. flush() hands over the rest; take() is then empty.
    explicit JsonWriter(Sink sink)
        : sink_(std::move(sink))
    {
    }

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
    // Bytes as a string of standard Base64 ("=" padded, no line breaks), encoded straight into
    // the output: a picture's text is never held apart from it.
    void base64(QByteArrayView bytes);
    // A value already in JSON form.
    void raw(std::string_view json);

    // The threads a long array of items may be written on, the calling one included (0: as
    // many as the machine has); 1, in order, unless set. The text is the same.
    void setThreads(int threads) { threads_ = threads; }
    int threads() const { return threads_; }

    // Everything written, in one block; the writer is empty afterwards.
    QByteArray take();
    // Gives what is still held to the sink.
    void flush();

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
    // Hands the last piece to the sink; true when it can be written again.
    bool sinkLastPiece(std::size_t capacityNeeded);

    // Written in pieces and joined once at the end: a growing block would be copied again and
    // again. Each piece is as large as all before it, up to a large page.
    struct Piece {
        char* data = nullptr; // in one of the two below
        std::size_t size = 0;
        std::size_t capacity = 0;
        std::unique_ptr<char[]> small;
        LargeBlock large;
    };
    std::vector<Piece> pieces_; // full, in order; the last is being written
    std::size_t written_ = 0; // before the last piece
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    Sink sink_;
    bool needsComma_ = false;
    int threads_ = 1;
};

} // namespace jsoncodec
