#include "Lzfse.h"

#include "ByteIo.h"
#include "ByteSink.h"
#include "DecodeOutput.h"
#include "LzfseEncoder.h"
#include "LzfseFormat.h"
#include "LzvnEncoder.h"
#include "StreamDecoder.h"

#include <algorithm>
#include <array>
#include <new>

namespace lzfse {

namespace {

// Below this size the reference writes LZVN blocks, from it LZFSE v2 blocks.
constexpr std::size_t kLzvnThreshold = 4096;
// Smallest input worth compressing at all.
constexpr std::size_t kMinCompressible = 8;
// Largest raw block written (the length field has 32 bits).
constexpr std::size_t kMaxRawBlock = std::size_t { 1 } << 31;

std::size_t rawStreamSize(std::size_t srcSize)
{
    const std::size_t blocks
        = std::max<std::size_t>(1, (srcSize + kMaxRawBlock - 1) / kMaxRawBlock);
    return srcSize + blocks * kRawHeaderSize + kMagicSize;
}

std::size_t encodeRaw(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize)
{
    ByteSink sink(dst, dstCapacity);
    std::size_t done = 0;
    std::array<std::uint8_t, kRawHeaderSize> header;
    do {
        const std::size_t piece = std::min(kMaxRawBlock, srcSize - done);
        store32(header.data(), kRawMagic);
        store32(header.data() + 4, static_cast<std::uint32_t>(piece));
        sink.write(header.data(), header.size());
        sink.write(src + done, piece);
        done += piece;
    } while (done < srcSize);
    store32(header.data(), kEndOfStreamMagic);
    sink.write(header.data(), kMagicSize);
    return sink.overflow() ? 0 : sink.size();
}

// An LZVN block when it is smaller than the raw stream, else 0.
std::size_t encodeSmall(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize)
{
    constexpr std::size_t overhead = kLzvnHeaderSize + kMagicSize;
    const std::size_t rawSize = rawStreamSize(srcSize);
    const std::size_t limit = std::min(dstCapacity, rawSize - 1);
    if (limit <= overhead)
        return 0;
    // The payload goes straight to its place after the header; the caller writes raw blocks
    // over whatever it left when it did not fit.
    std::uint8_t* payload = dst + kLzvnHeaderSize;
    const std::size_t payloadSize = encodeLzvn(src, srcSize, payload, limit - overhead);
    if (payloadSize == 0)
        return 0;
    store32(dst, kLzvnMagic);
    store32(dst + 4, static_cast<std::uint32_t>(srcSize));
    store32(dst + 8, static_cast<std::uint32_t>(payloadSize));
    store32(payload + payloadSize, kEndOfStreamMagic);
    return kLzvnHeaderSize + payloadSize + kMagicSize;
}

} // namespace

std::size_t encodeBuffer(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize)
{
    if (dst == nullptr || (src == nullptr && srcSize > 0))
        return 0;
    std::size_t written = 0;
    try {
        if (srcSize >= kLzvnThreshold)
            written = encodeLzfse(src, srcSize, dst, dstCapacity);
        else if (srcSize >= kMinCompressible)
            written = encodeSmall(dst, dstCapacity, src, srcSize);
    } catch (const std::bad_alloc&) {
        written = 0;
    }
    // Raw blocks where compression does not pay (or did not fit).
    if (written == 0 || written >= rawStreamSize(srcSize))
        written = encodeRaw(dst, dstCapacity, src, srcSize);
    return written;
}

std::size_t decodeBuffer(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize)
{
    if (src == nullptr || (dst == nullptr && dstCapacity > 0))
        return 0;
    std::uint8_t none = 0;
    DecodeOutput out { dst != nullptr ? dst : &none, 0, dstCapacity };
    DecodeStatus status;
    try {
        status = decodeStream(src, srcSize, out);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    switch (status) {
    case DecodeStatus::Ok:
        return out.size;
    case DecodeStatus::OutputFull:
        return dstCapacity;
    default:
        return 0;
    }
}

} // namespace lzfse
