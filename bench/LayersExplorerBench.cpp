#include "LayersBench.h"

#include <QKeyEvent>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <vector>

namespace {

// Down with the cursor in the middle of the list: the row is found, the cursor moved and the
// layer highlighted.
void BM_LayersNavigationKey(benchmark::State& state)
{
    LayersBench bench;
    bench.ui.setLayersFocus(bench.atRow(layerCount / 2).id);
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, KEY_DOWN + 8, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.layers->handleKeyPress(down));
}
BENCHMARK(BM_LayersNavigationKey)->Unit(benchmark::kMicrosecond);

// A Shift-click 1,000 rows below a plain click.
void BM_LayersShiftRange1000Rows(benchmark::State& state)
{
    LayersBench bench;
    const int from = 100;
    const int to = from + 999;
    const Annotation anchor = bench.atRow(from);
    const Annotation end = bench.atRow(to);
    for (auto _ : state) {
        state.PauseTiming();
        bench.layers->selectElement(anchor, from, {});
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
        bench.layers->selectElement(end, to, ModifierFlags(ModifierFlags::shift));
        state.PauseTiming();
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(bench.store->selectedAnnotations().size());
}
BENCHMARK(BM_LayersShiftRange1000Rows)->Unit(benchmark::kMicrosecond);

// A row of the middle dropped onto the first row.
void BM_LayersDropReorder(benchmark::State& state)
{
    LayersBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.layers->startDrag(bench.atRow(layerCount / 2));
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.layers->performRowDrop(0));
        state.PauseTiming();
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersDropReorder)->Unit(benchmark::kMicrosecond);

} // namespace
