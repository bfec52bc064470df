#include "platform/CompressionUtils.h"

#include "platform/lzfse/Lzfse.h"

#include <algorithm>
#include <cstdint>

namespace {

// Room for the encoder beyond the input: incompressible data is stored raw with its headers.
constexpr qsizetype encoderSlack = 65536;
// The first output buffer when decoding; it doubles while the stream fills it.
constexpr qint64 firstDecodeCapacity = 64 * 1024;
constexpr qint64 firstDecodeRatio = 16;

const std::uint8_t* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

} // namespace

std::optional<QByteArray> CompressionUtils::compress(const QByteArray& data)
{
    QByteArray output(data.size() + encoderSlack, Qt::Uninitialized);
    const std::size_t written = lzfse::encodeBuffer(reinterpret_cast<std::uint8_t*>(output.data()),
        std::size_t(output.size()), bytesOf(data), std::size_t(data.size()));
    if (written == 0)
        return std::nullopt;
    output.truncate(qsizetype(written));
    return output;
}

std::optional<QByteArray> CompressionUtils::decompress(const QByteArray& data, qint64 expectedSize)
{
    if (expectedSize <= 0 || expectedSize > maxDecompressedSize || data.isEmpty())
        return std::nullopt;
    // A stream cannot be trusted to produce what the document claims: start small and grow
    // only while the stream keeps filling the buffer.
    qint64 capacity = std::min(
        expectedSize, std::max(firstDecodeCapacity, qint64(data.size()) * firstDecodeRatio));
    for (;;) {
        QByteArray output(qsizetype(capacity), Qt::Uninitialized);
        const std::size_t decoded
            = lzfse::decodeBuffer(reinterpret_cast<std::uint8_t*>(output.data()),
                std::size_t(capacity), bytesOf(data), std::size_t(data.size()));
        if (decoded == 0)
            return std::nullopt;
        if (qint64(decoded) < capacity || capacity == expectedSize) {
            output.truncate(qsizetype(decoded));
            return output;
        }
        capacity = std::min(expectedSize, capacity * 2);
    }
}
