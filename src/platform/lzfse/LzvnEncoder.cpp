#include "LzvnEncoder.h"

#include "ByteIo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace lzfse {

namespace {

constexpr int kHashBits = 14;
constexpr int kBucketEntries = 4;
constexpr std::int32_t kMaxDistance = 65535;
constexpr std::int32_t kMediumDistanceLimit = 16384;
constexpr std::int32_t kSmallDistanceLimit = 1536;
constexpr std::int32_t kLiteralBacklog = 400;
constexpr std::int32_t kMaxChunk = 271;

// Four 32-bit lanes, one per bucket entry: kept in vector registers, so that a bucket is
// shifted and all its entries are tested at once, without a branch for each.
using Lanes = std::uint32_t __attribute__((vector_size(kBucketEntries * 4)));

// Recent positions whose first 4 bytes hash alike, newest first, with those bytes.
struct Bucket {
    Lanes position;
    Lanes value;
};

// x followed by the first three lanes of `lanes` (the oldest drops out).
Lanes pushFront(Lanes lanes, std::uint32_t x)
{
    // A one-source shuffle and a lane set are two vector instructions; a two-source shuffle
    // is several.
    Lanes moved = __builtin_shufflevector(lanes, lanes, 0, 0, 1, 2);
    moved[0] = x;
    return moved;
}

bool anyLane(Lanes lanes)
{
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(lanes);
    return (halves[0] | halves[1]) != 0;
}

// Every bucket starts as `initial`; each is set so when first used (its bit in `filled`), as a
// small input uses few of the 16,384 and filling them all would cost more than encoding it.
Bucket& bucketAt(Bucket* buckets, std::uint64_t* filled, const Bucket& initial, std::uint32_t index)
{
    std::uint64_t& word = filled[index / 64];
    const std::uint64_t bit = std::uint64_t { 1 } << (index % 64);
    if ((word & bit) == 0) {
        word |= bit;
        buckets[index] = initial;
    }
    return buckets[index];
}

struct Match {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t distance = 0;
    std::int32_t score = 0; // bytes saved, roughly: length less the instruction's cost

    std::int32_t length() const { return end - start; }
};

// Leading bytes (in memory order) that two little-endian words share, 0..4.
int equalBytes(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t diff = a ^ b;
    return diff == 0 ? 4 : std::countr_zero(diff) >> 3;
}

// Appends bytes while they fit; remembers when they did not.
class ByteWriter {
public:
    ByteWriter(std::uint8_t* out, std::size_t capacity)
        : out_(out)
        , capacity_(capacity)
    {
    }

    void put(std::uint32_t byte)
    {
        if (size_ < capacity_)
            out_[size_++] = static_cast<std::uint8_t>(byte);
        else
            overflow_ = true;
    }

    void put16(std::uint32_t word)
    {
        put(word & 0xFF);
        put(word >> 8);
    }

    void putBytes(const std::uint8_t* bytes, std::size_t n)
    {
        if (capacity_ - size_ < n) {
            overflow_ = true;
            return;
        }
        std::memcpy(out_ + size_, bytes, n);
        size_ += n;
    }

    bool overflow() const { return overflow_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* out_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    bool overflow_ = false;
};

class LzvnEncoder {
public:
    LzvnEncoder(const std::uint8_t* src, std::int32_t size, std::uint8_t* out, std::size_t capacity)
        : src_(src)
        , size_(size)
        , writer_(out, capacity)
        , buckets_(std::make_unique_for_overwrite<Bucket[]>(kBuckets))
        , filled_(kBuckets / 64, 0)
    {
        initial_.position = Lanes {};
        initial_.value = Lanes {} + load32(src);
    }

