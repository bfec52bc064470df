/*
 * Turns a block's triplets and literals into a complete v2 block. It pads the literals, counts
 * symbols, normalises the counts into the header's frequencies and builds encoder tables from
 * them, then writes the two payloads behind the header. Symbols are coded last to first, because
 * the decoder reads the bits backwards: the encoder's final states are the decoder's first ones
 * and go into the header. Repeated distances must be coded before the block is written, since the
 * counts depend on them.
 */
#include "LzfseBlockWriter.h"

#include "BitStream.h"
#include "FseTables.h"

#include <array>

namespace lzfse {

namespace {

// Base-2 logarithms of the state counts. encodeSymbol shifts by these while the tables are built
// from the counts, so the two must agree.
constexpr int kLiteralStateLog = 10;
constexpr int kLStateLog = 6;
constexpr int kMStateLog = 6;
constexpr int kDStateLog = 8;
static_assert(1 << kLiteralStateLog == kLiteralStates && 1 << kLStateLog == kLStates
    && 1 << kMStateLog == kMStates && 1 << kDStateLog == kDStates);

struct SymbolCounts {
    std::array<std::uint32_t, kLSymbols> l {};
    std::array<std::uint32_t, kMSymbols> m {};
    std::array<std::uint32_t, kDSymbols> d {};
    std::array<std::uint32_t, kLiteralSymbols> literal {};
};

// Left uninitialised: buildEncodeTable writes an entry for each symbol, an empty one where the
// frequency is 0.
struct EncodeTables {
    std::array<EncodeEntry, kLSymbols> l;
    std::array<EncodeEntry, kMSymbols> m;
    std::array<EncodeEntry, kDSymbols> d;
    std::array<EncodeEntry, kLiteralSymbols> literal;
};

SymbolCounts countSymbols(
    std::span<const Triplet> triplets, const std::uint8_t* literals, std::size_t literalCount)
{
    SymbolCounts counts;
    for (const Triplet& t : triplets) {
        ++counts.l[lSymbol(t.l)];
        ++counts.m[mSymbol(t.m)];
        ++counts.d[dSymbol(t.d)];
    }
    // A block without literals leaves these counts at zero; normalizeFrequencies then gives all
    // states to symbol 0, which keeps the sum the decoder checks.
    for (std::size_t i = 0; i < literalCount; ++i)
        ++counts.literal[literals[i]];
    return counts;
}

// Codes the literals last to first, four interleaved states; returns the payload's end.
std::uint8_t* writeLiterals(const std::uint8_t* literals, std::size_t literalCount,
    const EncodeTables& tables, std::uint8_t* out, LzfseBlockHeader& header)
{
    BitWriter writer(out);
    std::array<std::uint32_t, 4> states {};
    // The count must be a multiple of 4, or the unsigned index would step past zero. The last
    // literal of each group belongs to state 3, so the decoder, going forwards, meets state 0
    // first.
    for (std::size_t i = literalCount; i > 0; i -= 4) {
        encodeSymbol(states[3], tables.literal[literals[i - 1]], kLiteralStateLog, writer);
        encodeSymbol(states[2], tables.literal[literals[i - 2]], kLiteralStateLog, writer);
        encodeSymbol(states[1], tables.literal[literals[i - 3]], kLiteralStateLog, writer);
        encodeSymbol(states[0], tables.literal[literals[i - 4]], kLiteralStateLog, writer);
        writer.flush();
    }
    header.literalBits = writer.finish();
    // The decoder starts from these states and works back towards the zeros the encoder began
    // with.
    for (int i = 0; i < 4; ++i)
        header.literalStates[i] = static_cast<std::uint16_t>(states[i]);
    return writer.position();
}

// Writes the 8 padding bytes, then the triplets last to first; returns the payload's end.
std::uint8_t* writeTriplets(std::span<const Triplet> triplets, const EncodeTables& tables,
    std::uint8_t* out, LzfseBlockHeader& header)
{
    // The decoder counts bit positions from the start of this padding, so its triplet bits end at
    // position 64.
    for (int i = 0; i < 8; ++i)
        out[i] = 0;
    BitWriter writer(out + 8);
    std::uint32_t lState = 0;
    std::uint32_t mState = 0;
    std::uint32_t dState = 0;
    for (std::size_t i = triplets.size(); i > 0; --i) {
        const Triplet& t = triplets[i - 1];
        const int d = dSymbol(t.d);
        // Extra bits go in before the state bits. Read backwards, the state bits then come out on
        // top of the extra bits, which lets the decoder pull both as one number. The order D, M, L
        // likewise comes back as L, M, D.
        writer.append(t.d - kDBase[d], kDExtraBits[d]);
        encodeSymbol(dState, tables.d[d], kDStateLog, writer);
        const int m = mSymbol(t.m);
        writer.append(t.m - kMBase[m], kMExtraBits[m]);
        encodeSymbol(mState, tables.m[m], kMStateLog, writer);
        const int l = lSymbol(t.l);
        writer.append(t.l - kLBase[l], kLExtraBits[l]);
        encodeSymbol(lState, tables.l[l], kLStateLog, writer);
        writer.flush();
    }
    header.lmdBits = writer.finish();
    header.lState = static_cast<std::uint16_t>(lState);
    header.mState = static_cast<std::uint16_t>(mState);
    header.dState = static_cast<std::uint16_t>(dState);
    return writer.position();
}

} // namespace

void codeRepeatedDistances(std::span<Triplet> triplets)
{
    // Distances 7, 7, 9, 9, 7 become 7, 0, 9, 0, 7. Starting from 0 leaves a nonzero first
    // distance as it is, which the decoder needs because it begins each block with no distance.
    std::uint32_t previous = 0;
    for (Triplet& t : triplets) {
        if (t.d == previous)
            t.d = 0;
        else
            previous = t.d;
    }
}

std::size_t writeV2Block(std::span<const Triplet> triplets, std::uint8_t* literals,
    std::size_t literalCount, std::uint8_t* out)
{
    LzfseBlockHeader header;
    std::uint64_t rawBytes = 0;
    for (const Triplet& t : triplets)
        rawBytes += std::uint64_t { t.l } + t.m;
    // Taken from the triplets, so the literal padding added below is not included; the decoder
    // compares its output with this number.
    header.rawBytes = static_cast<std::uint32_t>(rawBytes);
    // Fills the last group of four: 6 literals become 8. This writes into the caller's buffer.
    while (literalCount % 4 != 0)
        literals[literalCount++] = 0;
    header.literalCount = static_cast<std::uint32_t>(literalCount);
    header.matchCount = static_cast<std::uint32_t>(triplets.size());

    // Must follow the padding, so that the zero bytes are counted and byte 0 has states to be
    // coded with.
    const SymbolCounts counts = countSymbols(triplets, literals, literalCount);
    normalizeFrequencies(counts.l, header.lFrequencies, kLStates);
    normalizeFrequencies(counts.m, header.mFrequencies, kMStates);
    normalizeFrequencies(counts.d, header.dFrequencies, kDStates);
    normalizeFrequencies(counts.literal, header.literalFrequencies, kLiteralStates);
    EncodeTables tables;
    buildEncodeTable(header.lFrequencies, kLStates, tables.l);
    buildEncodeTable(header.mFrequencies, kMStates, tables.m);
    buildEncodeTable(header.dFrequencies, kDStates, tables.d);
    buildEncodeTable(header.literalFrequencies, kLiteralStates, tables.literal);

    // The header's size depends only on the frequencies: write it once to learn where the
    // payloads start, and again with their sizes and the final states.
    const std::size_t headerSize = writeV2Header(header, out);
    std::uint8_t* literalPayload = out + headerSize;
    std::uint8_t* lmdPayload
        = writeLiterals(literals, literalCount, tables, literalPayload, header);
    std::uint8_t* end = writeTriplets(triplets, tables, lmdPayload, header);
    // The triplet payload begins right where the literals end, and its size includes the 8 padding
    // bytes.
    header.literalPayloadBytes = static_cast<std::uint32_t>(lmdPayload - literalPayload);
    header.lmdPayloadBytes = static_cast<std::uint32_t>(end - lmdPayload);
    writeV2Header(header, out);
    return static_cast<std::size_t>(end - out);
}

} // namespace lzfse
