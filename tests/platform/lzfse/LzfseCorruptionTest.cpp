// Truncated, corrupted and hand-made hostile streams: the decoder refuses them (returns 0)
// without reading or writing out of bounds (the test binary runs under ASan and UBSan).
#include "LzfseTestData.h"

#include "platform/lzfse/BlockHeaders.h"
#include "platform/lzfse/Lzfse.h"
#include "platform/lzfse/LzfseBlockWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

namespace lzfse::test {
namespace {

// Assembles small streams block by block, or alters a header or byte of an encoded one, and gives
// them to the decoder. Hostile cases must return 0, while sound cases built from the same pieces
// must decode to a known text, which shows that the pieces themselves are well formed. The
// remaining tests cut streams short, which must be refused, or change bits and bytes, where only
// the bound on the output size is checked. The named cases are test parameters, so each one is
// reported as a test of its own.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes endBlock()
{
    return bytesOf("bvx$");
}

// The layout is the magic, a four-byte length and the data, so a raw block costs 8 bytes more than
// it holds. It has no end marker; the caller adds one.
Bytes rawBlock(const std::string& data)
{
    Bytes out = bytesOf("bvx-");
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The raw size is written as given and not checked against the payload, so a case can state a
// wrong one. The header is 12 bytes, with the payload size at offset 8.
Bytes lzvnBlock(std::uint32_t rawBytes, const Bytes& payload)
{
    Bytes out = bytesOf("bvxn");
    putU32(out, rawBytes);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The end opcode counts as complete only with its seven zero bytes: one of the cases drops the
// last zero and must be refused.
const Bytes kLzvnEnd = { 0x06, 0, 0, 0, 0, 0, 0, 0 };

// A v2 block of the given triplets (distances as coded: 0 repeats) and literals.
Bytes v2Block(std::vector<Triplet> triplets, const std::string& literals)
{
    Bytes block(kMaxV2BlockSize + 8);
    Bytes buffer(literals.begin(), literals.end());
    // The literal count in a block must be a multiple of four, so there has to be room behind the
    // literals to round up: the 5 of hello become 8, which fits the 9 bytes here. The true count
    // is still what is passed to the writer.
    buffer.resize(literals.size() + 4);
    block.resize(writeV2Block(triplets, buffer.data(), literals.size(), block.data()));
    return block;
}

// The stream with the header of its first (v2) block changed; the payloads kept.
Bytes withV2Header(const Bytes& stream, const std::function<void(LzfseBlockHeader&)>& change)
{
    LzfseBlockHeader header;
    EXPECT_EQ(parseV2Header(stream.data(), stream.size(), header), DecodeStatus::Ok);
    // The payload start is taken before the change, because it belongs to the old header. The new
    // header can have another length, as its tables are coded with variable length, and the writer
    // sets its size field afresh.
    const auto payloadStart = stream.begin() + static_cast<std::ptrdiff_t>(header.headerSize);
    change(header);
    Bytes out(kMaxV2HeaderSize);
    out.resize(writeV2Header(header, out.data()));
    out.insert(out.end(), payloadStart, stream.end());
    return out;
}

// Works on its own copy and writes the low byte first, so 31 becomes 1F 00 00 00. An offset past
// the end throws instead of writing outside the stream.
Bytes withU32(Bytes stream, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        stream.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return stream;
}

Bytes withByte(Bytes stream, std::size_t offset, std::uint8_t value)
{
    stream.at(offset) = value;
    return stream;
}

// One named stream for the parameterised tests. The name becomes part of the test's name, so it
// must be unique within its list and hold only letters, digits and underscores.
struct Case {
    std::string name;
    Bytes stream;
    std::string expected; // for the streams that are sound
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Each case has one thing wrong where possible, so that a single check in the decoder has to catch
// it. Expected stays empty, since a refused stream has no output to compare.
std::vector<Case> hostileStreams()
{
    // Must be large enough to be coded as a v2 block, because the cases below rewrite its first
    // header as one. 20000 bytes is well above the 4096-byte threshold.
    const Bytes json = encode(jsonLikeBytes(20000, 3));
    // An opcode for three literals and the literals themselves. It gives later matches and opcodes
    // some history, so they are not refused merely for coming first.
    const Bytes lit3 = { 0xE3, 'a', 'b', 'c' };
    // Many cases miss by exactly one. Four literals allow a distance of at most 4, so 5 is
    // refused; with xyz before them the limit is 7, so 8 is refused. In LzvnPayloadBeyondInput the
    // header is followed by 4 + 8 + 4 = 16 bytes and the size says 17. In
    // LzvnLiteralsSwallowTheEnd the opcode asks for 15 literals, but only 6 + 8 = 14 bytes follow
    // it.
    return {
        { "Empty", {}, {} },
        { "ShortMagic", bytesOf("bvx"), {} },
        { "UnknownMagic", concat({ bytesOf("bvx3"), endBlock() }), {} },
        { "NoEndBlock", rawBlock("hello"), {} },
        { "RawDataShort", concat({ bytesOf("bvx-"), Bytes { 6, 0, 0, 0 }, bytesOf("hello") }), {} },
        { "RawHeaderShort", bytesOf("bvx-\x05"), {} },
        { "V2HeaderShort", Bytes(json.begin(), json.begin() + 31), {} },
        { "V2HeaderSize31", withU32(json, 24, 31), {} },
        { "V2HeaderSizeBeyondInput", withU32(json, 24, static_cast<std::uint32_t>(json.size() + 1)),
            {} },
        { "V2UnusedBitSet", withByte(json, 15, static_cast<std::uint8_t>(json[15] | 0x80)), {} },
        { "V2DStateOutOfRange", withV2Header(json, [](auto& h) { h.dState = 256; }), {} },
        { "V2LStateOutOfRange", withV2Header(json, [](auto& h) { h.lState = 64; }), {} },
        { "V2MStateOutOfRange", withV2Header(json, [](auto& h) { h.mState = 64; }), {} },
        { "V2RawCountWrong", withV2Header(json, [](auto& h) { h.rawBytes += 1; }), {} },
        { "V2LiteralCountNotMultipleOf4", withV2Header(json, [](auto& h) { h.literalCount += 1; }),
            {} },
        { "V2TooManyLiterals", withV2Header(json, [](auto& h) { h.literalCount = 40004; }), {} },
        { "V2TooManyMatches", withV2Header(json, [](auto& h) { h.matchCount = 10001; }), {} },
        { "V2OneTripletMore", withV2Header(json, [](auto& h) { h.matchCount += 1; }), {} },
        { "V2FrequencySumBelowTable", withV2Header(json, [](auto& h) { h.lFrequencies[0] = 0; }),
            {} },
        { "V2FrequencySumAboveTable", withV2Header(json, [](auto& h) { h.dFrequencies[63] += 1; }),
            {} },
        { "V2AllFrequenciesZero", withV2Header(json, [](auto& h) { h.literalFrequencies = {}; }),
            {} },
        { "V2LiteralBitsOff",
            withV2Header(json, [](auto& h) { h.literalBits = h.literalBits == 0 ? -1 : 0; }), {} },
        { "V2LmdBitsOff", withV2Header(json, [](auto& h) { h.lmdBits = h.lmdBits == 0 ? -1 : 0; }),
            {} },
        { "V2LmdPayloadUnder8Bytes", withV2Header(json, [](auto& h) { h.lmdPayloadBytes = 7; }),
            {} },
        { "V2FirstTripletRepeatsDistance", concat({ v2Block({ { 4, 4, 0 } }, "abcd"), endBlock() }),
            {} },
        { "V2DistanceBeyondHistory", concat({ v2Block({ { 4, 4, 5 } }, "abcd"), endBlock() }), {} },
        { "V2MoreLiteralsThanDecoded",
            concat({ v2Block({ { 4, 0, 1 }, { 4, 0, 0 } }, "abcd"), endBlock() }), {} },
        { "V2DistanceBeyondEarlierBlocks",
            concat({ rawBlock("xyz"), v2Block({ { 4, 4, 8 } }, "abcd"), endBlock() }), {} },
        { "V1HeaderShort", concat({ bytesOf("bvx1"), Bytes(100, 0) }), {} },
        { "LzvnHeaderShort", bytesOf("bvxn\x03"), {} },
        { "LzvnPayloadBeyondInput",
            withU32(concat({ lzvnBlock(3, concat({ lit3, kLzvnEnd })), endBlock() }), 8, 17), {} },
        { "LzvnNoRawBytes", concat({ lzvnBlock(0, kLzvnEnd), endBlock() }), {} },
        { "LzvnEmptyPayload", concat({ lzvnBlock(3, {}), endBlock() }), {} },
        { "LzvnSmallMatchFirst",
            concat({ lzvnBlock(3, concat({ Bytes { 0xF3 }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnLargeMatchFirst",
            concat({ lzvnBlock(16, concat({ Bytes { 0xF0, 0 }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnPreviousDistanceFirst",
            concat({ lzvnBlock(4, concat({ Bytes { 0x46, 'a' }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnUndefined7F",
            concat({ lzvnBlock(4, concat({ lit3, Bytes { 0x7F }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnUndefinedD5",
            concat({ lzvnBlock(4, concat({ lit3, Bytes { 0xD5 }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnUndefined1E",
            concat({ lzvnBlock(4, concat({ lit3, Bytes { 0x1E }, kLzvnEnd })), endBlock() }), {} },
        { "LzvnDistanceZero",
            concat({ lzvnBlock(4, concat({ Bytes { 0x40, 0x00, 'a' }, kLzvnEnd })), endBlock() }),
            {} },
        { "LzvnDistanceBeyondHistory",
            concat({ lzvnBlock(4, concat({ Bytes { 0x40, 0x02, 'a' }, kLzvnEnd })), endBlock() }),
            {} },
        { "LzvnPayloadOneByteShort",
            concat({ lzvnBlock(3, concat({ lit3, Bytes(kLzvnEnd.begin(), kLzvnEnd.end() - 1) })),
                endBlock() }),
            {} },
        { "LzvnPayloadOneByteLong",
            concat({ lzvnBlock(3, concat({ lit3, kLzvnEnd, Bytes { 0 } })), endBlock() }), {} },
        { "LzvnRawCountTooSmall", concat({ lzvnBlock(2, concat({ lit3, kLzvnEnd })), endBlock() }),
            {} },
        { "LzvnRawCountTooLarge", concat({ lzvnBlock(4, concat({ lit3, kLzvnEnd })), endBlock() }),
            {} },
        { "LzvnLiteralsSwallowTheEnd",
            concat(
                { lzvnBlock(15, concat({ Bytes { 0xEF }, Bytes(6, 'a'), kLzvnEnd })), endBlock() }),
            {} },
        { "LzvnLargeLiteralCountMissing", concat({ lzvnBlock(16, Bytes { 0xE0 }), endBlock() }),
            {} },
        { "LzvnNoOpAtEnd", concat({ lzvnBlock(3, concat({ lit3, Bytes { 0x0E } })), endBlock() }),
            {} },
    };
}

// Hand-made sound streams, next to the hostile ones they resemble.
std::vector<Case> soundStreams()
{
    // Matches can reach back over block borders: xyz and abcd make 7 bytes, so distance 7 starts
    // at x and gives xyza. A distance shorter than the length repeats its own output, so distance
    // 1 after ab adds nine more b. A coded distance of 0 takes the last one again, here 4, which
    // turns abcdabcd into abcdabcdab.
    return {
        { "JustEnd", endBlock(), "" },
        { "Raw", concat({ rawBlock("hello"), endBlock() }), "hello" },
        { "V2Match", concat({ v2Block({ { 4, 4, 4 } }, "abcd"), endBlock() }), "abcdabcd" },
        { "V2RepeatedDistance",
            concat({ v2Block({ { 4, 4, 4 }, { 0, 2, 0 } }, "abcd"), endBlock() }), "abcdabcdab" },
        { "V2OverlappingCopy", concat({ v2Block({ { 2, 9, 1 } }, "ab"), endBlock() }),
            "abbbbbbbbbb" },
        { "V2DistanceIntoEarlierBlock",
            concat({ rawBlock("xyz"), v2Block({ { 4, 4, 7 } }, "abcd"), endBlock() }),
            "xyzabcdxyza" },
        { "V2LiteralsOnly", concat({ v2Block({ { 5, 0, 1 } }, "hello"), endBlock() }), "hello" },
        { "LzvnLiterals",
            concat(
                { lzvnBlock(3, concat({ Bytes { 0xE3, 'a', 'b', 'c' }, kLzvnEnd })), endBlock() }),
            "abc" },
        { "LzvnNoOps",
            concat({ lzvnBlock(3, concat({ Bytes { 0x0E, 0xE3, 'a', 'b', 'c', 0x16 }, kLzvnEnd })),
                endBlock() }),
            "abc" },
        { "LzvnMatchIntoEarlierBlock",
            concat({ rawBlock("xyz"), lzvnBlock(4, concat({ Bytes { 0x40, 0x04, 'a' }, kLzvnEnd })),
                endBlock() }),
            "xyzaxyz" },
    };
}

class HostileStreamTest : public ::testing::TestWithParam<Case> { };

TEST_P(HostileStreamTest, IsRefused)
{
    // 64 KiB is more than any of these streams describes, so a result of 0 cannot be put down to a
    // lack of room.
    Bytes out(1 << 16);
    EXPECT_EQ(
        decodeBuffer(out.data(), out.size(), GetParam().stream.data(), GetParam().stream.size()),
        0u);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, HostileStreamTest, ::testing::ValuesIn(hostileStreams()), caseName);

class SoundStreamTest : public ::testing::TestWithParam<Case> { };

TEST_P(SoundStreamTest, DecodesExactly)
{
    const std::string& expected = GetParam().expected;
    // The 16 spare bytes would show output that runs on past the expected end.
    EXPECT_EQ(decode(GetParam().stream, expected.size() + 16), bytesOf(expected));
    // One byte less room gives all but the last byte.
    if (!expected.empty()) {
        // Too little room is not an error: the decoder fills what it has. The empty text is left
        // out because its size minus one would wrap round.
        EXPECT_EQ(decode(GetParam().stream, expected.size() - 1),
            bytesOf(expected.substr(0, expected.size() - 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, SoundStreamTest, ::testing::ValuesIn(soundStreams()), caseName);

// Sound streams of every block kind to cut and corrupt: the reference vectors, and our own
// multi-block output.
std::vector<std::pair<Bytes, std::size_t>> streamsToDamage()
{
    // Each pair holds a compressed stream and the size it decodes to, which the tests use to size
    // their output buffers.
    std::vector<std::pair<Bytes, std::size_t>> streams;
    for (const char* name : kVectorNames)
        streams.emplace_back(readFixture(std::string(name) + ".lzfse"),
            readFixture(std::string(name) + ".bin").size());
    // Compressible, random and repetitive parts follow one another, so that the encoder has reason
    // to change its choice of block within one stream.
    const Bytes mixed
        = concat({ jsonLikeBytes(150000, 8), randomBytes(50000, 8), repetitiveBytes(100000, 8) });
    streams.emplace_back(encode(mixed), mixed.size());
    return streams;
}

TEST(DamagedStreamTest, EveryStreamCutShortIsRefused)
{
    for (const auto& [stream, size] : streamsToDamage()) {
        // The room is exactly the full decoded size. A cut stream must give 0 even if much of it
        // decoded well, unlike a short output buffer, which yields the part that fits.
        Bytes out(size);
        // Every cut through the first headers, then a few hundred spread over the rest.
        const std::size_t step = std::max<std::size_t>(1, stream.size() / 300);
        // For a stream of 300000 bytes the step is 1000: lengths 0 to 799 are tried one by one,
        // then each thousandth further on. Streams under 300 bytes would give a step of 0, which
        // the maximum raises to 1 so that the loop moves on.
        for (std::size_t length = 0; length < stream.size(); length += length < 800 ? 1 : step)
            ASSERT_EQ(decodeBuffer(out.data(), out.size(), stream.data(), length), 0u)
                << length << " of " << stream.size();
    }
}

TEST(DamagedStreamTest, FlippedBitsStayInBounds)
{
    std::mt19937 rng(1);
    for (const auto& [stream, size] : streamsToDamage()) {
        Bytes out(size);
        // A second buffer of about a third of the size makes the decoder run out of room in the
        // middle of damaged data. The added 1 keeps it from being empty.
        Bytes shortOut(size / 3 + 1);
        const std::size_t step = std::max<std::size_t>(1, stream.size() / 150);
        for (std::size_t offset = 0; offset < stream.size(); offset += offset < 100 ? 1 : step) {
            Bytes damaged = stream;
            // Flips exactly one bit, so the byte is certain to differ from the original.
            damaged[offset] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            // A flipped bit may still leave a stream that decodes, for instance to another
            // literal, so neither refusal nor the content is checked, only that the reported size
            // fits the room.
            EXPECT_LE(
                decodeBuffer(out.data(), out.size(), damaged.data(), damaged.size()), out.size());
            EXPECT_LE(
                decodeBuffer(shortOut.data(), shortOut.size(), damaged.data(), damaged.size()),
                shortOut.size());
        }
    }
}

TEST(DamagedStreamTest, RandomlyRewrittenBytesStayInBounds)
{
    std::mt19937 rng(2);
    const auto streams = streamsToDamage();
    Bytes out(2 << 20);
    for (int round = 0; round < 1000; ++round) {
        Bytes damaged = streams[rng() % streams.size()].first;
        // One to eight bytes are rewritten. Offsets can repeat and a new byte can equal the old
        // one, so a round may change less than that, or nothing.
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < edits; ++i)
            damaged[rng() % damaged.size()] = static_cast<std::uint8_t>(rng());
        // Half of the rounds, on average, get the full 2 MiB and the others 0 to 4999 bytes, so
        // running out of room, and having none at all, are mixed with the damage.
        const std::size_t capacity = rng() % 2 == 0 ? out.size() : rng() % 5000;
        EXPECT_LE(decodeBuffer(out.data(), capacity, damaged.data(), damaged.size()), capacity);
    }
}

} // namespace
} // namespace lzfse::test
