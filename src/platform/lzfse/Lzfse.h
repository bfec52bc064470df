#pragma once

#include <cstddef>
#include <cstdint>

// LZFSE compression of whole buffers, in the stream format of the reference encoder.
namespace lzfse {

// Compresses src into dst. Returns the number of bytes written, or 0 when the output does not
// fit into dstCapacity (or on any other failure).
std::size_t encodeBuffer(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize);

// Decompresses the stream in src into dst. Returns the number of bytes decoded, at most
// dstCapacity: a stream that produces more gives its first dstCapacity bytes. Returns 0 when the
// stream is truncated or corrupt (and for a stream that holds no data).
std::size_t decodeBuffer(
    std::uint8_t* dst, std::size_t dstCapacity, const std::uint8_t* src, std::size_t srcSize);

} // namespace lzfse
