// LZVN instructions of every kind, decoded against a byte-by-byte model of their effect.
#include "LzfseTestData.h"

#include "platform/lzfse/Lzfse.h"

#include <gtest/gtest.h>

#include <string>

namespace lzfse::test {
namespace {

// Builds an LZVN block instruction by instruction, with the output it must produce.
class LzvnProgram {
public:
    explicit LzvnProgram(Bytes history)
        : expected_(std::move(history))
    {
    }

    // Opcode and parameter bytes, the literals that follow, then a match of m bytes from d
    // bytes back (d as the instruction gives it or as kept from an earlier one).
    LzvnProgram& add(Bytes code, const std::string& literals, std::size_t m = 0, std::size_t d = 0)
    {
        payload_.insert(payload_.end(), code.begin(), code.end());
        payload_.insert(payload_.end(), literals.begin(), literals.end());
        expected_.insert(expected_.end(), literals.begin(), literals.end());
        produced_ += literals.size() + m;
        for (std::size_t i = 0; i < m; ++i)
            expected_.push_back(expected_[expected_.size() - d]);
        return *this;
    }

    Bytes block() const
    {
        Bytes out = { 'b', 'v', 'x', 'n' };
        putU32(out, static_cast<std::uint32_t>(produced_));
        putU32(out, static_cast<std::uint32_t>(payload_.size() + 8));
        out.insert(out.end(), payload_.begin(), payload_.end());
        out.insert(out.end(), { 0x06, 0, 0, 0, 0, 0, 0, 0 });
        return out;
    }

    const Bytes& expected() const { return expected_; }

private:
    Bytes payload_;
    Bytes expected_;
    std::size_t produced_ = 0;
};

Bytes rawStream(const Bytes& data)
{
    Bytes out = { 'b', 'v', 'x', '-' };
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(LzvnDecoderTest, DecodesEveryInstructionKind)
{
    // 70,000 bytes of history in a raw block first, so that the largest distance is valid.
    const Bytes history = randomBytes(70000, 4);
    LzvnProgram program(history);
    program
        .add({ 0xE5 }, "hello") // small literal
        .add({ 0xE0, 0x04 }, std::string(20, 'L')) // large literal: 4 + 16
        .add({ 0x90, 0x03 }, "xy", 5, 3) // small distance: L 2, M 5, D 3
        .add({ 0xCD, 0xFF }, "abc", 4, 0x5FF) // small distance, largest: L 3, M 4, D 1535
        .add({ 0xAC, 0x29, 0x00 }, "z", 20, 10) // medium distance: L 1, M 20, D 10
        .add({ 0xBF, 0xFF, 0xFF }, "pqr", 34, 16383) // medium distance, largest
        .add({ 0x3F, 0xFF, 0xFF }, "", 10, 65535) // large distance: M 10, D 65535
        .add({ 0x4E }, "q", 4, 65535) // previous distance: L 1, M 4
        .add({ 0xF0 + 9 }, "", 9, 65535) // small match, previous distance
        .add({ 0xF0, 0xEF }, "", 255, 65535) // large match: 239 + 16
        .add({ 0x0E }, "") // no-ops
        .add({ 0x16 }, "")
        .add({ 0x00, 0x01 }, "", 3, 1) // small distance 1: a run
        .add({ 0xF1 }, "", 1, 1);
    const Bytes stream
        = concat({ rawStream(history), program.block(), Bytes { 'b', 'v', 'x', '$' } });
    EXPECT_EQ(decode(stream, program.expected().size()), program.expected());

    // Every shorter output space gives the start of it.
    for (std::size_t cut = history.size(); cut < program.expected().size(); cut += 7) {
        const Bytes out = decode(stream, cut);
        ASSERT_EQ(out.size(), cut);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), program.expected().begin())) << cut;
    }
}

TEST(LzvnDecoderTest, EncoderOutputUsesOnlyValidInstructions)
{
    // Small inputs go through the LZVN encoder: its streams must decode back.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const Bytes input = seed % 2 == 0 ? jsonLikeBytes(8 + seed * 101, seed)
                                          : repetitiveBytes(8 + seed * 101, seed);
        const Bytes stream = encode(input);
        ASSERT_EQ(decode(stream, input.size()), input) << seed;
    }
}

} // namespace
} // namespace lzfse::test
