#pragma once

#include <cstddef>
#include <cstdint>

namespace lzfse {

// Compresses src (at least 8 and below 2^31 bytes) into an LZVN instruction stream ending with
// the end-of-stream instruction, as the reference encoder does. Writes at most `capacity`
// bytes to out; returns the stream's size, or 0 when it does not fit.
std::size_t encodeLzvn(
    const std::uint8_t* src, std::size_t srcSize, std::uint8_t* out, std::size_t capacity);

} // namespace lzfse
