/*
 * Translates entropy-coded block headers between their byte layouts and one LzfseBlockHeader. Both
 * parsers check the available size before loading, fill the header field by field and finish with
 * the same range check, so its contents count only when Ok comes back. The packed form holds its
 * frequencies in a prefix code that frequencyCode produces and readFrequencies undoes, so the two
 * must change together.
 */
#include "BlockHeaders.h"

#include "BitStream.h"
#include "ByteIo.h"

#include <array>
#include <cstring>

namespace lzfse {

namespace {

// The 360 frequencies in stream order.
template <typename Header, typename Visit> void forEachFrequency(Header& header, Visit visit)
{
    // The stream carries no symbol numbers: an entry's position alone says which table and symbol
    // it belongs to, so parsing and writing must share this order.
    for (auto& f : header.lFrequencies)
        visit(f);
    for (auto& f : header.mFrequencies)
        visit(f);
    for (auto& f : header.dFrequencies)
        visit(f);
    for (auto& f : header.literalFrequencies)
        visit(f);
}

// Counts and states within the format's limits; the bit fields in -8..0.
bool fieldsInRange(const LzfseBlockHeader& header)
{
    if (header.literalCount > kMaxBlockLiterals || header.literalCount % 4 != 0)
        return false;
    if (header.matchCount > kMaxBlockMatches)
        return false;
    // BackwardBitReader::init accepts the same range. Only a v1 header can fall outside it, as it
    // stores full 32-bit values; the packed fields yield -7..0.
    if (header.literalBits < -8 || header.literalBits > 0 || header.lmdBits < -8
        || header.lmdBits > 0)
        return false;
    for (const std::uint16_t state : header.literalStates) {
        if (state >= kLiteralStates)
            return false;
    }
    return header.lState < kLStates && header.mState < kMStates && header.dState < kDStates;
}

std::uint32_t field(std::uint64_t word, int first, int width)
{
    return static_cast<std::uint32_t>((word >> first) & ((std::uint64_t { 1 } << width) - 1));
}

// The prefix code of one frequency value (0..1047): the code, least significant bit first,
// and its length.
struct FrequencyCode {
    std::uint32_t bits;
    int length;
};

FrequencyCode frequencyCode(std::uint32_t value)
{
    switch (value) {
    case 0:
        return { 0, 2 };
    case 1:
        return { 2, 2 };
    case 2:
        return { 1, 3 };
    case 3:
        return { 5, 3 };
    default:
        break;
    }
    if (value < 8)
        return { 3 + ((value - 4) << 3), 5 };
    if (value < 24)
        return { 7 + ((value - 8) << 4), 8 };
    // The low four bits mark the class and the rest is the offset in it: 30 gives 15 + (6 << 4) =
    // 111, which readFrequencies takes back as 24 + (111 >> 4) = 30.
    return { 15 + ((value - 24) << 4), 14 };
}

// Reads the frequency tables from [begin, end); they must use up all but < 8 bits of it.
bool readFrequencies(const std::uint8_t* begin, const std::uint8_t* end, LzfseBlockHeader& header)
{
    std::uint64_t accum = 0;
    int count = 0;
    const std::uint8_t* p = begin;
    bool ok = true;
    forEachFrequency(header, [&](std::uint16_t& frequency) {
        // A byte is added only at count 56 or less, so it fits the 64-bit window. Once the input
        // ends, the bits above count are zero.
        while (count <= 56 && p < end) {
            accum |= std::uint64_t { *p++ } << count;
            count += 8;
        }
        int length;
        std::uint64_t value;
        if ((accum & 1) == 0) {
            length = 2;
            value = (accum >> 1) & 1;
        } else if ((accum & 2) == 0) {
            length = 3;
            value = 2 + ((accum >> 2) & 1);
        } else if ((accum & 4) == 0) {
            length = 5;
            value = 4 + ((accum >> 3) & 3);
        } else if ((accum & 8) == 0) {
            length = 8;
            value = 8 + ((accum >> 4) & 15);
        } else {
            length = 14;
            value = 24 + ((accum >> 4) & 1023);
        }
        // The walk cannot stop early, so a code that runs past the input is recorded and its
        // length cut to what is left; count never goes negative.
        if (length > count) {
            ok = false;
            length = count;
        }
        frequency = static_cast<std::uint16_t>(value);
        accum >>= length;
        count -= length;
    });
    // A whole unread byte means the header size does not match the tables: 360 zeros take 720
    // bits, so 90 bytes pass, while 91 leave 8 bits and fail.
    return ok && count + (end - p) * 8 < 8;
}

} // namespace

DecodeStatus parseV1Header(
    const std::uint8_t* block, std::size_t available, LzfseBlockHeader& header)
{
    if (available < kV1HeaderSize)
        return DecodeStatus::Truncated;
    // The magic in bytes 0 to 3 is not compared here, so the caller has to choose the parser by
    // it.
    header.rawBytes = load32(block + 4);
    header.literalCount = load32(block + 12);
    header.matchCount = load32(block + 16);
    header.literalPayloadBytes = load32(block + 20);
    header.lmdPayloadBytes = load32(block + 24);
    header.literalBits = static_cast<std::int32_t>(load32(block + 28));
    for (int i = 0; i < 4; ++i)
        header.literalStates[i] = load16(block + 32 + 2 * i);
    header.lmdBits = static_cast<std::int32_t>(load32(block + 40));
    header.lState = load16(block + 44);
    header.mState = load16(block + 46);
    header.dState = load16(block + 48);
    // The tables take 360 * 2 = 720 bytes, up to offset 770, which the size check above has to
    // cover.
    const std::uint8_t* p = block + 50;
    forEachFrequency(header, [&](std::uint16_t& frequency) {
        frequency = load16(p);
        p += 2;
    });
    header.headerSize = kV1HeaderSize;
    return fieldsInRange(header) ? DecodeStatus::Ok : DecodeStatus::Corrupt;
}

DecodeStatus parseV2Header(
    const std::uint8_t* block, std::size_t available, LzfseBlockHeader& header)
{
    if (available < kV2FixedHeaderSize)
        return DecodeStatus::Truncated;
    const std::uint64_t p0 = load64(block + 8);
    const std::uint64_t p1 = load64(block + 16);
    const std::uint64_t p2 = load64(block + 24);
    // Bits the format leaves unused are written as zero.
    if ((p0 >> 63) != 0 || (p1 >> 63) != 0 || (p2 >> 62) != 0)
        return DecodeStatus::Corrupt;

    header.rawBytes = load32(block + 4);
    header.literalCount = field(p0, 0, 20);
    header.literalPayloadBytes = field(p0, 20, 20);
    header.matchCount = field(p0, 40, 20);
    // Stored with 7 added to fit three bits: 5 means -2, two padding bits, and 7 means none.
    header.literalBits = static_cast<std::int32_t>(field(p0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i)
        header.literalStates[i] = static_cast<std::uint16_t>(field(p1, 10 * i, 10));
    header.lmdPayloadBytes = field(p1, 40, 20);
    header.lmdBits = static_cast<std::int32_t>(field(p1, 60, 3)) - 7;
    header.headerSize = field(p2, 0, 32);
    header.lState = static_cast<std::uint16_t>(field(p2, 32, 10));
    header.mState = static_cast<std::uint16_t>(field(p2, 42, 10));
    header.dState = static_cast<std::uint16_t>(field(p2, 52, 10));

    // Must come before the tables are read: a smaller size would put their end before their
    // beginning.
    if (header.headerSize < kV2FixedHeaderSize)
        return DecodeStatus::Corrupt;
    if (header.headerSize > available)
        return DecodeStatus::Truncated;
    if (!readFrequencies(block + kV2FixedHeaderSize, block + header.headerSize, header))
        return DecodeStatus::Corrupt;
    return fieldsInRange(header) ? DecodeStatus::Ok : DecodeStatus::Corrupt;
}

// Fields are packed unmasked, so counts and payload sizes must be below 2^20, states below 1024
// and the two bit fields in -7..0, or they overwrite their neighbours. out needs room for the size
// returned, at most kMaxV2HeaderSize.
std::size_t writeV2Header(const LzfseBlockHeader& header, std::uint8_t* out)
{
    // Coded apart first: the writer stores whole words, which must not spill into the payload.
    std::array<std::uint8_t, kMaxV2HeaderSize + 8> tables;
    BitWriter writer(tables.data());
    int pending = 0;
    forEachFrequency(header, [&](const std::uint16_t& frequency) {
        const FrequencyCode code = frequencyCode(frequency);
        writer.append(code.bits, code.length);
        pending += code.length;
        // At most 42 bits wait after this step, so the next code, 14 bits at the longest, stays
        // within the 56 the writer allows. flush keeps the partial byte, hence the mask.
        if (pending > 42) {
            writer.flush();
            pending &= 7;
        }
    });
    writer.finish();
    const auto tableBytes = static_cast<std::size_t>(writer.position() - tables.data());
    const std::size_t headerSize = kV2FixedHeaderSize + tableBytes;
    std::memcpy(out + kV2FixedHeaderSize, tables.data(), tableBytes);

    const std::uint64_t p0 = header.literalCount
        | std::uint64_t { header.literalPayloadBytes } << 20
        | std::uint64_t { header.matchCount } << 40
        | static_cast<std::uint64_t>(header.literalBits + 7) << 60;
    const std::uint64_t p1 = header.literalStates[0]
        | std::uint64_t { header.literalStates[1] } << 10
        | std::uint64_t { header.literalStates[2] } << 20
        | std::uint64_t { header.literalStates[3] } << 30
        | std::uint64_t { header.lmdPayloadBytes } << 40
        | static_cast<std::uint64_t>(header.lmdBits + 7) << 60;
    // The low 32 bits carry the size just computed, from which parseV2Header finds the end of the
    // tables.
    const std::uint64_t p2 = headerSize | std::uint64_t { header.lState } << 32
        | std::uint64_t { header.mState } << 42 | std::uint64_t { header.dState } << 52;
    store32(out, kV2Magic);
    store32(out + 4, header.rawBytes);
    store64(out + 8, p0);
    store64(out + 16, p1);
    store64(out + 24, p2);
    return headerSize;
}

} // namespace lzfse
