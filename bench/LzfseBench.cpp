// LZFSE encode and decode speed (bytes of uncompressed data per second) and compression ratio,
// on the reference vectors, on JSON of 2 KB, 100 KB, 2 MB and 10 MB, and on a 10 MB board
// document as the program stores it. Build with -O2 and with -O3 to compare both.
#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"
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

// The stream iterators copy raw bytes and skip no whitespace. A file that cannot be opened gives
// an empty vector, not an error.
Bytes readVector(const std::string& fileName)
{
    std::ifstream file(std::string(LUMIVO_FIXTURES) + "/lzfse/" + fileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Boards as the document stores them: annotations with ids, kinds, styles and point lists.
Bytes boardJson(std::size_t size)
{
    // The seed is fixed, so each call starts the same sequence. The 2 MB text is therefore the
    // first 2,000,000 bytes of the 10 MB one, and results can be compared between runs.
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
                // The cast comes before the subtraction because rng() is unsigned: a draw of 3
                // must give -3, not wrap round to a huge number. Each step moves by -6 to just
                // under +7.
                x += static_cast<int>(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
                y += static_cast<int>(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
                text += (i > 0 ? ",{\"x\":" : "{\"x\":") + std::to_string(x)
                    + ",\"y\":" + std::to_string(y) + "}";
            }
            text += "]}";
        }
        text += "]},";
    }
    // The loop ends only once the text has reached `size`, so this cuts and never pads. The cut
    // can fall inside a token, so the result is input for a compressor, not for a JSON parser.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// The stored form of a board of pen strokes, shapes and text, cut to `size` bytes.
Bytes boardDocument(std::size_t size)
{
    BoardState state;
    state.zoomScale = 1;
    std::mt19937 rng(7);
    for (int i = 0; state.annotations.size() < 200000; ++i) {
        SerializableAnnotation a;
        // The counter is split over two fields to keep ids distinct: its low 16 bits go in the
        // second argument and the next 8 in uchar(i >> 16). Items 1 and 65537 share the first part
        // (1) but differ in the other (0 and 1).
        a.id = QUuid(
            uint(rng()), ushort(i), 0x4A1F, 0x8C, 0x2D, uchar(i >> 16), uchar(rng()), 3, 4, 5, 6);
        a.type = i % 2 ? QStringLiteral("pen") : QStringLiteral("rectangle");
        a.fillStyle = SerializableColorStyle::color({ 0.2, 0.4, 0.6, 1 });
        a.borderStyle = SerializableColorStyle::color({ 1, (i % 10) / 10.0, 0, 0.8 });
        a.thickness = 3;
        a.bounds = QRectF(i % 1000, i / 10.0, 120.5, 64.25);
        a.fontWeight = QStringLiteral("regular");
        a.name = QStringLiteral("Item %1").arg(i);
        const int points = i % 2 ? 100 : 4;
        double x = rng() % 1920;
        double y = rng() % 1080;
        for (int p = 0; p < points; ++p) {
            x += int(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
            y += int(rng() % 13) - 6 + (rng() % 1000) / 1000.0;
            a.points.emplace_back(x, y);
        }
        state.annotations.push_back(std::move(a));
        // Encoding serialises the whole board, so the size is tested only after every 1,000 items.
        // The loop's limit of 200,000 items ends it if the size is not reached before.
        if (state.annotations.size() % 1000 == 0 && encodeJson(state)->size() > qsizetype(size))
            break;
    }
    // left() cuts a longer document to `size` and returns a shorter one whole.
    const QByteArray json = encodeJson(state).value().left(qsizetype(size));
    return Bytes(json.begin(), json.end());
}

struct Sample {
    std::string name;
    Bytes input;
    std::size_t referenceSize; // the reference encoder's output, 0 when not known
};

// The samples are built on the first call and kept until the program ends, so the returned
// reference stays valid and repeated runs of a benchmark do not build them again. An unknown name
// gets the first sample, json3k, so names registered below must match the names here exactly.
const Sample& sample(const std::string& name)
{
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> all;
        for (const char* vector : { "json3k", "words4000", "json100k", "random64k", "zeros1m" })
            all.push_back({ vector, readVector(std::string(vector) + ".bin"),
                readVector(std::string(vector) + ".lzfse").size() });
        all.push_back({ "board10MB", boardJson(10'000'000), 0 });
        const Bytes json100k = readVector("json100k.bin");
        // Needs json100k.bin to hold at least 2048 bytes.
        all.push_back({ "json2k", Bytes(json100k.begin(), json100k.begin() + 2048), 0 });
        all.push_back({ "json2m", boardJson(2'000'000), 0 });
        all.push_back({ "json10m", boardJson(10'000'000), 0 });
        all.push_back({ "boardDocument10m", boardDocument(10'000'000), 0 });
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
    // Data that does not compress can come out larger than it went in, so the buffer gets a
    // sixteenth more plus 64 bytes: 2240 for an input of 2048. The resize below then trims it to
    // the length the encoder returned.
    Bytes out(input.size() + input.size() / 16 + 64);
    out.resize(lzfse::encodeBuffer(out.data(), out.size(), input.data(), input.size()));
    return out;
}

// The two quotients point in opposite directions. With 100,000 bytes in, 25,000 out and a
// reference of 20,000, ratio is 4 (higher is better) and vsReference is 1.25 (lower is better).
// Without a reference size the second is left out, which also avoids dividing by zero.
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
    // Allocated once, before the loop, so that the timing covers encoding alone. The size has to
    // match the bound used in compress().
    Bytes out(s.input.size() + s.input.size() / 16 + 64);
    std::size_t size = 0;
    for (auto _ : state) {
        size = lzfse::encodeBuffer(out.data(), out.size(), s.input.data(), s.input.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.input.size()));
    setRatio(state, s, size);
}

// The stream is made by our own encoder before timing starts. Only the decoded length is compared
// with the input, not the bytes.
void BM_LzfseDecode(benchmark::State& state, const std::string& name)
{
    const Sample& s = sample(name);
    const Bytes stream = compress(s.input);
    Bytes out(s.input.size());
    for (auto _ : state) {
        std::size_t size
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
        std::size_t size
            = lzfse::decodeBuffer(out.data(), out.size(), stream.data(), stream.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.input.size()));
}

// The initialiser runs during static initialisation, so the cases are registered before the runner
// chooses among them; the value 0 itself has no use. Only names are passed on here, and no sample
// is built until a benchmark asks for it.
const int registered = [] {
    for (const char* name : { "json2k", "json3k", "words4000", "json100k", "random64k", "zeros1m",
             "json2m", "json10m", "board10MB", "boardDocument10m" }) {
        benchmark::RegisterBenchmark(
            (std::string("LzfseEncode/") + name).c_str(), BM_LzfseEncode, std::string(name));
        benchmark::RegisterBenchmark(
            (std::string("LzfseDecode/") + name).c_str(), BM_LzfseDecode, std::string(name));
    }
    // A name listed here needs an .lzfse fixture, because the benchmark opens that file as its
    // stream, so the samples generated in memory cannot be added.
    for (const char* name : { "json100k", "random64k", "zeros1m" })
        benchmark::RegisterBenchmark((std::string("LzfseDecodeReference/") + name).c_str(),
            BM_LzfseDecodeReference, std::string(name));
    return 0;
}();

} // namespace
