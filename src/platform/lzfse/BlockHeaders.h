#pragma once

#include "DecodeStatus.h"
#include "LzfseFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Headers of the entropy-coded blocks: the fixed-layout v1 header and the packed v2 header with
// its variable-length frequency tables. Both read into one form.
namespace lzfse {

struct LzfseBlockHeader {
    std::uint32_t rawBytes = 0; // bytes the block produces
    std::uint32_t literalCount = 0; // decoded literal bytes, a multiple of 4
    std::uint32_t matchCount = 0; // L/M/D triplets
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    std::int32_t literalBits = 0; // minus the padding bits of the literal payload
    std::int32_t lmdBits = 0; // minus the padding bits of the L/M/D payload
    std::array<std::uint16_t, 4> literalStates {};
    std::uint16_t lState = 0;
    std::uint16_t mState = 0;
    std::uint16_t dState = 0;
    std::array<std::uint16_t, kLSymbols> lFrequencies {};
    std::array<std::uint16_t, kMSymbols> mFrequencies {};
    std::array<std::uint16_t, kDSymbols> dFrequencies {};
    std::array<std::uint16_t, kLiteralSymbols> literalFrequencies {};
    std::size_t headerSize = 0; // bytes from the magic to the literal payload
};

// Largest v2 header: the fixed part plus 360 frequencies of 14 bits each.
inline constexpr std::size_t kMaxV2HeaderSize = kV2FixedHeaderSize + (kFrequencyCount * 14 + 7) / 8;

// Parse a header starting at its magic, with `available` input bytes from there. They check
// the fields against the format's limits (counts, states, bit fields, table coding); the
// frequency sums and the payload sizes are checked by the block decoder.
DecodeStatus parseV1Header(
    const std::uint8_t* block, std::size_t available, LzfseBlockHeader& header);
DecodeStatus parseV2Header(
    const std::uint8_t* block, std::size_t available, LzfseBlockHeader& header);

// Writes a v2 header (magic included) and returns its size; header.headerSize is ignored.
std::size_t writeV2Header(const LzfseBlockHeader& header, std::uint8_t* out);

} // namespace lzfse
