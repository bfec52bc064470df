#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// Constants of the stream format shared by the encoders and decoders.
namespace lzfse {

// Block magics, read as little-endian 32-bit words.
inline constexpr std::uint32_t kEndOfStreamMagic = 0x24787662; // "bvx$"
inline constexpr std::uint32_t kRawMagic = 0x2D787662; // "bvx-"
inline constexpr std::uint32_t kV1Magic = 0x31787662; // "bvx1"
inline constexpr std::uint32_t kV2Magic = 0x32787662; // "bvx2"
inline constexpr std::uint32_t kLzvnMagic = 0x6E787662; // "bvxn"

inline constexpr std::size_t kMagicSize = 4;
inline constexpr std::size_t kRawHeaderSize = 8;
inline constexpr std::size_t kLzvnHeaderSize = 12;
inline constexpr std::size_t kV1HeaderSize = 772;
inline constexpr std::size_t kV2FixedHeaderSize = 32;

// Entropy-coder tables: symbols per alphabet and states (a power of two) per table.
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;
inline constexpr int kLiteralStates = 1024;
inline constexpr int kLStates = 64;
inline constexpr int kMStates = 64;
inline constexpr int kDStates = 256;
inline constexpr int kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

// Limits of one compressed block.
inline constexpr std::uint32_t kMaxBlockLiterals = 40000;
inline constexpr std::uint32_t kMaxBlockMatches = 10000;
inline constexpr std::uint32_t kMaxL = 315;
inline constexpr std::uint32_t kMaxM = 2359;
inline constexpr std::uint32_t kMaxD = 262139;

// The literal, match-length and distance values are coded as a symbol plus raw extra bits.
inline constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits
    = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 8 };
inline constexpr std::array<std::uint32_t, kLSymbols> kLBase
    = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 28, 60 };
inline constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits
    = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 8, 11 };
inline constexpr std::array<std::uint32_t, kMSymbols> kMBase
    = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 56, 312 };

// Distance symbol s = 4e + r has e extra bits and base (4 + r) * 2^e - 4.
inline constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = [] {
    std::array<std::uint8_t, kDSymbols> bits {};
    for (int s = 0; s < kDSymbols; ++s)
        bits[s] = static_cast<std::uint8_t>(s / 4);
    return bits;
}();
inline constexpr std::array<std::uint32_t, kDSymbols> kDBase = [] {
    std::array<std::uint32_t, kDSymbols> base {};
    for (int s = 0; s < kDSymbols; ++s)
        base[s] = ((4u + static_cast<std::uint32_t>(s % 4)) << (s / 4)) - 4u;
    return base;
}();

// The largest symbol whose base does not exceed the value.
inline int lSymbol(std::uint32_t l)
{
    if (l < 16)
        return static_cast<int>(l);
    if (l < 20)
        return 16;
    if (l < 28)
        return 17;
    return l < 60 ? 18 : 19;
}

inline int mSymbol(std::uint32_t m)
{
    if (m < 16)
        return static_cast<int>(m);
    if (m < 24)
        return 16;
    if (m < 56)
        return 17;
    return m < 312 ? 18 : 19;
}

inline int dSymbol(std::uint32_t d)
{
    const std::uint32_t shifted = d + 4;
    const int e = std::bit_width(shifted) - 3;
    return 4 * e + static_cast<int>((shifted >> e) - 4);
}

} // namespace lzfse
