// Round trips of generated data of every size class, and the encoder's output-space rules.
#include "LzfseTestData.h"

#include "platform/lzfse/Lzfse.h"
#include "platform/lzfse/LzfseEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace lzfse::test {
namespace {

// Generates data of a given kind and size, encodes it and expects the decoder to return the same
// bytes. The parameterised test does this for a list of kinds and sizes, and single tests cover
// long runs, mixed data, segmented encoding and output buffers that are too short. The capacity
// tests fix what happens when the encoder's room is exact, one byte short, or enough only for a
// raw block. Encoding reports failure by returning 0.
struct Sample {
    const char* kind;
    std::function<Bytes(std::size_t, std::uint32_t)> make;
    std::size_t size;
};

// Joins kind and size, such as random_4096, so a kind may list each size only once within a suite.
std::string sampleName(const ::testing::TestParamInfo<Sample>& info)
{
    return std::string(info.param.kind) + "_" + std::to_string(info.param.size);
}

class RoundTripTest : public ::testing::TestWithParam<Sample> { };

TEST_P(RoundTripTest, DecodesBackToTheInput)
{
    const Bytes input = GetParam().make(GetParam().size, 11);
    const Bytes stream = encode(input);
    // Data that does not compress may grow only by the raw form's cost: 4 bytes of magic, 4 of
    // length and 4 for the end block. Empty input therefore takes at most 12 bytes.
    EXPECT_LE(stream.size(), input.size() + 12);
    // The spare byte lets output that is one byte too long show up in the size check.
    const Bytes out = decode(stream, input.size() + 1);
    ASSERT_EQ(out.size(), input.size());
    EXPECT_TRUE(out == input);
}

constexpr std::size_t kMiB = 1 << 20;

// Sizes around the block-kind thresholds (8 and 4096 bytes), around the block limits, and up
// to 10 MiB.
INSTANTIATE_TEST_SUITE_P(Random, RoundTripTest,
    ::testing::Values(Sample { "random", randomBytes, 0 }, Sample { "random", randomBytes, 1 },
        Sample { "random", randomBytes, 7 }, Sample { "random", randomBytes, 8 },
        Sample { "random", randomBytes, 4095 }, Sample { "random", randomBytes, 4096 },
        Sample { "random", randomBytes, 100000 }, Sample { "random", randomBytes, 10 * kMiB }),
    sampleName);
// 9 lies just above the 8-byte threshold, and 4095 and 4096 lie on either side of the larger one.
INSTANTIATE_TEST_SUITE_P(Repetitive, RoundTripTest,
    ::testing::Values(Sample { "repetitive", repetitiveBytes, 9 },
        Sample { "repetitive", repetitiveBytes, 100 },
        Sample { "repetitive", repetitiveBytes, 4095 },
        Sample { "repetitive", repetitiveBytes, 4096 },
        Sample { "repetitive", repetitiveBytes, 300000 },
        Sample { "repetitive", repetitiveBytes, 10 * kMiB }),
    sampleName);
INSTANTIATE_TEST_SUITE_P(Json, RoundTripTest,
    ::testing::Values(Sample { "json", jsonLikeBytes, 50 }, Sample { "json", jsonLikeBytes, 3000 },
        Sample { "json", jsonLikeBytes, 4097 }, Sample { "json", jsonLikeBytes, 1 * kMiB },
        Sample { "json", jsonLikeBytes, 10 * kMiB }),
    sampleName);

TEST(LzfseStreamTest, LongRunsSpanManyBlocks)
{
    // Runs of one byte give 2359-byte triplets: a block fills with ~23 MB of output.
    Bytes input(3 * kMiB, 0);
    // Breaks the zeros every 100000 bytes with the low byte of the position: 160 at 100000, 64 at
    // 200000. At multiples of 800000 that byte is 0 and the run goes on.
    for (std::size_t i = 0; i < input.size(); i += 100000)
        input[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(decode(encode(input), input.size()), input);
}

TEST(LzfseStreamTest, MixedDataKeepsRawAndCompressedBlocksInOrder)
{
    const Bytes input
        = concat({ jsonLikeBytes(200000, 1), randomBytes(150000, 2), jsonLikeBytes(200000, 3) });
    const Bytes stream = encode(input);
    // The 150000 random bytes cannot shrink, and half the input is 275000, so the 400000 bytes of
    // JSON must fit in less than 125000. Storing everything raw would fail here.
    EXPECT_LT(stream.size(), input.size() / 2);
    EXPECT_EQ(decode(stream, input.size()), input);
}

TEST(LzfseStreamTest, IndependentSegmentsJoinIntoOneStream)
{
    const Bytes input = jsonLikeBytes(300000, 5);
    Bytes stream(input.size() + 1024);
    // Segments of 70001 bytes split the 300000 into four full ones and a last one of 19996. The
    // joined result must read as a single stream with one decode call.
    stream.resize(detail::encodeLzfseSegmented(
        input.data(), input.size(), stream.data(), stream.size(), 70001));
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(decode(stream, input.size()), input);
}

TEST(LzfseStreamTest, DecodedOutputLongerThanRoomGivesItsStart)
{
    const Bytes input = jsonLikeBytes(500000, 9);
    const Bytes stream = encode(input);
    // Each capacity is below the 500000 bytes encoded, so the decoder must fill the room
    // completely and report that size, not 0 as for a broken stream.
    for (const std::size_t capacity : { 1, 4096, 40000, 123457, 499999 }) {
        const Bytes out = decode(stream, capacity);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(capacity));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), input.begin())) << capacity;
    }
}

