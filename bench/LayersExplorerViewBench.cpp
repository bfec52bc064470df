#include "LayersBench.h"

#include "store/ItemColouring.h"
#include "ui/layers/LayersExplorerView.h"

#include <QListView>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<LayersExplorerView> makeView(LayersBench& bench)
{
    LayersExplorerViewPeers peers { .controller = {
                                        .annotationManager = *bench.store,
                                        .uiManager = bench.ui,
                                        .leftToolbarManager = bench.left,
                                        .commandRegistry = bench.registry,
                                        .clock = bench.clock,
                                    } };
    auto view = std::make_unique<LayersExplorerView>(std::move(peers));
    view->resize(230, 600);
    return view;
}

// The list of 10,000 layers made, shown and painted for the first time.
void BM_LayersListFirstPaint(benchmark::State& state)
{
    LayersBench bench;
    for (auto _ : state) {
        auto view = makeView(bench);
        view->show();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersListFirstPaint)->Unit(benchmark::kMillisecond);

// Another board's 10,000 items taking the place of the shown ones, as a board opened does: the
// rows read again, laid out and painted.
void BM_LayersListTakesANewBoard(benchmark::State& state)
{
    LayersBench bench;
    auto view = makeView(bench);
    view->show();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Annotation> items = bench.store->annotations();
        for (Annotation& item : items)
            item.id = QUuid::createUuid();
        state.ResumeTiming();
        bench.store->setAnnotations(std::move(items));
        view->list()->doItemsLayout();
        view->list()->viewport()->repaint();
    }
}
BENCHMARK(BM_LayersListTakesANewBoard)->Unit(benchmark::kMillisecond);

// A new selection among the shown rows, and the list painted again.
void BM_LayersSelectionRepaint(benchmark::State& state)
{
    LayersBench bench;
    auto view = makeView(bench);
    view->show();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 10;
        bench.store->selectAnnotation(bench.atRow(row));
        view->list()->viewport()->repaint();
        state.PauseTiming();
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersSelectionRepaint)->Unit(benchmark::kMillisecond);

// A rename of a shown row, and the list painted again.
void BM_LayersRenameRow(benchmark::State& state)
{
    LayersBench bench;
    auto view = makeView(bench);
    view->show();
    const QUuid id = bench.atRow(3).id;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        bench.store->renameAnnotation(id, flip ? QStringLiteral("Renamed") : QStringLiteral("Again"));
        view->list()->viewport()->repaint();
        state.PauseTiming();
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersRenameRow)->Unit(benchmark::kMillisecond);

// A new colour for a selected shown row's item (its icon changes), and the list painted again.
void BM_LayersRecolorRow(benchmark::State& state)
{
    LayersBench bench;
    auto view = makeView(bench);
    view->show();
    bench.store->selectAnnotation(bench.atRow(3));
    bench.undoManager.closeEventGroup();
    const Color red = Color::fromQColor(Qt::red);
    const Color blue = Color::fromQColor(Qt::blue);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        ItemColouring(*bench.store).setCurrentColor(flip ? red : blue, true);
        view->list()->viewport()->repaint();
        state.PauseTiming();
        bench.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersRecolorRow)->Unit(benchmark::kMillisecond);

} // namespace
