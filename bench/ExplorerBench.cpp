#include "ExplorerBench.h"

#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

namespace {

// Down with the cursor in the middle of the tree: the row is found and the cursor moved.
void BM_ExplorerNavigationKey(benchmark::State& state)
{
    ExplorerBench bench;
    bench.ui.setNavigationFocus(bench.rows.at(bench.rows.size() / 2));
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, KEY_DOWN + 8, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.explorer->handleKeyPress(down));
        state.PauseTiming();
        QCoreApplication::processEvents(); // the cursor's queued notice
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExplorerNavigationKey)->Unit(benchmark::kMicrosecond);

// A Shift-click 5,000 rows below a plain click.
void BM_ExplorerShiftRange5000Rows(benchmark::State& state)
{
    ExplorerBench bench;
    const int from = 100;
    const int to = from + 4999;
    const QUuid anchor = bench.rows.at(from).isBoard() ? bench.rows.at(from).asBoard().id : QUuid();
    const QUuid end = bench.rows.at(to).isBoard() ? bench.rows.at(to).asBoard().id : QUuid();
    for (auto _ : state) {
        state.PauseTiming();
        bench.explorer->handleBoardSelection(anchor, from, false, false);
        state.ResumeTiming();
        bench.explorer->handleBoardSelection(end, to, true, false);
    }
    state.counters["selected"] = double(bench.explorer->selectedBoardIds().size());
}
BENCHMARK(BM_ExplorerShiftRange5000Rows)->Unit(benchmark::kMicrosecond);

// Ctrl+A over every row.
void BM_ExplorerSelectAll(benchmark::State& state)
{
    ExplorerBench bench;
    for (auto _ : state)
        bench.explorer->selectAllBoards();
    state.counters["rows"] = double(bench.rows.size());
}
BENCHMARK(BM_ExplorerSelectAll)->Unit(benchmark::kMicrosecond);

} // namespace
