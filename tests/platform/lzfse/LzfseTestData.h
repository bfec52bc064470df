#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Inputs and helpers shared by the codec tests.
namespace lzfse::test {

using Bytes = std::vector<std::uint8_t>;

// The reference vectors: NAME.bin and what the reference encoder made of it, NAME.lzfse.
inline constexpr std::array<const char*, 6> kVectorNames
    = { "tiny", "json3k", "words4000", "json100k", "random64k", "zeros1m" };

// A file of tests/fixtures/lzfse.
Bytes readFixture(const std::string& fileName);

Bytes randomBytes(std::size_t size, std::uint32_t seed);
// Short phrases repeated with small changes: long matches at many distances.
Bytes repetitiveBytes(std::size_t size, std::uint32_t seed);
// Board-like JSON: annotations with ids, kinds, colours and point lists.
Bytes jsonLikeBytes(std::size_t size, std::uint32_t seed);

// encodeBuffer with ample room; the stream, trimmed to its size.
Bytes encode(const Bytes& input);
// decodeBuffer into `capacity` bytes; the output, trimmed to the returned size.
Bytes decode(const Bytes& stream, std::size_t capacity);

// A stream without its final end-of-stream block, for joining blocks.
Bytes withoutEnd(const Bytes& stream);
Bytes concat(std::initializer_list<Bytes> parts);

void putU32(Bytes& out, std::uint32_t value);

} // namespace lzfse::test
