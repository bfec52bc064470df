#pragma once

#include "ByteIo.h"
#include "LzfseFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lzfse {

// The LZFSE encoder's memory of where 4-byte sequences occurred: 16,384 rows chosen by a hash of
// the 4 bytes, each keeping the last 4 positions (with their bytes) that hashed there. Each row
// is a ring: inserting overwrites its oldest slot.
class MatchHistory {
public:
    static constexpr int kSlots = 4;

    // The table is filled once, by reset(): 512 KB zeroed first and then filled would cost
    // small inputs twice.
    MatchHistory()
        : rows_(std::make_unique_for_overwrite<Row[]>(kRows))
        , heads_(std::make_unique_for_overwrite<std::uint8_t[]>(kRows))
    {
        reset();
    }

    // Forgets everything: every slot holds a position no distance can reach.
    void reset()
    {
        Row empty;
        empty.position.fill(-4 * static_cast<std::int32_t>(kMaxD));
        empty.value.fill(0);
        std::fill(rows_.get(), rows_.get() + kRows, empty);
        std::fill(heads_.get(), heads_.get() + kRows, std::uint8_t { 0 });
    }

    void insert(std::int32_t pos, std::uint32_t value)
    {
        const std::uint32_t index = rowOf(value);
        const std::uint8_t head = heads_[index];
        rows_[index].position[head] = pos;
        rows_[index].value[head] = value;
        heads_[index] = static_cast<std::uint8_t>((head + 1) & (kSlots - 1));
    }

    // Inserts pos, and returns as a bit mask the slots that held the same 4 bytes within the
    // largest distance before it (in no particular order: the positions tell which is newer);
    // `positions` receives those slots' positions.
    int insertAndFind(
        std::int32_t pos, std::uint32_t value, std::array<std::int32_t, kSlots>& positions)
    {
        const std::uint32_t index = rowOf(value);
        Row& row = rows_[index];
        int found;
#if defined(__SSE2__)
        const __m128i slots = _mm_load_si128(reinterpret_cast<const __m128i*>(row.position.data()));
        const __m128i values = _mm_load_si128(reinterpret_cast<const __m128i*>(row.value.data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(positions.data()), slots);
        const __m128i same = _mm_cmpeq_epi32(values, _mm_set1_epi32(static_cast<int>(value)));
        const __m128i near
            = _mm_cmpgt_epi32(slots, _mm_set1_epi32(pos - static_cast<std::int32_t>(kMaxD) - 1));
        found = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(same, near)));
#else
        positions = row.position;
        found = 0;
        for (int i = 0; i < kSlots; ++i) {
            if (row.value[i] == value && pos - row.position[i] <= static_cast<std::int32_t>(kMaxD))
                found |= 1 << i;
        }
#endif
        const std::uint8_t head = heads_[index];
        row.position[head] = pos;
        row.value[head] = value;
        heads_[index] = static_cast<std::uint8_t>((head + 1) & (kSlots - 1));
        return found;
    }

private:
    static constexpr int kHashBits = 14;
    static constexpr std::size_t kRows = std::size_t { 1 } << kHashBits;

    struct alignas(32) Row {
        std::array<std::int32_t, kSlots> position;
        std::array<std::uint32_t, kSlots> value;
    };

    static std::uint32_t rowOf(std::uint32_t value)
    {
        return (value * 2654435761u) >> (32 - kHashBits);
    }

    std::unique_ptr<Row[]> rows_;
    std::unique_ptr<std::uint8_t[]> heads_; // the slot the next insertion overwrites
};

} // namespace lzfse
