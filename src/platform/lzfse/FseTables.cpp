/*
 * Turns symbol counts into frequencies that fill a fixed number of states, and derives the
 * decoding and encoding tables from them. Each symbol owns a run of consecutive states, as many as
 * its frequency, and the runs follow symbol order in both kinds of table, so encoder and decoder
 * agree on what a state means. An encoder normalises its counts before building; the decoder
 * builders take frequencies as given and check their sum first.
 */
#include "FseTables.h"

#include <algorithm>
#include <bit>

namespace lzfse {

namespace {

// k such that stateCount <= frequency * 2^k < 2 * stateCount.
int stateShift(std::uint32_t frequency, std::uint32_t stateCount)
{
    // Needs a nonzero frequency. For 3 of 64 states this is 30 - 25 = 5, and 3 * 32 = 96 lies
    // between 64 and 128.
    return std::countl_zero(frequency) - std::countl_zero(stateCount);
}

// Calls fill(state, symbol, bits, base) for every state, symbol runs in symbol order.
// Returns false unless the frequencies fill exactly stateCount states.
template <typename Fill>
bool forEachState(std::span<const std::uint16_t> frequencies, std::uint32_t stateCount, Fill fill)
{
    std::uint32_t total = 0;
    for (const std::uint16_t f : frequencies)
        total += f;
    // The sum also bounds the state index below, because both callers pass their table's size as
    // stateCount.
    if (total != stateCount)
        return false;
    std::uint32_t state = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const std::uint32_t f = frequencies[symbol];
        if (f == 0)
            continue;
        const int k = stateShift(f, stateCount);
        // The first j0 states read k bits and the rest k - 1, so that their target ranges tile all
        // states once. For f = 3 of 64, k = 5 and j0 = 1: one state reaches 32..63 with 5 bits,
        // the others 0..15 and 16..31 with 4.
        const std::uint32_t j0 = ((2 * stateCount) >> k) - f;
        for (std::uint32_t j = 0; j < f; ++j, ++state) {
            if (j < j0)
                fill(state, symbol, k, ((f + j) << k) - stateCount);
            else
                fill(state, symbol, k - 1, (j - j0) << (k - 1));
        }
    }
    return true;
}

} // namespace

void normalizeFrequencies(
    std::span<const std::uint32_t> counts, std::span<std::uint16_t> frequencies, int stateCount)
{
    std::uint64_t sum = 0;
    for (const std::uint32_t c : counts)
        sum += c;
    const std::uint32_t step
        = sum == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t { 1 } << 31) / sum);
    // Brings scaled, a fraction of 2^31, to twice stateCount; the spare bit rounds to nearest.
    // Counts 1 and 2 over 64 states give 42 and 85, then 21 and 43.
    const int shift = std::countl_zero(static_cast<std::uint32_t>(stateCount)) - 1;

    int remaining = stateCount;
    int largest = 0;
    std::size_t largestSymbol = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t scaled = static_cast<std::uint32_t>(counts[i] * std::uint64_t { step });
        int f = static_cast<int>(((scaled >> shift) + 1) >> 1);
        if (f == 0 && counts[i] > 0)
            f = 1;
        frequencies[i] = static_cast<std::uint16_t>(f);
        remaining -= f;
        if (f > largest) {
            largest = f;
            largestSymbol = i;
        }
    }

    // The largest symbol absorbs a shortfall, or an overshoot below a quarter of its frequency.
    // Without any counts, symbol 0 gets all the states, so the sum still holds.
    if (-remaining < (largest >> 2)) {
        frequencies[largestSymbol]
            = static_cast<std::uint16_t>(frequencies[largestSymbol] + remaining);
        return;
    }
    // Rounding gave out too many states: take them back from the larger symbols, coarsely first.
    int over = -remaining;
    for (int s = 3; s >= 0 && over > 0; --s) {
        for (std::size_t i = 0; i < counts.size() && over > 0; ++i) {
            if (frequencies[i] <= 1)
                continue;
            // Working on the frequency less 1 leaves the symbol at least one state; 17 gives up at
            // most 2 when s is 3.
            const int take = std::min((frequencies[i] - 1) >> s, over);
            frequencies[i] = static_cast<std::uint16_t>(frequencies[i] - take);
            over -= take;
        }
    }
}

bool buildLiteralDecodeTable(
    std::span<const std::uint16_t> frequencies, std::span<LiteralDecodeEntry> table)
{
    return forEachState(frequencies, static_cast<std::uint32_t>(table.size()),
        [&](std::uint32_t state, std::size_t symbol, int bits, std::uint32_t base) {
            table[state] = { static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(symbol),
                static_cast<std::uint16_t>(base) };
        });
}

bool buildValueDecodeTable(std::span<const std::uint16_t> frequencies,
    std::span<const std::uint8_t> extraBits, std::span<const std::uint32_t> valueBases,
    std::span<ValueDecodeEntry> table)
{
    return forEachState(frequencies, static_cast<std::uint32_t>(table.size()),
        [&](std::uint32_t state, std::size_t symbol, int bits, std::uint32_t base) {
            table[state] = { static_cast<std::uint8_t>(bits + extraBits[symbol]), extraBits[symbol],
                static_cast<std::uint16_t>(base), valueBases[symbol] };
        });
}

void buildEncodeTable(
    std::span<const std::uint16_t> frequencies, int stateCount, std::span<EncodeEntry> table)
{
    const auto n = static_cast<std::uint32_t>(stateCount);
    std::int32_t offset = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const std::int32_t f = frequencies[symbol];
        if (f == 0) {
            table[symbol] = {};
            continue;
        }
        const int k = stateShift(static_cast<std::uint32_t>(f), n);
        // Makes the bit count switch from k - 1 to k where stateCount + x reaches f << k. For f =
        // 3 of 64 the bias is 288: state 31 gives 319 >> 6 = 4 bits, state 32 gives 5. With k = 0
        // the unsigned sum wraps to 0.
        table[symbol].bitsBias
            = 2 * n - (static_cast<std::uint32_t>(f) << k) + static_cast<std::uint32_t>(k - 1) * n;
        // The shifted state lies in [f, 2f), so subtracting f lands it in the symbol's own run.
        table[symbol].base = offset - f;
        offset += f;
    }
}

} // namespace lzfse
