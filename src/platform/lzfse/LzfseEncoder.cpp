#include "LzfseEncoder.h"

#include "ByteIo.h"
#include "ByteSink.h"
#include "LzfseBlockWriter.h"
#include "LzfseFormat.h"
#include "MatchHistory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace lzfse {

namespace {

// A match this long is taken at once, without waiting for a better one.
constexpr std::int32_t kGoodMatch = 40;
// Longest match taken from one search; longer runs continue with the next search.
constexpr std::int32_t kMaxMatchSearch = 100 * static_cast<std::int32_t>(kMaxM);
// Pending literal bytes beyond which output is forced, so literal runs stay short.
constexpr std::int32_t kLiteralBacklog = 8 * static_cast<std::int32_t>(kMaxL);
// Room the reference keeps in a block, in triplets and literal bytes.
constexpr std::size_t kTripletReserve = 9;
constexpr std::size_t kLiteralReserve = 16;

struct Match {
    std::int32_t start = 0;
    std::int32_t ref = 0;
    std::int32_t length = 0; // 0: no match
};

// Length of the match at pos from ref, whose first 4 bytes are known equal. Compares 8 bytes
// at a time while fewer than `limit` are known, so it may end a few bytes past it.
std::int32_t matchLength(
    const std::uint8_t* src, std::int32_t ref, std::int32_t pos, std::int32_t limit)
{
    std::int32_t length = 4;
    while (length < limit) {
        const std::uint64_t diff = load64(src + ref + length) ^ load64(src + pos + length);
        if (diff != 0)
            return length + (std::countr_zero(diff) >> 3);
        length += 8;
    }
    return length;
}

// How many bytes before start equal those before ref, up to `limit` bytes.
std::int32_t backwardLength(
    const std::uint8_t* src, std::int32_t start, std::int32_t ref, std::int32_t limit)
{
    std::int32_t length = 0;
    while (length + 8 <= limit) {
        const std::uint64_t diff
            = load64(src + start - length - 8) ^ load64(src + ref - length - 8);
        if (diff != 0)
            return length + (std::countl_zero(diff) >> 3);
        length += 8;
    }
    while (length < limit && src[start - length - 1] == src[ref - length - 1])
        ++length;
    return length;
}

class LzfseEncoder {
public:
    LzfseEncoder(std::uint8_t* dst, std::size_t capacity)
        : sink_(dst, capacity)
        , blockLiterals_(kMaxBlockLiterals + 8)
        , blockOutput_(kMaxV2BlockSize + 8)
    {
        triplets_.resize(kMaxBlockMatches);
    }

    // Encodes one piece of input with a fresh match history.
    bool encodeSegment(const std::uint8_t* src, std::int32_t size);
    bool finish();
    std::size_t size() const { return sink_.size(); }

private:
    void emitMatch(const Match& match);
    void emitLiterals(std::int32_t count)
    {
        emitMatch({ literalStart_ + count, literalStart_ + count - 1, 0 });
    }
    void flushBlock();

