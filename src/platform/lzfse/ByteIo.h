/*
 * Moves 16-, 32- and 64-bit integers to and from byte buffers, lowest byte first whatever the
 * host's byte order, so that headers and bit streams read the same on every machine.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Unaligned little-endian loads and stores.
namespace lzfse {

inline std::uint16_t load16(const std::uint8_t* p)
{
    std::uint16_t v;
    // memcpy takes an address of any alignment, which a cast pointer would not. The bytes 34 12
    // (hex) load as 0x1234.
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap16(v);
    return v;
}

inline std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

inline std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

inline void store16(std::uint8_t* p, std::uint16_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap16(v);
    std::memcpy(p, &v, sizeof v);
}

inline void store32(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, sizeof v);
}

// Writes all 8 bytes whatever v holds, so BitWriter::flush needs room beyond the bytes it keeps.
inline void store64(std::uint8_t* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

} // namespace lzfse
