// LZFSE encode and decode speed (bytes of uncompressed data per second) and compression ratio,
// on the reference vectors and on a generated 10 MB board document.
#include "platform/lzfse/Lzfse.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readVector(const std::string& fileName)
{
    std::ifstream file(std::string(LUMIVO_FIXTURES) + "/lzfse/" + fileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Boards as the document stores them: annotations with ids, kinds, styles and point lists.
Bytes boardJson(std::size_t size)
{
    std::mt19937 rng(2024);
    const std::array<const char*, 6> kinds
        = { "pen", "arrow", "rectangle", "text", "ellipse", "line" };
    std::string text = "{\"version\":2,\"boards\":[";
    int board = 0;
    while (text.size() < size) {
        text += "{\"id\":\"B" + std::to_string(rng()) + "\",\"name\":\"Board "
            + std::to_string(++board) + "\",\"annotations\":[";
        for (int a = 0; a < 200 && text.size() < size; ++a) {
            text += a > 0 ? ",{" : "{";
            text += "\"id\":\"" + std::to_string(rng()) + "-" + std::to_string(rng() % 65536)
                + "-4A1F-8C2D-" + std::to_string(rng()) + "\",\"type\":\""
                + kinds[rng() % kinds.size()]
                + "\",\"color\":{\"red\":" + std::to_string((rng() % 1000) / 1000.0)
                + ",\"green\":" + std::to_string((rng() % 1000) / 1000.0)
                + ",\"blue\":" + std::to_string((rng() % 1000) / 1000.0)
                + ",\"alpha\":1},\"lineWidth\":" + std::to_string(1 + rng() % 8)
                + ",\"isHidden\":false,\"layer\":" + std::to_string(rng() % 4) + ",\"points\":[";
            const int points = 2 + static_cast<int>(rng() % 60);
            double x = rng() % 1920;
            double y = rng() % 1080;
            for (int i = 0; i < points; ++i) {
                x += static_cast<int>(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
                y += static_cast<int>(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
                text += (i > 0 ? ",{\"x\":" : "{\"x\":") + std::to_string(x)
                    + ",\"y\":" + std::to_string(y) + "}";
            }
            text += "]}";
        }
        text += "]},";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

struct Sample {
    std::string name;
    Bytes input;
    std::size_t referenceSize; // the reference encoder's output, 0 when not known
};

const Sample& sample(const std::string& name)
{
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> all;
        for (const char* vector : { "json3k", "words4000", "json100k", "random64k", "zeros1m" })
            all.push_back({ vector, readVector(std::string(vector) + ".bin"),
                readVector(std::string(vector) + ".lzfse").size() });
        all.push_back({ "board10MB", boardJson(10'000'000), 0 });
        return all;
    }();
    for (const Sample& s : samples) {
        if (s.name == name)
            return s;
    }
    return samples.front();
}

Bytes compress(const Bytes& input)
{
    Bytes out(input.size() + input.size() / 16 + 64);
    out.resize(lzfse::encodeBuffer(out.data(), out.size(), input.data(), input.size()));
    return out;
}

void setRatio(benchmark::State& state, const Sample& s, std::size_t compressedSize)
{
    state.counters["bytes"] = static_cast<double>(compressedSize);
    state.counters["ratio"]
        = static_cast<double>(s.input.size()) / static_cast<double>(compressedSize);
    if (s.referenceSize > 0)
        state.counters["vsReference"]
            = static_cast<double>(compressedSize) / static_cast<double>(s.referenceSize);
}

void BM_LzfseEncode(benchmark::State& state, const std::string& name)
{
    const Sample& s = sample(name);
    Bytes out(s.input.size() + s.input.size() / 16 + 64);
    std::size_t size = 0;
    for (auto _ : state) {
        size = lzfse::encodeBuffer(out.data(), out.size(), s.input.data(), s.input.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.input.size()));
    setRatio(state, s, size);
}

void BM_LzfseDecode(benchmark::State& state, const std::string& name)
{
    const Sample& s = sample(name);
    const Bytes stream = compress(s.input);
    Bytes out(s.input.size());
    for (auto _ : state) {
        const std::size_t size
            = lzfse::decodeBuffer(out.data(), out.size(), stream.data(), stream.size());
        benchmark::DoNotOptimize(size);
        if (size != s.input.size())
            state.SkipWithError("decoded size differs");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.input.size()));
    setRatio(state, s, stream.size());
}

// The reference encoder's own streams, to compare decoding of a stream we did not write.
void BM_LzfseDecodeReference(benchmark::State& state, const std::string& name)
{
    const Sample& s = sample(name);
    const Bytes stream = readVector(name + ".lzfse");
    Bytes out(s.input.size());
    for (auto _ : state) {
        const std::size_t size
            = lzfse::decodeBuffer(out.data(), out.size(), stream.data(), stream.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.input.size()));
}

const int registered = [] {
    for (const char* name :
        { "json3k", "words4000", "json100k", "random64k", "zeros1m", "board10MB" }) {
        benchmark::RegisterBenchmark(
            (std::string("LzfseEncode/") + name).c_str(), BM_LzfseEncode, std::string(name));
        benchmark::RegisterBenchmark(
            (std::string("LzfseDecode/") + name).c_str(), BM_LzfseDecode, std::string(name));
    }
    for (const char* name : { "json100k", "random64k", "zeros1m" })
        benchmark::RegisterBenchmark((std::string("LzfseDecodeReference/") + name).c_str(),
            BM_LzfseDecodeReference, std::string(name));
    return 0;
}();

} // namespace
