// v1 and v2 block headers, checked against the reference vectors.
#include "LzfseTestData.h"

#include "platform/lzfse/BlockHeaders.h"
#include "platform/lzfse/ByteIo.h"

#include <gtest/gtest.h>

#include <random>

namespace lzfse::test {
namespace {

// Parses stored compressed streams and compares each header field with fixed numbers, then writes
// a header of edge values and parses it back. The last test rebuilds a v2 header in the v1 layout
// and sends the whole stream through the decoder, since the payloads are the same in both forms.
// The helpers return values, so they check with EXPECT and still return what they have when a
// parse fails; the tests themselves stop with ASSERT where later lines need the parsed header.
LzfseBlockHeader parsedFixture(const char* name)
{
    const Bytes stream = readFixture(name);
    LzfseBlockHeader header;
    EXPECT_EQ(parseV2Header(stream.data(), stream.size(), header), DecodeStatus::Ok);
    return header;
}

// The literal count is a multiple of four (4 * 2767 = 11068), matching the four literal states.
// The states index the coder tables, so they stay below the table sizes: 1022 of 1024 for
// literals, 63 of 64 for L.
TEST(BlockHeaderTest, ReadsTheReferenceJsonBlock)
{
    const LzfseBlockHeader h = parsedFixture("json100k.lzfse");
    EXPECT_EQ(h.headerSize, 169u);
    EXPECT_EQ(h.rawBytes, 87162u);
    EXPECT_EQ(h.literalCount, 11068u);
    EXPECT_EQ(h.literalPayloadBytes, 5896u);
    EXPECT_EQ(h.matchCount, 9552u);
    EXPECT_EQ(h.lmdPayloadBytes, 23660u);
    EXPECT_EQ(h.literalBits, -2);
    EXPECT_EQ(h.lmdBits, -1);
    EXPECT_EQ(h.literalStates, (std::array<std::uint16_t, 4> { 1022, 2, 1001, 1012 }));
    EXPECT_EQ(h.lState, 63);
    EXPECT_EQ(h.mState, 4);
    EXPECT_EQ(h.dState, 13);
}

// One symbol owns all 1024 literal states here, so coding a zero byte takes no bits at all. That
// is why four literals go with a payload of 0 bytes and a bit count of 0.
TEST(BlockHeaderTest, ReadsTheReferenceZeroBlock)
{
    const LzfseBlockHeader h = parsedFixture("zeros1m.lzfse");
    EXPECT_EQ(h.headerSize, 128u);
    EXPECT_EQ(h.literalCount, 4u);
    EXPECT_EQ(h.literalPayloadBytes, 0u);
    EXPECT_EQ(h.literalBits, 0);
    EXPECT_EQ(h.matchCount, 446u);
    EXPECT_EQ(h.lmdPayloadBytes, 627u);
    EXPECT_EQ(h.literalFrequencies[0], 1024);
}

TEST(BlockHeaderTest, WrittenHeaderReadsBack)
{
    // Frequencies at every code-length boundary.
    const std::array<std::uint16_t, 11> values = { 0, 1, 2, 3, 4, 7, 8, 23, 24, 1000, 1047 };
    // The fixed seed draws the same tables on each run, so a failure can be repeated.
    std::mt19937 rng(3);
    LzfseBlockHeader h;
    h.rawBytes = 123456;
    // Counts and states sit near the top of their ranges, so a field packed too narrowly would
    // lose bits: 39996 is 4 * 9999, and 1023, 63 and 255 are the last states of their tables.
    h.literalCount = 39996;
    h.matchCount = 9999;
    h.literalPayloadBytes = 50000;
    h.lmdPayloadBytes = 67000;
    h.literalBits = -7;
    h.lmdBits = 0;
    h.literalStates = { 1023, 0, 511, 7 };
    h.lState = 63;
    h.mState = 1;
    h.dState = 255;
    // One loop bound serves both tables, which holds only while L and M have the same number of
    // symbols. The drawn values need not add up to a table size: the parser is expected to accept
    // them, and the sum matters only when decoder tables are built.
    for (auto* table : { h.lFrequencies.data(), h.mFrequencies.data() })
        for (int i = 0; i < kLSymbols; ++i)
            table[i] = values[rng() % values.size()];
    for (auto& f : h.dFrequencies)
        f = values[rng() % values.size()];
    for (auto& f : h.literalFrequencies)
        f = values[rng() % values.size()];

    // The header's length depends on its frequencies, so the writer gets room for the longest one
    // and the buffer is then cut to the length it returns.
    Bytes out(kMaxV2HeaderSize);
    out.resize(writeV2Header(h, out.data()));
    LzfseBlockHeader back;
    ASSERT_EQ(parseV2Header(out.data(), out.size(), back), DecodeStatus::Ok);
    // The header size was never set in h: the writer works it out and the parser must report the
    // same number.
    EXPECT_EQ(back.headerSize, out.size());
    EXPECT_EQ(back.rawBytes, h.rawBytes);
    EXPECT_EQ(back.literalCount, h.literalCount);
    EXPECT_EQ(back.matchCount, h.matchCount);
    EXPECT_EQ(back.literalPayloadBytes, h.literalPayloadBytes);
    EXPECT_EQ(back.lmdPayloadBytes, h.lmdPayloadBytes);
    EXPECT_EQ(back.literalBits, h.literalBits);
    EXPECT_EQ(back.lmdBits, h.lmdBits);
    EXPECT_EQ(back.literalStates, h.literalStates);
    EXPECT_EQ(back.lState, h.lState);
    EXPECT_EQ(back.mState, h.mState);
    EXPECT_EQ(back.dState, h.dState);
    EXPECT_EQ(back.lFrequencies, h.lFrequencies);
    EXPECT_EQ(back.mFrequencies, h.mFrequencies);
    EXPECT_EQ(back.dFrequencies, h.dFrequencies);
    EXPECT_EQ(back.literalFrequencies, h.literalFrequencies);

    // The tables must end exactly at header_size: a spare byte or a missing one is refused.
    Bytes longer = out;
    longer.push_back(0);
    // The size field at offset 24 is raised together with the buffer, so the size agrees with the
    // input and only the unused table byte can be the cause of the refusal.
    store32(longer.data() + 24, static_cast<std::uint32_t>(longer.size()));
    EXPECT_EQ(parseV2Header(longer.data(), longer.size(), back), DecodeStatus::Corrupt);
    Bytes shorter = out;
    // Only the size field is lowered. The buffer keeps its last byte, so the refusal comes from
    // tables running past the stated size and not from short input.
    store32(shorter.data() + 24, static_cast<std::uint32_t>(shorter.size() - 1));
    EXPECT_EQ(parseV2Header(shorter.data(), shorter.size(), back), DecodeStatus::Corrupt);
}

// The v1 form of json100k's block: the same fields, unpacked, with plain frequency tables.
Bytes asV1Stream(const Bytes& v2Stream, std::int32_t literalBits)
{
    LzfseBlockHeader h;
    EXPECT_EQ(parseV2Header(v2Stream.data(), v2Stream.size(), h), DecodeStatus::Ok);
    Bytes out(772, 0);
    // Stored low byte first, this number gives the four characters bvx1.
    store32(out.data(), 0x31787662);
    store32(out.data() + 4, h.rawBytes);
    store32(out.data() + 8, h.literalPayloadBytes + h.lmdPayloadBytes);
    store32(out.data() + 12, h.literalCount);
    store32(out.data() + 16, h.matchCount);
    store32(out.data() + 20, h.literalPayloadBytes);
    store32(out.data() + 24, h.lmdPayloadBytes);
    // The bit count comes from the caller and not from the parsed header, so a test can plant a
    // bad one. The cast keeps the two's complement bits: -9 is stored as 0xFFFFFFF7.
    store32(out.data() + 28, static_cast<std::uint32_t>(literalBits));
    for (int i = 0; i < 4; ++i)
        store16(out.data() + 32 + 2 * i, h.literalStates[i]);
    store32(out.data() + 40, static_cast<std::uint32_t>(h.lmdBits));
    store16(out.data() + 44, h.lState);
    store16(out.data() + 46, h.mState);
    store16(out.data() + 48, h.dState);
    std::size_t offset = 50;
    // The arrays differ in length and so in type; copying them into vectors lets one loop write
    // them in the order L, M, D, literals. With 20, 20, 64 and 256 entries of two bytes, they end
    // at 50 + 720 = 770, and the last two bytes of the 772 stay zero.
    for (const auto& table : { std::vector(h.lFrequencies.begin(), h.lFrequencies.end()),
             std::vector(h.mFrequencies.begin(), h.mFrequencies.end()),
             std::vector(h.dFrequencies.begin(), h.dFrequencies.end()),
             std::vector(h.literalFrequencies.begin(), h.literalFrequencies.end()) }) {
        for (const std::uint16_t f : table) {
            store16(out.data() + offset, f);
            offset += 2;
        }
    }
    // Everything behind the v2 header is kept as it is: this block's payloads and whatever
    // follows, up to the end of the stream.
    out.insert(
        out.end(), v2Stream.begin() + static_cast<std::ptrdiff_t>(h.headerSize), v2Stream.end());
    return out;
}

TEST(BlockHeaderTest, V1BlockDecodesLikeItsV2Form)
{
    const Bytes expected = readFixture("json100k.bin");
    const Bytes v2 = readFixture("json100k.lzfse");
    LzfseBlockHeader h;
    // This parse is only for the true literal bit count, which the first call must pass on
    // unchanged for the stream to decode.
    ASSERT_EQ(parseV2Header(v2.data(), v2.size(), h), DecodeStatus::Ok);
    EXPECT_EQ(decode(asV1Stream(v2, h.literalBits), expected.size()), expected);
    // Bit counts outside -8..0 are refused.
    EXPECT_TRUE(decode(asV1Stream(v2, -9), expected.size()).empty());
    EXPECT_TRUE(decode(asV1Stream(v2, 1), expected.size()).empty());
}

} // namespace
} // namespace lzfse::test