    ByteSink sink_;
    MatchHistory history_;
    bool usedHistory_ = false;
    std::vector<std::uint8_t> blockLiterals_;
    std::vector<std::uint8_t> blockOutput_;
    std::vector<Triplet> triplets_; // the first tripletCount_ are the block's
    std::size_t tripletCount_ = 0;
    std::size_t literalCount_ = 0;
    const std::uint8_t* src_ = nullptr;
    std::int32_t literalStart_ = 0; // first input byte no triplet covers yet
    std::int32_t blockStart_ = 0; // first input byte of the block being gathered
};

bool LzfseEncoder::encodeSegment(const std::uint8_t* src, std::int32_t size)
{
    src_ = src;
    literalStart_ = 0;
    blockStart_ = 0;
    if (usedHistory_)
        history_.reset();
    usedHistory_ = true;

    Match pending;
    const std::int32_t end = size - 8; // positions searched: [0, end)
    for (std::int32_t pos = 0; pos < end; ++pos) {
        // Bytes already covered by a match only enter the history.
        for (const std::int32_t covered = std::min(literalStart_, end); pos < covered; ++pos)
            history_.insert(pos, load32(src + pos));
        if (pos >= end)
            break;

        std::array<std::int32_t, MatchHistory::kSlots> positions;
        int candidates = history_.insertAndFind(pos, load32(src + pos), positions);
        // The longest match; between equal ones the nearest.
        Match best;
        for (; candidates != 0; candidates &= candidates - 1) {
            const std::int32_t ref = positions[std::countr_zero(static_cast<unsigned>(candidates))];
            const std::int32_t length = matchLength(src, ref, pos, end - pos);
            if (length > best.length || (length == best.length && ref > best.ref))
                best = { pos, ref, length };
        }

        if (best.length == 0) {
            if (pos - literalStart_ > kLiteralBacklog) {
                if (pending.length > 0) {
                    emitMatch(pending);
                    pending = {};
                } else {
                    emitLiterals(static_cast<std::int32_t>(kMaxL));
                }
            }
            continue;
        }

        const std::int32_t back = backwardLength(
            src, best.start, best.ref, std::min(best.start - literalStart_, best.ref));
        best.start -= back;
        best.ref -= back;
        best.length = std::min(best.length, kMaxMatchSearch) + back;

        // A short match waits a step (pending) for an overlapping longer one; a long one goes
        // out at once.
        if (best.length >= kGoodMatch) {
            emitMatch(best);
            pending = {};
        } else if (pending.length == 0) {
            pending = best;
        } else if (pending.start + pending.length <= best.start) {
            emitMatch(pending);
            pending = best;
        } else {
            emitMatch(best.length > pending.length ? best : pending);
            pending = {};
        }
        if (sink_.overflow())
            return false;
    }
    if (pending.length > 0)
        emitMatch(pending);
    if (size > literalStart_)
        emitLiterals(size - literalStart_);
    flushBlock();
    return !sink_.overflow();
}

void LzfseEncoder::emitMatch(const Match& match)
{
    std::uint32_t l = static_cast<std::uint32_t>(match.start - literalStart_);
    std::uint32_t m = static_cast<std::uint32_t>(match.length);
    const auto d = static_cast<std::uint32_t>(match.start - match.ref);

    // Long runs are cut into several triplets; all the triplets of one match go into the
    // same block.
    const std::uint32_t literalOnly = l > kMaxL ? (l - 1) / kMaxL : 0;
    const std::uint32_t longParts = m > kMaxM ? (m - 1) / kMaxM : 0;
    const std::uint32_t lastL = longParts > 0 ? 0 : l - literalOnly * kMaxL;
    const std::uint32_t lastM = m - longParts * kMaxM;
    const std::size_t parts = literalOnly + longParts + ((lastL | lastM) != 0 ? 1 : 0);
    if (tripletCount_ + parts - 1 + kTripletReserve > kMaxBlockMatches
        || literalCount_ + l + kLiteralReserve > kMaxBlockLiterals)
        flushBlock();

    std::memcpy(blockLiterals_.data() + literalCount_, src_ + literalStart_, l);
    literalCount_ += l;
    Triplet* out = triplets_.data() + tripletCount_;
    for (; l > kMaxL; l -= kMaxL)
        *out++ = { kMaxL, 0, 1 };
    for (; m > kMaxM; m -= kMaxM) {
        *out++ = { l, kMaxM, d };
        l = 0;
    }
    if (l != 0 || m != 0)
        *out++ = { l, m, d };
    tripletCount_ = static_cast<std::size_t>(out - triplets_.data());
    literalStart_ = match.start + match.length;
}

void LzfseEncoder::flushBlock()
{
    if (tripletCount_ == 0)
        return;
    const std::span<Triplet> triplets(triplets_.data(), tripletCount_);
    const auto rawBytes = static_cast<std::uint32_t>(literalStart_ - blockStart_);
    codeRepeatedDistances(triplets);
    const std::size_t blockSize
        = writeV2Block(triplets, blockLiterals_.data(), literalCount_, blockOutput_.data());
    if (blockSize < kRawHeaderSize + rawBytes) {
        sink_.write(blockOutput_.data(), blockSize);
    } else {
        std::array<std::uint8_t, kRawHeaderSize> header;
        store32(header.data(), kRawMagic);
        store32(header.data() + 4, rawBytes);
        sink_.write(header.data(), header.size());
        sink_.write(src_ + blockStart_, rawBytes);
    }
    tripletCount_ = 0;
    literalCount_ = 0;
    blockStart_ = literalStart_;
}

bool LzfseEncoder::finish()
{
    std::array<std::uint8_t, kMagicSize> magic;
    store32(magic.data(), kEndOfStreamMagic);
    return sink_.write(magic.data(), magic.size());
}

} // namespace

namespace detail {

std::size_t encodeLzfseSegmented(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst,
    std::size_t dstCapacity, std::size_t segmentSize)
{
    if (segmentSize == 0 || segmentSize > (std::size_t { 1 } << 30))
        return 0;
    auto encoder = std::make_unique<LzfseEncoder>(dst, dstCapacity);
    std::size_t done = 0;
    do {
        const std::size_t piece = std::min(segmentSize, srcSize - done);
        if (!encoder->encodeSegment(src + done, static_cast<std::int32_t>(piece)))
            return 0;
        done += piece;
    } while (done < srcSize);
    return encoder->finish() ? encoder->size() : 0;
}

} // namespace detail

std::size_t encodeLzfse(
    const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity)
{
    return detail::encodeLzfseSegmented(src, srcSize, dst, dstCapacity, std::size_t { 1 } << 30);
}

} // namespace lzfse
