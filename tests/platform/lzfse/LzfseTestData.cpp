/*
 * Supplies the codec tests with inputs, read from fixture files or generated from a seed, and
 * wraps the codec's buffer calls in functions that take and return byte vectors. encode and decode
 * size the output buffer first and then trim it to the length the codec returned. withoutEnd,
 * concat and putU32 let a test assemble one stream out of several blocks.
 */
#include "LzfseTestData.h"

#include "platform/lzfse/Lzfse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace lzfse::test {

Bytes readFixture(const std::string& fileName)
{
    const std::filesystem::path root = LUMIVO_FIXTURES;
    std::ifstream file(root / "lzfse" / fileName, std::ios::binary);
    if (!file) {
        // A non-fatal failure: the test is marked failed but runs on with an empty vector, so two
        // missing files that compare equal still cannot pass.
        ADD_FAILURE() << "missing fixture " << (root / "lzfse" / fileName);
        return {};
    }
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937_64 rng(seed);
    Bytes out(size);
    // Each 64-bit draw fills eight bytes, low byte first, whatever the host's byte order. The
    // inner bound cuts the last draw short: size 13 takes 8 bytes, then 5.
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = rng();
        for (std::size_t j = 0; j < 8 && i + j < size; ++j)
            out[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return out;
}

Bytes repetitiveBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const std::array<std::string, 6> phrases = { "the quick brown fox ", "jumps over ",
        "the lazy dog. ", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "0123456789", "\x01\x02\x03" };
    Bytes out;
    out.reserve(size + 64);
    while (out.size() < size) {
        const std::string& phrase = phrases[rng() % phrases.size()];
        out.insert(out.end(), phrase.begin(), phrase.end());
        if (rng() % 16 == 0)
            out.push_back(static_cast<std::uint8_t>(rng()));
        // Above 1000 bytes the subtraction below cannot wrap, and the copy stays inside the data:
        // at 1200 bytes, from is at most 699 and the last byte read at most 1098.
        if (rng() % 64 == 0 && out.size() > 1000) {
            // Copy a long stretch from far back.
            const std::size_t from = rng() % (out.size() - 500);
            for (std::size_t i = 0; i < 400; ++i)
                out.push_back(out[from + i]);
        }
    }
    out.resize(size);
    return out;
}

Bytes jsonLikeBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const std::array<const char*, 5> kinds = { "pen", "arrow", "rectangle", "text", "ellipse" };
    std::string text;
    text.reserve(size + 4096);
    text += "{\"boards\":[{\"name\":\"Board\",\"annotations\":[";
    // Coordinates in hundredths, written as decimals.
    const auto number = [&](long hundredths) {
        text += std::to_string(hundredths / 100);
        text += '.';
        // The remainder of a negative number is negative and would give a character below '0',
        // hence labs: -1234 becomes "-12.34".
        text += static_cast<char>('0' + std::labs(hundredths) / 10 % 10);
        text += static_cast<char>('0' + std::labs(hundredths) % 10);
    };
    while (text.size() < size) {
        text += "{\"id\":\"" + std::to_string(rng()) + "-" + std::to_string(rng() % 65536)
            + "\",\"type\":\"";
        text += kinds[rng() % kinds.size()];
        text += "\",\"color\":{\"red\":" + std::to_string(rng() % 256) + ",\"green\":"
            + std::to_string(rng() % 256) + ",\"blue\":" + std::to_string(rng() % 256)
            + ",\"alpha\":1},\"lineWidth\":" + std::to_string(1 + rng() % 8) + ",\"points\":[";
        const int points = 2 + static_cast<int>(rng() % 40);
        long x = static_cast<long>(rng() % 192000);
        long y = static_cast<long>(rng() % 108000);
        for (int i = 0; i < points; ++i) {
            // The cast comes before the subtraction because rng() is unsigned; the step is then
            // -1000 to 1000, at most ten units either way.
            x += static_cast<long>(rng() % 2001) - 1000;
            y += static_cast<long>(rng() % 2001) - 1000;
            text += i > 0 ? ",{\"x\":" : "{\"x\":";
            number(x);
            text += ",\"y\":";
            number(y);
            text += '}';
        }
        text += "],\"isHidden\":false},";
    }
    // The cut can fall inside a record, so the text need not parse as JSON.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes encode(const Bytes& input)
{
    Bytes out(input.size() + input.size() / 16 + 64);
    const std::size_t size = encodeBuffer(out.data(), out.size(), input.data(), input.size());
    // A size of zero counts as failure to encode, even for empty input.
    EXPECT_GT(size, 0u);
    out.resize(size);
    return out;
}

Bytes decode(const Bytes& stream, std::size_t capacity)
{
    Bytes out(capacity);
    const std::size_t size = decodeBuffer(out.data(), out.size(), stream.data(), stream.size());
    out.resize(size);
    return out;
}

Bytes withoutEnd(const Bytes& stream)
{
    EXPECT_GE(stream.size(), 4u);
    return Bytes(stream.begin(), stream.end() - 4);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

void putU32(Bytes& out, std::uint32_t value)
{
    // Low byte first: 0x12345678 is appended as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace lzfse::test
