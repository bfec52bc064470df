#include "models/Annotation.h"
#include "utils/AnnotationGeometry.h"
#include "utils/HitTest.h"
#include "utils/QtTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// Where items lie and what is under the pointer, over boards of 100,000 mixed items. The
// "per_item" counter is the time per item.

namespace {

constexpr std::size_t kItemCount = 100'000;

// A board of every drawable kind, scattered over a large canvas; a fixed seed keeps runs
// comparable. Every item's bounds and turned box are stored, as on a real board.
std::vector<Annotation> mixedBoard(std::size_t count, bool withTexts)
{
    std::mt19937 random(20240501);
    std::uniform_real_distribution<double> position(0, 4000);
    std::uniform_real_distribution<double> extent(5, 200);
    std::uniform_real_distribution<double> step(-6, 6);
    const QtTextMeasurer measurer;

    const AnnotationType kinds[] = { AnnotationType::pen, AnnotationType::rectangle,
        AnnotationType::circle, AnnotationType::line, AnnotationType::arrow, AnnotationType::snip,
        AnnotationType::text };
    const std::size_t kindCount = withTexts ? 7 : 6;

    std::vector<Annotation> board;
    board.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Annotation item;
        item.type = kinds[i % kindCount];
        item.thickness = 1 + static_cast<double>(i % 8);
        item.filled = i % 3 == 0;
        item.rotation = i % 4 == 0 ? 30 : 0;
        const QPointF origin(position(random), position(random));
        const double width = extent(random);
        const double height = extent(random);
        switch (item.type) {
        case AnnotationType::pen: {
            QPointF point = origin;
            for (int p = 0; p < 24; ++p) {
                item.points.push_back(point);
                point += QPointF(step(random) + 3, step(random));
            }
            break;
        }
        case AnnotationType::line:
        case AnnotationType::arrow:
            item.points = { origin, origin + QPointF(width, height) };
            break;
        case AnnotationType::text: {
            item.points = { origin };
            TextProperties properties;
            properties.text = QStringLiteral("Note %1\nsecond line").arg(i);
            properties.fontSize = 12 + static_cast<double>(i % 24);
            item.textProperties = properties;
            break;
        }
        default:
            item.points = { origin, origin + QPointF(width, 0), origin + QPointF(width, height),
                origin + QPointF(0, height) };
            break;
        }
        item.bounds = calculateBounds(item, measurer);
        item.obbPoints = calculateOBBPoints(item);
        board.push_back(std::move(item));
    }
    return board;
}

const std::vector<Annotation>& boardWithTexts()
{
    static const std::vector<Annotation> board = mixedBoard(kItemCount, true);
    return board;
}

const std::vector<Annotation>& boardWithoutTexts()
{
    static const std::vector<Annotation> board = mixedBoard(kItemCount, false);
    return board;
}

void perItem(benchmark::State& state, std::size_t items)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A point off the canvas: every item is tested, topmost first, and none is hit.
void BM_HitTestMissesEveryItem(benchmark::State& state)
{
    const auto& board = boardWithTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(topmostAnnotationAt(board, { -500, -500 }));
    perItem(state, board.size());
}
BENCHMARK(BM_HitTestMissesEveryItem)->Unit(benchmark::kMillisecond);

// A point among the items: the search stops at the topmost one hit.
void BM_HitTestOnTheCanvas(benchmark::State& state)
{
    const auto& board = boardWithTexts();
    std::size_t tested = 0;
    for (auto _ : state) {
        auto hit = topmostAnnotationAt(board, { 2000, 2000 });
        tested += hit ? board.size() - *hit : board.size();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["items_tested"]
        = benchmark::Counter(static_cast<double>(tested), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitTestOnTheCanvas)->Unit(benchmark::kMicrosecond);

// Recomputes the bounds and turned boxes of every item of the board, once per iteration.
void measureBoundsOf(benchmark::State& state, std::vector<Annotation> board)
{
    const QtTextMeasurer measurer;
    for (auto _ : state) {
        for (Annotation& item : board) {
            item.bounds = calculateBounds(item, measurer);
            item.obbPoints = calculateOBBPoints(item);
        }
        benchmark::ClobberMemory();
    }
    perItem(state, board.size());
}

// Bounds and turned boxes of strokes and shapes (no text measuring).
void BM_BoundsOfShapesAndStrokes(benchmark::State& state)
{
    measureBoundsOf(state, boardWithoutTexts());
}
BENCHMARK(BM_BoundsOfShapesAndStrokes)->Unit(benchmark::kMillisecond);

// Bounds and turned boxes of a mixed board, one item in seven a two-line text measured with
// the real text layout.
void BM_BoundsOfMixedItems(benchmark::State& state)
{
    measureBoundsOf(state, boardWithTexts());
}
BENCHMARK(BM_BoundsOfMixedItems)->Unit(benchmark::kMillisecond);

void BM_SelectionBoundsOfEveryItem(benchmark::State& state)
{
    const auto& board = boardWithTexts();
    QSet<QUuid> selected;
    for (const Annotation& item : board)
        selected.insert(item.id);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateSelectedAnnotationsBounds(board, selected));
    perItem(state, board.size());
}
BENCHMARK(BM_SelectionBoundsOfEveryItem)->Unit(benchmark::kMillisecond);

} // namespace
