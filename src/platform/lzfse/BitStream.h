#pragma once

#include "ByteIo.h"

#include <cstddef>
#include <cstdint>

// Bit streams of the entropy-coded payloads. The writer appends fields from the least
// significant bit of the first byte upward; the reader takes them back from the end of the
// payload, last field first.
namespace lzfse {

class BitWriter {
public:
    // out must have 8 writable bytes beyond the last byte the stream will fill.
    explicit BitWriter(std::uint8_t* out)
        : out_(out)
    {
    }

    // value must have no bits set at or above bitCount; at most 56 bits may be pending.
    void append(std::uint64_t value, int bitCount)
    {
        accum_ |= value << count_;
        count_ += bitCount;
    }

    // Stores the whole bytes gathered so far, keeping the 0..7 bits of a partial byte.
    void flush()
    {
        store64(out_, accum_);
        const int bytes = count_ >> 3;
        out_ += bytes;
        accum_ = bytes == 8 ? 0 : accum_ >> (8 * bytes);
        count_ &= 7;
    }

    // Pads the last byte with zero bits. Returns minus the number of padding bits.
    int finish()
    {
        flush();
        if (count_ == 0)
            return 0;
        *out_++ = static_cast<std::uint8_t>(accum_);
        const int padding = 8 - count_;
        accum_ = 0;
        count_ = 0;
        return -padding;
    }

    std::uint8_t* position() const { return out_; }

private:
    std::uint8_t* out_;
    std::uint64_t accum_ = 0;
    int count_ = 0;
};

// Reads a payload backwards from its end. Positions count bits from bit 0 of the payload's
// first byte; the reader never loads a byte below `lowest`, which may lie before the payload
// when the bytes in between are part of the same input.
class BackwardBitReader {
public:
    // bits (-8..0) is minus the number of zero padding bits in the last byte. Needs
    // end - lowest >= 8. Fails when the padding bits are not zero or the stream would start
    // below bit 0.
    bool init(
        const std::uint8_t* lowest, const std::uint8_t* payload, const std::uint8_t* end, int bits)
    {
        lowest_ = lowest;
        payload_ = payload;
        if (bits < -8 || bits > 0 || end - lowest < 8)
            return false;
        if ((end - payload) * 8 + bits < 0)
            return false;
        if (bits < 0 && (end[-1] >> (8 + bits)) != 0)
            return false;
        ptr_ = end - 8;
        accum_ = load64(ptr_);
        count_ = 64 + bits;
        if (count_ == 64) {
            // Keep at most 63 pending bits, so that every shift below stays defined.
            accum_ >>= 8;
            ++ptr_;
            count_ = 56;
        }
        return true;
    }

    // Tops the window up to 56..63 bits. Fails when that would load below `lowest`.
    bool refill()
    {
        const int bytes = (63 - count_) >> 3;
        if (bytes == 0)
            return true;
        if (bytes > ptr_ - lowest_)
            return false;
        ptr_ -= bytes;
        count_ += 8 * bytes;
        accum_ = load64(ptr_);
        return true;
    }

    // Takes the next bitCount (0..56) bits; the window must hold them (refill first).
    std::uint64_t pull(int bitCount)
    {
        count_ -= bitCount;
        return (accum_ >> count_) & ((std::uint64_t { 1 } << bitCount) - 1);
    }

    // Bits not yet read, counted from bit 0 of the payload (negative once a corrupt stream has
    // read into the bytes before it).
    std::ptrdiff_t position() const { return (ptr_ - payload_) * 8 + count_; }

private:
    const std::uint8_t* lowest_ = nullptr;
    const std::uint8_t* payload_ = nullptr;
    const std::uint8_t* ptr_ = nullptr;
    std::uint64_t accum_ = 0;
    int count_ = 0;
};

} // namespace lzfse
