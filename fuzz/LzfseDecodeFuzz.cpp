// Feeds arbitrary bytes to the decoder, once with ample output space and once with little, and
// checks that the short result is the start of the full one.
#include "platform/lzfse/Lzfse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> full(std::size_t { 4 } << 20);
    static std::vector<std::uint8_t> part(4096);

    const std::size_t decoded = lzfse::decodeBuffer(full.data(), full.size(), data, size);
    if (decoded > full.size())
        std::abort();

    const std::size_t capacity = size % part.size();
    const std::size_t partial = lzfse::decodeBuffer(part.data(), capacity, data, size);
    if (partial > capacity)
        std::abort();
    if (decoded > 0 && decoded < full.size()) {
        // A sound stream: the short decode gives its first bytes.
        const std::size_t expected = decoded < capacity ? decoded : capacity;
        if (partial != expected || std::memcmp(part.data(), full.data(), expected) != 0)
            std::abort();
    }
    return 0;
}