    std::size_t run();

private:
    Match measure(std::int32_t position, std::int32_t distance, int equal) const;
    void consider(
        std::int32_t position, std::int32_t distance, int equal, int cost, Match& best) const;
    void emitMatch(const Match& match);
    void emitLiterals(std::int32_t count);
    // Writes literals in long chunks while more than 15 remain; returns how many remain.
    std::int32_t writeLiteralChunks(std::int32_t count);

    const std::uint8_t* src_;
    std::int32_t size_;
    ByteWriter writer_;
    static constexpr std::size_t kBuckets = std::size_t { 1 } << kHashBits;
    std::unique_ptr<Bucket[]> buckets_;
    std::vector<std::uint64_t> filled_; // one bit a bucket: set once it left initial_
    Bucket initial_;
    std::int32_t literalStart_ = 0; // first byte not yet written
    std::int32_t previousDistance_ = 0;
};

std::size_t LzvnEncoder::run()
{
    // Held in locals: the output bytes written in between may alias members, and reloading them
    // at every position costs a good part of a position's work.
    Bucket* const buckets = buckets_.get();
    std::uint64_t* const filled = filled_.data();
    const Bucket initial = initial_;
    const std::uint8_t* const src = src_;
    const std::int32_t size = size_;
    Match pending;
    for (std::int32_t position = 0; position + 8 < size; ++position) {
        const std::uint32_t value = load32(src + position);
        Bucket& bucket = bucketAt(buckets, filled, initial,
            (((value & 0xFFFFFF) * 4161u) >> 12) & ((1u << kHashBits) - 1));
        const Bucket old = bucket;
        bucket.position = pushFront(old.position, static_cast<std::uint32_t>(position));
        bucket.value = pushFront(old.value, value);
        if (position < literalStart_)
            continue;

        // Entries that share at least 3 bytes and are in reach (a distance of 0, an initial entry
        // seen from position 0, wraps round to out of reach); most positions have none.
        const Lanes distance = static_cast<std::uint32_t>(position) - old.position;
        const Lanes found = (((old.value ^ value) & 0xFFFFFF) == 0) & (distance - 1 < kMaxDistance);
        Match best;
        if (anyLane(found)) {
#pragma GCC unroll 4
            for (int i = 0; i < kBucketEntries; ++i) {
                if (found[i] != 0)
                    consider(position, static_cast<std::int32_t>(distance[i]),
                        equalBytes(old.value[i], value), distance[i] < kSmallDistanceLimit ? 2 : 3,
                        best);
            }
        }
        if (previousDistance_ != 0) {
            const int equal = equalBytes(load32(src + position - previousDistance_), value);
            if (equal >= 3)
                consider(position, previousDistance_, equal, 1, best);
        }

        if (best.length() == 0) {
            if (position - literalStart_ >= kLiteralBacklog) {
                if (pending.length() > 0) {
                    emitMatch(pending);
                    pending = {};
                } else {
                    emitLiterals(kMaxChunk);
                }
            }
        } else if (pending.length() == 0) {
            pending = best;
        } else if (pending.end <= best.start) {
            emitMatch(pending);
            pending = best;
        } else {
            emitMatch(best.score > pending.score ? best : pending);
            pending = {};
        }
        if (writer_.overflow())
            return 0;
    }
    // A match still pending at the end is left out: its bytes go out as literals.
    emitLiterals(size_ - literalStart_);
    writer_.put(0x06);
    for (int i = 0; i < 7; ++i)
        writer_.put(0);
    return writer_.overflow() ? 0 : writer_.size();
}

// Both are inlined: they run for every candidate, and the calls cost as much as their work.
[[gnu::always_inline]] inline Match LzvnEncoder::measure(
    std::int32_t position, std::int32_t distance, int equal) const
{
    Match match;
    match.distance = distance;
    match.end = position + equal;
    bool whole = equal == 4;
    while (whole && match.end + 4 < size_) {
        const int more = equalBytes(load32(src_ + match.end), load32(src_ + match.end - distance));
        match.end += more;
        whole = more == 4;
    }
    std::int32_t start = position;
    std::int32_t ref = position - distance;
    while (start > literalStart_ && ref > 0 && src_[start - 1] == src_[ref - 1]) {
        --start;
        --ref;
    }
    match.start = start;
    return match;
}

[[gnu::always_inline]] inline void LzvnEncoder::consider(
    std::int32_t position, std::int32_t distance, int equal, int cost, Match& best) const
{
    Match candidate = measure(position, distance, equal);
    candidate.score = candidate.length() - cost;
    if (candidate.score > best.score
        || (candidate.score == best.score && candidate.end > best.end + 1))
        best = candidate;
}

std::int32_t LzvnEncoder::writeLiteralChunks(std::int32_t count)
{
    const std::uint8_t* bytes = src_ + literalStart_;
    while (count > 15) {
        const std::int32_t chunk = std::min(count, kMaxChunk);
        writer_.put(0xE0);
        writer_.put(static_cast<std::uint32_t>(chunk - 16));
        writer_.putBytes(bytes, static_cast<std::size_t>(chunk));
        bytes += chunk;
        count -= chunk;
        literalStart_ += chunk;
    }
    return count;
}

void LzvnEncoder::emitLiterals(std::int32_t count)
{
    const std::int32_t rest = writeLiteralChunks(count);
    if (rest > 0) {
        writer_.put(0xE0 + static_cast<std::uint32_t>(rest));
        writer_.putBytes(src_ + literalStart_, static_cast<std::size_t>(rest));
        literalStart_ += rest;
    }
}

void LzvnEncoder::emitMatch(const Match& match)
{
    std::int32_t l = writeLiteralChunks(match.start - literalStart_);
    if (l >= 4) {
        writer_.put(0xE0 + static_cast<std::uint32_t>(l));
        writer_.putBytes(src_ + literalStart_, static_cast<std::size_t>(l));
        literalStart_ += l;
        l = 0;
    }
    const std::int32_t m = match.length();
    const std::int32_t d = match.distance;
    const std::int32_t first = std::min(m, 10 - 2 * l);
    std::int32_t rest = m - first;
    const auto head = static_cast<std::uint32_t>((l << 6) | ((first - 3) << 3));
    const auto distance = static_cast<std::uint32_t>(d);
    if (d == previousDistance_) {
        writer_.put(l == 0 ? 0xF0 + static_cast<std::uint32_t>(first) : head | 6);
    } else if (d < kSmallDistanceLimit) {
        writer_.put(head | (distance >> 8));
        writer_.put(distance & 0xFF);
    } else if (d >= kMediumDistanceLimit || rest == 0 || first + rest > 34) {
        writer_.put(head | 7);
        writer_.put16(distance);
    } else {
        const auto packed = static_cast<std::uint32_t>(first + rest - 3);
        writer_.put(0xA0 | static_cast<std::uint32_t>(l << 3) | (packed >> 2));
        writer_.put16((distance << 2) | (packed & 3));
        rest = 0;
    }
    writer_.putBytes(src_ + literalStart_, static_cast<std::size_t>(l));
    while (rest > 15) {
        const std::int32_t chunk = std::min(rest, kMaxChunk);
        writer_.put(0xF0);
        writer_.put(static_cast<std::uint32_t>(chunk - 16));
        rest -= chunk;
    }
    if (rest > 0)
        writer_.put(0xF0 + static_cast<std::uint32_t>(rest));
    previousDistance_ = d;
    literalStart_ = match.end;
}

} // namespace

std::size_t encodeLzvn(
    const std::uint8_t* src, std::size_t srcSize, std::uint8_t* out, std::size_t capacity)
{
    if (srcSize < 8 || srcSize >= (std::size_t { 1 } << 31))
        return 0;
    LzvnEncoder encoder(src, static_cast<std::int32_t>(srcSize), out, capacity);
    return encoder.run();
}

} // namespace lzfse
