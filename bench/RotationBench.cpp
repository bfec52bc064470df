// A drag of the selection's rotation ring over 10,000 selected items, half of them pen strokes of
// 100 points: one preview step (goal: a frame, 16 ms), beside its floor.

#include "MixedItems.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int itemCount = 10000;

// A store holding the items, all selected, with the move tool.
struct SelectedBoard {
    SelectedBoard()
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        store->setAnnotations(mixedItems(itemCount));
        store->selectAllAnnotations();
        undoManager.removeAllActions(store.get());
    }

    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store;
};

// The pointer circles the selection's centre a degree per step, starting right of it.
void BM_RotationRingDragPreview(benchmark::State& state)
{
    SelectedBoard board;
    const QPointF center = board.store->selectedAnnotationsBounds().center();
    const double radius = 500;
    GestureState gesture;
    board.store->selectionGeometry().startRotation(center + QPointF(radius, 0), gesture);
    double degrees = 0;
    for (auto _ : state) {
        degrees += 1;
        const double radians = degrees * std::numbers::pi / 180;
        board.store->selectionGeometry().handleRotation(
            center + QPointF(radius * std::cos(radians), radius * std::sin(radians)), gesture);
    }
    board.store->selectionGeometry().endRotation(gesture);
}
BENCHMARK(BM_RotationRingDragPreview)->Unit(benchmark::kMillisecond);

// The floor of a preview: every selected item written once from its original, as a step that
// turns the originals must at least do.
void BM_RotationRingPreviewFloor(benchmark::State& state)
{
    SelectedBoard board;
    const std::vector<Annotation> originals = board.store->annotations();
    std::vector<Annotation> items = originals;
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = originals[i];
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_RotationRingPreviewFloor)->Unit(benchmark::kMillisecond);

// The arithmetic of a turn on one thread, the share of a preview step that grows with the
// points: each item's points turned from its original about its centre, its box and turned
// corners found again, and the selection's box gathered; beside its floor, the points written
// from the originals with nothing turned.
void BM_TurnArithmeticOneThread(benchmark::State& state)
{
    const std::vector<Annotation> originals = mixedItems(itemCount);
    std::vector<Annotation> items = originals;
    double degrees = 0;
    for (auto _ : state) {
        degrees += 1;
        SelectionExtent box;
        for (size_t i = 0; i < items.size(); ++i) {
            Annotation& item = items[i];
            item.bounds = turnPointsInto(
                originals[i].points, originals[i].bounds.center(), degrees, item.points.edit());
            item.rotation = degrees;
            calculateOBBPointsInto(item, item.obbPoints);
            box.add(item);
        }
        benchmark::DoNotOptimize(box.rect());
    }
}
BENCHMARK(BM_TurnArithmeticOneThread)->Unit(benchmark::kMillisecond);

void BM_TurnArithmeticFloor(benchmark::State& state)
{
    const std::vector<Annotation> originals = mixedItems(itemCount);
    std::vector<Annotation> items = originals;
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].points = originals[i].points;
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_TurnArithmeticFloor)->Unit(benchmark::kMillisecond);

} // namespace
