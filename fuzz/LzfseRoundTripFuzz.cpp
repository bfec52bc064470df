// Compresses arbitrary bytes, decompresses the result and compares; also checks that one byte
// less output space than the stream needs makes the encoder fail cleanly.
#include "platform/lzfse/Lzfse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> encoded(size + size / 8 + 64);
    const std::size_t encodedSize = lzfse::encodeBuffer(encoded.data(), encoded.size(), data, size);
    if (encodedSize == 0 || encodedSize > size + 12)
        std::abort();

    std::vector<std::uint8_t> decoded(size + 1);
    const std::size_t decodedSize
        = lzfse::decodeBuffer(decoded.data(), decoded.size(), encoded.data(), encodedSize);
    if (decodedSize != size || (size > 0 && std::memcmp(decoded.data(), data, size) != 0))
        std::abort();

    std::vector<std::uint8_t> tight(encodedSize - 1);
    if (lzfse::encodeBuffer(tight.data(), tight.size(), data, size) != 0)
        std::abort();
    return 0;
}
