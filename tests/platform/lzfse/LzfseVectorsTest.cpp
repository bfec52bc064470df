// The reference vectors: decoding them, and what the encoder makes of their inputs.
#include "LzfseTestData.h"

#include "platform/lzfse/Lzfse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lzfse::test {
namespace {

// Runs every TEST_P below once for each name in kVectorNames. Both helpers read their file anew on
// each call, so tests that need the bytes twice keep a copy.
class ReferenceVectorTest : public ::testing::TestWithParam<const char*> {
protected:
    Bytes input() const { return readFixture(std::string(GetParam()) + ".bin"); }
    Bytes reference() const { return readFixture(std::string(GetParam()) + ".lzfse"); }
};

TEST_P(ReferenceVectorTest, DecodesToItsInput)
{
    const Bytes expected = input();
    // The 100 spare bytes let surplus output show up as a mismatch instead of being cut off at the
    // capacity.
    EXPECT_EQ(decode(reference(), expected.size() + 100), expected);
}

TEST_P(ReferenceVectorTest, EncodedInputDecodesBack)
{
    const Bytes expected = input();
    EXPECT_EQ(decode(encode(expected), expected.size()), expected);
}

TEST_P(ReferenceVectorTest, EncoderIsNeverLargerThanTheReference)
{
    EXPECT_LE(encode(input()).size(), reference().size());
}

TEST_P(ReferenceVectorTest, ShortOutputGivesTheFirstBytes)
{
    const Bytes expected = input();
    const Bytes stream = reference();
    // No capacity may exceed the input, since the size check expects the output space to be
    // filled: 3000 bytes would give 1, 7, 1000, 1505 and 2999.
    for (const std::size_t capacity : { std::size_t { 1 }, std::size_t { 7 }, expected.size() / 3,
             expected.size() / 2 + 5, expected.size() - 1 }) {
        const Bytes out = decode(stream, capacity);
        ASSERT_EQ(out.size(), capacity) << capacity;
        EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin())) << capacity;
    }
}

TEST_P(ReferenceVectorTest, BytesAfterTheEndAreIgnored)
{
    const Bytes expected = input();
    const Bytes stream = concat({ reference(), Bytes { 0xde, 0xad, 0xbe, 0xef, 0x01 } });
    EXPECT_EQ(decode(stream, expected.size()), expected);
}

// The vector's name becomes the last part of the test's name, so a new one may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, ReferenceVectorTest, ::testing::ValuesIn(kVectorNames),
    [](const auto& vector) { return std::string(vector.param); });

// Following the reference's match finder and table rules gives its exact output; only
// incompressible data differs, stored raw instead of expanded.
TEST(LzfseEncoderTest, ReproducesTheReferenceOutputByteForByte)
{
    for (const char* name : { "tiny", "json3k", "words4000", "json100k", "zeros1m" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(encode(readFixture(std::string(name) + ".bin")),
            readFixture(std::string(name) + ".lzfse"));
    }
}

TEST(LzfseEncoderTest, StoresIncompressibleInputRaw)
{
    const Bytes input = readFixture("random64k.bin");
    const Bytes stream = encode(input);
    // The 12 bytes are the block's four-byte magic, its four-byte size and the four-byte end
    // marker. This must be an ASSERT, as the iterator arithmetic below relies on the length.
    ASSERT_EQ(stream.size(), input.size() + 12);
    EXPECT_EQ(std::string(stream.begin(), stream.begin() + 4), "bvx-");
    EXPECT_EQ(std::string(stream.end() - 4, stream.end()), "bvx$");
    EXPECT_LT(stream.size(), readFixture("random64k.lzfse").size());
}

} // namespace
} // namespace lzfse::test
