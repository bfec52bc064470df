/*
 * Walks a compressed stream block by block, choosing a decoder from each block's magic and
 * appending all results to one output. Each block decoder reports how many input bytes it used,
 * which moves the position to the next magic. The walk ends at the end-of-stream magic or at the
 * first status other than Ok.
 */
#include "StreamDecoder.h"

#include "BlockHeaders.h"
#include "ByteIo.h"
#include "LzfseBlockDecoder.h"
#include "LzfseFormat.h"
#include "LzvnDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace lzfse {

namespace {

DecodeStatus decodeRawBlock(
    const std::uint8_t* block, std::size_t available, DecodeOutput& out, std::size_t& consumed)
{
    if (available < kRawHeaderSize)
        return DecodeStatus::Truncated;
    const std::size_t length = load32(block + 4);
    // Comparing with what remains, not adding to length, avoids overflow for huge lengths.
    if (available - kRawHeaderSize < length)
        return DecodeStatus::Truncated;
    // When the output is too small, the part that fits is still written before OutputFull is
    // returned.
    const std::size_t part = std::min(length, out.room());
    std::memcpy(out.end(), block + kRawHeaderSize, part);
    out.size += part;
    if (part < length)
        return DecodeStatus::OutputFull;
    consumed = kRawHeaderSize + length;
    return DecodeStatus::Ok;
}

DecodeStatus decodeLzvnBlock(
    const std::uint8_t* block, std::size_t available, DecodeOutput& out, std::size_t& consumed)
{
    if (available < kLzvnHeaderSize)
        return DecodeStatus::Truncated;
    const std::uint32_t rawBytes = load32(block + 4);
    const std::size_t payloadBytes = load32(block + 8);
    if (available - kLzvnHeaderSize < payloadBytes)
        return DecodeStatus::Truncated;
    if (rawBytes == 0)
        return DecodeStatus::Corrupt;
    // Set before decoding, but the caller uses it only when the status is Ok.
    consumed = kLzvnHeaderSize + payloadBytes;
    // The qualified name selects the payload decoder from LzvnDecoder.h, not this function of the
    // same name.
    return lzfse::decodeLzvnBlock(block + kLzvnHeaderSize, payloadBytes, rawBytes, out);
}

} // namespace

DecodeStatus decodeStream(const std::uint8_t* src, std::size_t srcSize, DecodeOutput& out)
{
    // Created at the first v1 or v2 block and reused for later ones, so streams without such
    // blocks never allocate it.
    std::unique_ptr<LzfseBlockDecoder> lzfseDecoder;
    std::size_t position = 0;
    for (;;) {
        const std::size_t available = srcSize - position;
        // Input that stops without an end-of-stream block, empty input included, is truncated.
        if (available < kMagicSize)
            return DecodeStatus::Truncated;
        const std::uint8_t* block = src + position;
        std::size_t consumed = 0;
        DecodeStatus status;
        switch (load32(block)) {
        case kEndOfStreamMagic:
            // Bytes after this magic are not looked at.
            return DecodeStatus::Ok;
        case kRawMagic:
            status = decodeRawBlock(block, available, out, consumed);
            break;
        case kLzvnMagic:
            status = decodeLzvnBlock(block, available, out, consumed);
            break;
        case kV1Magic:
        case kV2Magic: {
            LzfseBlockHeader header;
            status = load32(block) == kV1Magic ? parseV1Header(block, available, header)
                                               : parseV2Header(block, available, header);
            if (status != DecodeStatus::Ok)
                return status;
            if (!lzfseDecoder)
                lzfseDecoder = std::make_unique<LzfseBlockDecoder>();
            status = lzfseDecoder->decode(header, block, available, out, consumed);
            break;
        }
        default:
            return DecodeStatus::Corrupt;
        }
        if (status != DecodeStatus::Ok)
            return status;
        position += consumed;
    }
}

} // namespace lzfse
