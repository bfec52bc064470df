#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The caller's output buffer during decoding, and the copies that fill it. Everything written
// so far stays in place: matches may reach back into earlier blocks.
namespace lzfse {

struct DecodeOutput {
    std::uint8_t* data;
    std::size_t size;
    std::size_t capacity;

    std::size_t room() const { return capacity - size; }
    std::uint8_t* end() const { return data + size; }
};

// Spare bytes a wide copy may touch past its end: it writes whole 16-byte (or 8-byte) steps.
inline constexpr std::size_t kWideCopySlack = 16;

// Copies n bytes between separate buffers in 16-byte steps; reads and writes up to 16 bytes
// past the end (16 even when n is 0: most runs are short, and one step then needs no test).
inline void copyWide(std::uint8_t* dst, const std::uint8_t* src, std::size_t n)
{
    std::memcpy(dst, src, 16);
    for (std::size_t i = 16; i < n; i += 16)
        std::memcpy(dst + i, src + i, 16);
}

// Repeats the bytes from `distance` back for n bytes, as if copied one at a time, in 8- or
// 16-byte steps; writes up to 16 bytes past the end. The distance must be at least 1 unless
// n is 0.
inline void copyMatchWide(std::uint8_t* dst, std::size_t distance, std::size_t n)
{
    if (distance >= 16) {
        std::memcpy(dst, dst - distance, 16);
        for (std::size_t i = 16; i < n; i += 16)
            std::memcpy(dst + i, dst + i - distance, 16);
        return;
    }
    if (n == 0)
        return;
    if (distance >= 8) {
        for (std::size_t i = 0; i < n; i += 8)
            std::memcpy(dst + i, dst + i - distance, 8);
        return;
    }
    // A short period: copy from a multiple of it that is at least 8 bytes back, once the bytes
    // that far back belong to the repeated pattern.
    const std::size_t step = distance * ((8 + distance - 1) / distance);
    const std::size_t head = std::min(n, step - distance);
    const std::uint8_t* src = dst - distance;
    for (std::size_t i = 0; i < head; ++i)
        dst[i] = src[i];
    for (std::size_t i = head; i < n; i += 8)
        std::memcpy(dst + i, dst + i - step, 8);
}

// The exact forms, for the end of the output buffer.
inline void copyMatchExact(std::uint8_t* dst, std::size_t distance, std::size_t n)
{
    const std::uint8_t* src = dst - distance;
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = src[i];
}

// Appends literal bytes then a match, writing only what fits. Returns false when the output
// filled up before all was written.
inline bool appendClipped(DecodeOutput& out, const std::uint8_t* literals, std::size_t literalCount,
    std::size_t distance, std::size_t matchLength)
{
    const std::size_t literalPart = std::min(literalCount, out.room());
    std::memcpy(out.end(), literals, literalPart);
    out.size += literalPart;
    if (literalPart < literalCount)
        return false;
    const std::size_t matchPart = std::min(matchLength, out.room());
    copyMatchExact(out.end(), distance, matchPart);
    out.size += matchPart;
    return matchPart == matchLength;
}

} // namespace lzfse
