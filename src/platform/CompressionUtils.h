#pragma once

#include <QByteArray>

#include <optional>

// LZFSE compression of whole buffers, as lumidoc documents carry their payload.
class CompressionUtils {
public:
    CompressionUtils() = delete;

    // Sizes a document may claim for its payload: larger (or negative) ones are refused before
    // any memory is set aside.
    static constexpr qint64 maxDecompressedSize = qint64(1) << 30;

    // The LZFSE stream of the bytes; nothing when the encoder writes nothing.
    static std::optional<QByteArray> compress(const QByteArray& data);
    // What the stream decodes to, at most expectedSize bytes (a longer stream gives its first
    // expectedSize bytes). Nothing when nothing decodes, or expectedSize is not within
    // 1 … maxDecompressedSize. Memory grows with what the stream really produces, never to the
    // claimed size alone.
    static std::optional<QByteArray> decompress(const QByteArray& data, qint64 expectedSize);
};