TEST(EncodeCapacityTest, FailsWhenTheStreamDoesNotFit)
{
    for (const Bytes& input : { Bytes {}, jsonLikeBytes(5, 1), jsonLikeBytes(2000, 1),
             jsonLikeBytes(90000, 1), randomBytes(70000, 1) }) {
        const Bytes stream = encode(input);
        Bytes exact(stream.size());
        // With exactly enough room the encoder must produce the same bytes as with plenty, so a
        // tight buffer may not change its choice of blocks or be refused for want of slack.
        EXPECT_EQ(
            encodeBuffer(exact.data(), exact.size(), input.data(), input.size()), stream.size());
        EXPECT_EQ(exact, stream);
        // Even the stream for empty input has 12 bytes, so the subtraction cannot wrap.
        Bytes tooSmall(stream.size() - 1);
        EXPECT_EQ(encodeBuffer(tooSmall.data(), tooSmall.size(), input.data(), input.size()), 0u);
    }
}

TEST(EncodeCapacityTest, FallsBackToRawWhenOnlyRawFits)
{
    // Random bytes compress to a little over their size in v2 blocks (2 blocks of raw
    // fallback plus their headers would be larger than one raw block), and in LZVN blocks,
    // which are written straight into the output before they are found too large.
    for (const std::size_t size : { 3000, 100000 }) {
        SCOPED_TRACE(size);
        const Bytes input = randomBytes(size, 4);
        // The room is exactly that of a raw block and its end. The filler is not zero, so a header
        // byte that was never written would be noticed.
        Bytes out(input.size() + 12, 0xAA);
        ASSERT_EQ(
            encodeBuffer(out.data(), out.size(), input.data(), input.size()), input.size() + 12);
        // The magic must be that of a raw block even if an attempt at another kind had already
        // written to the start of the buffer.
        EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "bvx-");
        EXPECT_EQ(decode(out, input.size()), input);
    }
}

TEST(EncodeCapacityTest, EmptyInputIsAnEmptyRawBlock)
{
    const Bytes stream = encode({});
    EXPECT_EQ(stream, (Bytes { 'b', 'v', 'x', '-', 0, 0, 0, 0, 'b', 'v', 'x', '$' }));
    Bytes out(8);
    // An empty stream decodes to 0 bytes, the same value that reports a refused one, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(decodeBuffer(out.data(), out.size(), stream.data(), stream.size()), 0u);
}

} // namespace
} // namespace lzfse::test
