#pragma once

#include <cstddef>
#include <cstdint>

namespace lzfse {

// Compresses src into v2 blocks followed by the end-of-stream block, finding matches as the
// reference encoder does. A block that would not be smaller than its bytes is written as a raw
// block instead. Writes at most dstCapacity bytes; returns the stream's size, or 0 when it does
// not fit.
std::size_t encodeLzfse(
    const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity);

namespace detail {
// The same with the input cut into independent pieces of at most segmentSize bytes (below
// 2^30), each with its own match history; encodeLzfse uses 2^30.
std::size_t encodeLzfseSegmented(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst,
    std::size_t dstCapacity, std::size_t segmentSize);
} // namespace detail

} // namespace lzfse
