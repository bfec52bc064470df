#include "managers/AnnotationManager.h"
#include "platform/UndoManager.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<Annotation> rectangles(int count)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        const double x = (i % 100) * 12.0;
        const double y = (i / 100) * 12.0;
        a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    return items;
}

// Select everything, then change every selected item once, as one operation: one publication,
// one bounds update and one save request, so the cost grows with the number of items.
void BM_AnnotationManagerSelectAllAndEdit(benchmark::State& state)
{
    const int count = int(state.range(0));
    UndoManager undoManager;
    AnnotationManagerPeers peers;
    peers.undoManager = &undoManager;
    peers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    AnnotationManager store(peers, QUuid::createUuid());
    store.setAnnotations(rectangles(count));

    for (auto _ : state) {
        store.selectAllAnnotations();
        {
            AnnotationManager::AnnotationsBatch batch(store);
            for (const QUuid& id : store.selectedAnnotations())
                store.updateAnnotation(id, [](Annotation& a) { a.thickness += 1; });
        }
        state.PauseTiming();
        undoManager.removeAllActions(&store); // the history would grow across iterations
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}

BENCHMARK(BM_AnnotationManagerSelectAllAndEdit)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
