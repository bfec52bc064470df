#pragma once

#include "BlockHeaders.h"
#include "LzfseFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace lzfse {

// One instruction of a v2 block: copy l literals, then m bytes from d bytes back.
struct Triplet {
    std::uint32_t l;
    std::uint32_t m;
    std::uint32_t d;
};

// Largest v2 block: header, literals at 10 bits, 8 padding bytes and triplets at 54 bits.
inline constexpr std::size_t kMaxV2BlockSize
    = kMaxV2HeaderSize + (kMaxBlockLiterals * 10 + 7) / 8 + 8 + (kMaxBlockMatches * 54 + 7) / 8;

// Codes a distance equal to the one before it in the block as 0 (repeat). The first triplet
// keeps its distance.
void codeRepeatedDistances(std::span<Triplet> triplets);

// Writes one v2 block: header, literal payload, L/M/D payload. The triplets' distances are
// already coded; they must respect the block limits (at most 10,000 triplets and 40,000
// literals, L <= 315, M <= 2359, coded D <= 262,139). literals holds the block's literal bytes
// and has room for 3 more, which are set to the zero padding. out needs kMaxV2BlockSize + 8
// bytes. Returns the block's size.
std::size_t writeV2Block(std::span<const Triplet> triplets, std::uint8_t* literals,
    std::size_t literalCount, std::uint8_t* out);

} // namespace lzfse
