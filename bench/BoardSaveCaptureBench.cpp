#include "BenchStore.h"
#include "MixedItems.h"
#include "store/SaveContext.h"
#include "store/StateCapture.h"

#include <benchmark/benchmark.h>

namespace {

// What the main thread does for one save of a large board, and for a switch away from it: the
// snapshot of the board. The items' stored forms are made by the saver on its worker
// (storedBoardState); the second benchmark is the snapshot as the main thread took it when it
// made them itself, which held the overlay for as long.
void BM_SaveSnapshotOfALargeBoard(benchmark::State& state)
{
    BenchStore bench(mixedItems(int(state.range(0))));
    bench.store->setStateCapture(makeStateCapture(nullptr));
    const QUuid board = *bench.store->currentBoardId();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store->captureStateContext(board));
}

void BM_SaveSnapshotOfALargeBoardWithStoredForms(benchmark::State& state)
{
    BenchStore bench(mixedItems(int(state.range(0))));
    bench.store->setStateCapture(makeStateCapture(nullptr));
    const QUuid board = *bench.store->currentBoardId();
    for (auto _ : state) {
        std::optional<SaveContext> context = bench.store->captureStateContext(board);
        context->boardState.annotations = storedItems(context->annotations);
        benchmark::DoNotOptimize(context);
    }
}

BENCHMARK(BM_SaveSnapshotOfALargeBoard)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshotOfALargeBoardWithStoredForms)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
