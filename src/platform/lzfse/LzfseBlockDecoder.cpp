/*
 * Decodes one compressed block into the output in three stages: the header's frequencies become
 * tables, the literal payload is expanded into a buffer, and the triplets then interleave runs
 * from that buffer with copies of earlier output. The stages must run in this order, since each
 * reads what the one before left in the members. Both payloads are read backwards from their last
 * bit, starting from the states in the header. A payload whose bits are not used up exactly makes
 * the block corrupt.
 */
#include "LzfseBlockDecoder.h"

#include "BitStream.h"

namespace lzfse {

namespace {

// Decodes one L, M or D value and moves that stream's state. The mask keeps the state inside
// the table even if a table were ever malformed.
inline std::uint32_t decodeValue(BackwardBitReader& reader, std::uint32_t& state,
    const ValueDecodeEntry* table, std::uint32_t stateMask)
{
    const ValueDecodeEntry entry = table[state];
    const std::uint64_t bits = reader.pull(entry.totalBits);
    // With 9 total bits, 4 of them extra, the value 355 moves the state to base + 22 and yields
    // valueBase + 3.
    state = (entry.base + static_cast<std::uint32_t>(bits >> entry.extraBits)) & stateMask;
    return entry.valueBase + static_cast<std::uint32_t>(bits & ((1u << entry.extraBits) - 1));
}

// The L/M/D bit stream starts after 8 padding bytes.
constexpr std::ptrdiff_t kLmdFirstBit = 64;

} // namespace

DecodeStatus LzfseBlockDecoder::decode(const LzfseBlockHeader& header, const std::uint8_t* block,
    std::size_t available, DecodeOutput& out, std::size_t& consumed)
{
    // Summed in 64 bits so that large sizes in the header cannot wrap and slip under the limit.
    const std::uint64_t total
        = std::uint64_t { header.headerSize } + header.literalPayloadBytes + header.lmdPayloadBytes;
    if (total > available)
        return DecodeStatus::Truncated;
    if (!buildTables(header) || !decodeLiterals(header, block))
        return DecodeStatus::Corrupt;

    const std::size_t before = out.size;
    const DecodeStatus status
        = runTriplets(header, block + header.headerSize + header.literalPayloadBytes, out);
    if (status != DecodeStatus::Ok)
        return status;
    // The output has already grown by this point, so a mismatch is reported after the bytes are
    // written. consumed is set only on success.
    if (out.size - before != header.rawBytes)
        return DecodeStatus::Corrupt;
    consumed = static_cast<std::size_t>(total);
    return DecodeStatus::Ok;
}

bool LzfseBlockDecoder::buildTables(const LzfseBlockHeader& header)
{
    // Each table's size is its state count, so frequencies with any other sum fail here, before a
    // state is looked up.
    return buildLiteralDecodeTable(header.literalFrequencies, literalTable_)
        && buildValueDecodeTable(header.lFrequencies, kLExtraBits, kLBase, lTable_)
        && buildValueDecodeTable(header.mFrequencies, kMExtraBits, kMBase, mTable_)
        && buildValueDecodeTable(header.dFrequencies, kDExtraBits, kDBase, dTable_);
}

bool LzfseBlockDecoder::decodeLiterals(const LzfseBlockHeader& header, const std::uint8_t* block)
{
    // The header (at least 32 bytes) lies before the payload, so the reader may load from the
    // block's start; reading below the payload's bit 0 is caught by the final position check.
    const std::uint8_t* payload = block + header.headerSize;
    BackwardBitReader reader;
    if (!reader.init(block, payload, payload + header.literalPayloadBytes, header.literalBits))
        return false;

    // Four states take turns: s0 yields literals 0, 4, 8 and so on. They pull bits in the order s0
    // to s3, the reverse of the order in which the writer appends them.
    std::uint32_t s0 = header.literalStates[0];
    std::uint32_t s1 = header.literalStates[1];
    std::uint32_t s2 = header.literalStates[2];
    std::uint32_t s3 = header.literalStates[3];
    const LiteralDecodeEntry* table = literalTable_.data();
    constexpr std::uint32_t mask = kLiteralStates - 1;
    std::uint8_t* out = literals_.data();
    // Each round stores four bytes, so a count that is not a multiple of 4 runs up to 3 bytes into
    // the buffer's spare room. literalCount itself must not exceed kMaxBlockLiterals.
    for (std::uint32_t i = 0; i < header.literalCount; i += 4) {
        // One refill serves the whole round: with 1,024 states a literal takes at most 10 bits, 40
        // for the four.
        if (!reader.refill())
            return false;
        const LiteralDecodeEntry e0 = table[s0];
        s0 = (e0.base + static_cast<std::uint32_t>(reader.pull(e0.bits))) & mask;
        const LiteralDecodeEntry e1 = table[s1];
        s1 = (e1.base + static_cast<std::uint32_t>(reader.pull(e1.bits))) & mask;
        const LiteralDecodeEntry e2 = table[s2];
        s2 = (e2.base + static_cast<std::uint32_t>(reader.pull(e2.bits))) & mask;
        const LiteralDecodeEntry e3 = table[s3];
        s3 = (e3.base + static_cast<std::uint32_t>(reader.pull(e3.bits))) & mask;
        out[i] = e0.symbol;
        out[i + 1] = e1.symbol;
        out[i + 2] = e2.symbol;
        out[i + 3] = e3.symbol;
    }
    // A sound stream is used up exactly.
    return reader.position() == 0;
}

DecodeStatus LzfseBlockDecoder::runTriplets(
    const LzfseBlockHeader& header, const std::uint8_t* payload, DecodeOutput& out) const
{
    BackwardBitReader reader;
    if (!reader.init(payload, payload, payload + header.lmdPayloadBytes, header.lmdBits)
        || reader.position() < kLmdFirstBit)
        return DecodeStatus::Corrupt;

    std::uint32_t lState = header.lState;
    std::uint32_t mState = header.mState;
    std::uint32_t dState = header.dState;
    const std::uint8_t* literal = literals_.data();
    const std::uint8_t* literalEnd = literal + header.literalCount;
    std::size_t distance = 0; // none yet: the first triplet must carry one
    for (std::uint32_t i = 0; i < header.matchCount; ++i) {
        if (!reader.refill())
            return DecodeStatus::Corrupt;
        // L, M, D is the reverse of the writing order. The three pulls share the refill above and
        // must not be reordered.
        const std::size_t l = decodeValue(reader, lState, lTable_.data(), kLStates - 1);
        const std::size_t m = decodeValue(reader, mState, mTable_.data(), kMStates - 1);
        const std::size_t d = decodeValue(reader, dState, dTable_.data(), kDStates - 1);
        if (reader.position() < kLmdFirstBit)
            return DecodeStatus::Corrupt;
        // Zero repeats the previous distance. It is remembered only within this call, so a block
        // cannot repeat a distance from the block before it.
        if (d != 0)
            distance = d;
        if (l > static_cast<std::size_t>(literalEnd - literal))
            return DecodeStatus::Corrupt;
        // A match may reach into the literals of its own triplet: with no output yet and l = 5,
        // distance 5 is valid and 6 is corrupt.
        if (distance == 0 || distance > out.size + l)
            return DecodeStatus::Corrupt;

        // The wide copies may write past the end of the run, so they need slack in the output;
        // near its end the clipped append takes over.
        if (out.room() >= l + m + kWideCopySlack) {
            std::uint8_t* dst = out.end();
            copyWide(dst, literal, l);
            copyMatchWide(dst + l, distance, m);
            out.size += l + m;
        } else if (!appendClipped(out, literal, l, distance, m)) {
            return DecodeStatus::OutputFull;
        }
        literal += l;
    }
    // The padding must remain unread; bits left above it mean that the counts and the payload
    // disagree.
    return reader.position() == kLmdFirstBit ? DecodeStatus::Ok : DecodeStatus::Corrupt;
}

} // namespace lzfse
