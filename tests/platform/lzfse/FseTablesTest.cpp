// Entropy-coder tables: normalisation, and encoder and decoder tables as exact inverses.
#include "platform/lzfse/FseTables.h"
#include "platform/lzfse/BitStream.h"
#include "platform/lzfse/LzfseFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <numeric>
#include <random>
#include <vector>

namespace lzfse {
namespace {

// Builds symbol counts of awkward shapes and runs them through the table code for three table
// sizes. Counts are normalised to frequencies that fill the table, the frequencies give an encoder
// and a decoder table, and a message coded with the one must come back through the other. The
// encoder walks the message from its end, because the decoder reads the bits backwards and so
// meets the symbols in their first order. A separate test checks the mapping of L, M and D values
// to symbols and extra bits.
struct Distribution {
    const char* name;
    std::vector<std::uint32_t> counts;
};

std::vector<Distribution> distributions(std::size_t symbols)
{
    std::mt19937 rng(static_cast<std::uint32_t>(symbols));
    std::vector<Distribution> out;
    out.push_back({ "empty", std::vector<std::uint32_t>(symbols, 0) });
    std::vector<std::uint32_t> single(symbols, 0);
    // The last symbol alone is used, so it must receive the whole table and an index that stops
    // one short would show.
    single[symbols - 1] = 40000;
    out.push_back({ "single", single });
    // Equal counts do not always divide evenly: 64 states over 20 symbols is 3.2 each, so the
    // rounding has to be made up to reach the exact sum.
    out.push_back({ "uniform", std::vector<std::uint32_t>(symbols, 7) });
    std::vector<std::uint32_t> skewed(symbols, 1);
    // Scaled down, a count of 1 comes to far less than one state, yet it must keep one. With 256
    // symbols and 1024 states the 255 rare ones take at least 255, leaving at most 769 for symbol
    // 3.
    skewed[3] = 39000;
    out.push_back({ "skewed", skewed });
    std::vector<std::uint32_t> sparse(symbols, 0);
    // A total of 2 is far below any table size, so here the counts have to be scaled up.
    sparse[0] = 1;
    sparse[symbols / 2] = 1;
    out.push_back({ "two", sparse });
    std::vector<std::uint32_t> random(symbols);
    for (auto& c : random)
        c = rng() % 3 == 0 ? 0 : rng() % 5000;
    out.push_back({ "random", random });
    return out;
}

// The number of states must be a power of two, as its trailing zero count is used as the base-two
// logarithm.
struct TableShape {
    std::size_t symbols;
    int states;
};

class FseTableTest : public ::testing::TestWithParam<TableShape> { };

TEST_P(FseTableTest, NormalisedFrequenciesFillTheTable)
{
    const auto [symbols, states] = GetParam();
    for (const Distribution& d : distributions(symbols)) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint16_t> f(symbols);
        normalizeFrequencies(d.counts, f, states);
        EXPECT_EQ(std::accumulate(f.begin(), f.end(), 0), states);
        // With no counts the frequencies must still add up to the table size, so some unused
        // symbol has to receive states. The check that only used symbols get them is therefore
        // skipped.
        const bool empty = std::accumulate(d.counts.begin(), d.counts.end(), 0u) == 0;
        for (std::size_t s = 0; s < symbols && !empty; ++s)
            EXPECT_EQ(f[s] > 0, d.counts[s] > 0) << s;
    }
}

TEST_P(FseTableTest, DecoderRetracesTheEncoder)
{
    const auto [symbols, states] = GetParam();
    std::mt19937 rng(5);
    for (const Distribution& d : distributions(symbols)) {
        SCOPED_TRACE(d.name);
        // Symbols drawn from the distribution (symbol 0 alone when it is empty).
        std::vector<std::uint32_t> weights = d.counts;
        // A discrete distribution needs at least one weight above zero.
        if (std::accumulate(weights.begin(), weights.end(), 0u) == 0)
            weights[0] = 1;
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        std::vector<int> message(3000);
        for (int& s : message)
            s = pick(rng);

        std::vector<std::uint16_t> f(symbols);
        normalizeFrequencies(d.counts, f, states);
        // A symbol without a state cannot be coded. This can only happen for the empty counts,
        // where symbol 0 is drawn although it was never counted.
        for (int s : message)
            f[s] = f[s] == 0 ? 1 : f[s];
        // Keep the sum exact when a symbol had to be given a state.
        int excess = std::accumulate(f.begin(), f.end(), 0) - states;
        // Takes the added states back from entries above 1, so no symbol drops to zero. The sum
        // only ever grew, so the excess is never negative.
        for (auto& v : f) {
            while (excess > 0 && v > 1) {
                --v;
                --excess;
            }
        }
        std::vector<EncodeEntry> encodeTable(symbols);
        buildEncodeTable(f, states, encodeTable);
        std::vector<LiteralDecodeEntry> decodeTable(static_cast<std::size_t>(states));
        ASSERT_TRUE(buildLiteralDecodeTable(f, decodeTable));

        // Two bytes a symbol are enough, as a symbol costs at most 10 bits with 1024 states. The 8
        // bytes in front lie between the buffer start and the payload start, both of which the
        // reader is given.
        std::vector<std::uint8_t> buffer(8 + message.size() * 2 + 16, 0);
        BitWriter writer(buffer.data() + 8);
        std::uint32_t state = 0;
        for (auto it = message.rbegin(); it != message.rend(); ++it) {
            encodeSymbol(state, encodeTable[static_cast<std::size_t>(*it)],
                std::countr_zero(static_cast<unsigned>(states)), writer);
            writer.flush();
        }
        // The writer is finished before its position is taken for the reader, which also needs the
        // returned bit count to find the last valid bit.
        const int bits = writer.finish();

        BackwardBitReader reader;
        ASSERT_TRUE(reader.init(buffer.data(), buffer.data() + 8, writer.position(), bits));
        for (const int expected : message) {
            ASSERT_TRUE(reader.refill());
            // The encoder's final state is the decoder's first, so the state variable is carried
            // over and not reset.
            const LiteralDecodeEntry e = decodeTable[state];
            ASSERT_EQ(e.symbol, expected);
            state = e.base + static_cast<std::uint32_t>(reader.pull(e.bits));
            // The state is the next index into the decoder table, so it is checked before it is
            // used.
            ASSERT_LT(state, static_cast<std::uint32_t>(states));
        }
        // The encoder began in state 0 with nothing written, so a decoder that retraced each step
        // ends there with no bits left.
        EXPECT_EQ(state, 0u);
        EXPECT_EQ(reader.position(), 0);
    }
}

TEST_P(FseTableTest, DecoderTableNeedsAnExactSum)
{
    const auto [symbols, states] = GetParam();
    std::vector<std::uint16_t> f(symbols, 0);
    std::vector<LiteralDecodeEntry> table(static_cast<std::size_t>(states));
    // Tries one state too few, one too many and the exact sum: for 1024 states these are 1023,
    // 1023 + 2 = 1025 and 1023 + 1 = 1024.
    f[0] = static_cast<std::uint16_t>(states - 1);
    EXPECT_FALSE(buildLiteralDecodeTable(f, table));
    f[1] = 2;
    EXPECT_FALSE(buildLiteralDecodeTable(f, table));
    f[1] = 1;
    EXPECT_TRUE(buildLiteralDecodeTable(f, table));
}

INSTANTIATE_TEST_SUITE_P(Tables, FseTableTest,
    ::testing::Values(TableShape { kLiteralSymbols, kLiteralStates },
        TableShape { kLSymbols, kLStates }, TableShape { kDSymbols, kDStates }));

// Every value maps to a symbol whose base and extra bits reach it, up to the largest value.
TEST(ValueCodeTest, SymbolsCoverEveryValue)
{
    for (std::uint32_t v = 0; v <= kMaxL; ++v) {
        const int s = lSymbol(v);
        ASSERT_LE(kLBase[s], v);
        ASSERT_LT(v - kLBase[s], 1u << kLExtraBits[s]) << v;
    }
    for (std::uint32_t v = 0; v <= kMaxM; ++v) {
        const int s = mSymbol(v);
        ASSERT_LE(kMBase[s], v);
        ASSERT_LT(v - kMBase[s], 1u << kMExtraBits[s]) << v;
    }
    for (std::uint32_t v = 0; v <= kMaxD; ++v) {
        const int s = dSymbol(v);
        ASSERT_LE(kDBase[s], v);
        ASSERT_LT(v - kDBase[s], 1u << kDExtraBits[s]) << v;
    }
    // The last symbol's base plus its largest extra value must land exactly on the limit, so no
    // code can stand for a longer value. 255, 2047 and 32767 are all ones in 8, 11 and 15 bits.
    EXPECT_EQ(kLBase[19] + 255, kMaxL);
    EXPECT_EQ(kMBase[19] + 2047, kMaxM);
    EXPECT_EQ(kDBase[63] + 32767, kMaxD);
}

} // namespace
} // namespace lzfse
