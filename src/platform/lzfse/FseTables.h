#pragma once

#include "BitStream.h"

#include <cstdint>
#include <span>

// Finite-state entropy tables: normalised frequencies, decoder tables and encoder tables.
namespace lzfse {

// Literal decoder entry: read `bits` bits b, emit `symbol`, and go to state base + b.
struct LiteralDecodeEntry {
    std::uint8_t bits;
    std::uint8_t symbol;
    std::uint16_t base;
};

// L/M/D decoder entry: read totalBits bits X at once; the top (totalBits - extraBits) bits move
// the state to base + (X >> extraBits), the low extraBits bits add to valueBase.
struct ValueDecodeEntry {
    std::uint8_t totalBits;
    std::uint8_t extraBits;
    std::uint16_t base;
    std::uint32_t valueBase;
};

// Encoder entry of one symbol. From state x (below the table size N = 2^n) the encoder writes
// the low (x + bitsBias) >> n bits of x, and moves to base + ((N + x) >> those bits): that is k
// or k - 1 bits, for the k with N <= f * 2^k < 2N.
struct EncodeEntry {
    std::uint32_t bitsBias;
    std::int32_t base;
};

// Scales occurrence counts to frequencies that sum to exactly stateCount (a power of two),
// giving every symbol that occurs at least 1. Rounds as the reference encoder does, so that
// equal input gives equal output.
void normalizeFrequencies(
    std::span<const std::uint32_t> counts, std::span<std::uint16_t> frequencies, int stateCount);

// Builds the decoder table. Fails unless the frequencies sum to exactly table.size().
bool buildLiteralDecodeTable(
    std::span<const std::uint16_t> frequencies, std::span<LiteralDecodeEntry> table);
bool buildValueDecodeTable(std::span<const std::uint16_t> frequencies,
    std::span<const std::uint8_t> extraBits, std::span<const std::uint32_t> valueBases,
    std::span<ValueDecodeEntry> table);

// Builds the encoder table of frequencies that sum to stateCount.
void buildEncodeTable(
    std::span<const std::uint16_t> frequencies, int stateCount, std::span<EncodeEntry> table);

// Encodes one symbol: writes the state bits and moves to the next encoder state. stateLog is
// log2 of the table size.
inline void encodeSymbol(
    std::uint32_t& state, const EncodeEntry& entry, int stateLog, BitWriter& writer)
{
    const std::uint32_t bits = (state + entry.bitsBias) >> stateLog;
    writer.append(state & ((1u << bits) - 1), static_cast<int>(bits));
    state = static_cast<std::uint32_t>(
        entry.base + static_cast<std::int32_t>(((1u << stateLog) + state) >> bits));
}

} // namespace lzfse
