#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int itemCount = 10000;

// A mix as boards hold them: pen strokes with many points, shapes, gradients, text and images.
SerializableAnnotation mixedItem(int i)
{
    SerializableAnnotation a;
    a.id = QUuid::createUuid();
    a.fillStyle = SerializableColorStyle::color({ 0.2, 0.4, 0.6, 1 });
    a.borderStyle = SerializableColorStyle::color({ 1, 0.1 * (i % 10), 0, 0.8 });
    a.thickness = 3;
    a.cornerRadius = 0;
    a.bounds = QRectF(i % 1000, i / 10.0, 120.5, 64.25);
    a.obbPoints = std::vector<QPointF> { a.bounds.topLeft(), a.bounds.topRight(),
        a.bounds.bottomRight(), a.bounds.bottomLeft() };
    a.filled = i % 3 == 0;
    a.fontWeight = QStringLiteral("regular");
    a.fontSize = 24;
    a.isFlippedHorizontally = false;
    a.isFlippedVertically = false;
    a.textAlignment = QStringLiteral("leading");
    a.isUnderlined = false;
    a.isItalic = false;
    a.fontFamily = QStringLiteral("System Font");
    a.rotation = (i % 7) * 12.5;
    switch (i % 5) {
    case 0:
        a.type = QStringLiteral("pen");
        for (int p = 0; p < 60; ++p)
            a.points.emplace_back(i + p * 1.37, i * 0.5 + p * 0.91);
        break;
    case 1:
        a.type = QStringLiteral("rectangle");
        a.points = a.obbPoints.value();
        a.topLeftRadius = 4;
        break;
    case 2:
        a.type = QStringLiteral("arrow");
        a.points = { a.bounds.topLeft(), a.bounds.bottomRight() };
        a.borderStyle
            = SerializableColorStyle::gradient({ { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 } },
                { 0, 0.5 }, { 1, 0.5 }, { 0.1, 0.5, 0.9 } });
        break;
    case 3:
        a.type = QStringLiteral("text");
        a.text = QStringLiteral("Note %1: remember to check the figures before Friday").arg(i);
        a.textWidth = 240;
        break;
    default:
        a.type = QStringLiteral("snip");
        a.points = a.obbPoints.value();
        a.backgroundImageID
            = QStringLiteral("3f1c9a7e5b2d4c6a8e0f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9a0b1c2d");
        break;
    }
    a.name = QStringLiteral("Item %1").arg(i);
    return a;
}

const BoardState& largeBoard()
{
    static const BoardState state = [] {
        BoardState s;
        s.annotations.reserve(itemCount);
        for (int i = 0; i < itemCount; ++i)
            s.annotations.push_back(mixedItem(i));
        s.backgroundColor = SerializableColorStyle::color({ 1, 1, 1, 1 });
        s.isBackgroundEnabled = true;
        s.zoomScale = 1;
        s.zoomOffset = QSizeF(0, 0);
        return s;
    }();
    return state;
}

void BM_BoardStateEncode(benchmark::State& state)
{
    const BoardState& board = largeBoard();
    qint64 bytes = 0;
    for (auto _ : state) {
        const Expected<QByteArray> json = encodeJson(board);
        bytes = json->size();
        benchmark::DoNotOptimize(json->constData());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["json_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BoardStateEncode)->Unit(benchmark::kMillisecond);

void BM_BoardStateDecode(benchmark::State& state)
{
    const QByteArray json = encodeJson(largeBoard()).value();
    for (auto _ : state) {
        const Expected<BoardState> board = decodeJson<BoardState>(json);
        benchmark::DoNotOptimize(board->annotations.data());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_BoardStateDecode)->Unit(benchmark::kMillisecond);

} // namespace
