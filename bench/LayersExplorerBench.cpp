#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "managers/AnnotationManager.h"
#include "managers/LeftToolbarManager.h"
#include "managers/UIManager.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "ui/layers/LayersExplorerController.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <vector>

namespace {

constexpr int layerCount = 10'000;

// The layers explorer over a board of 10,000 rectangles, focused.
struct LayersBench {
    LayersBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers;
        peers.undoManager = &undoManager;
        peers.clock = &clock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        std::vector<Annotation> items(layerCount);
        for (int i = 0; i < layerCount; ++i) {
            items[size_t(i)].type = AnnotationType::rectangle;
            items[size_t(i)].points = { { double(i), 0 }, { double(i) + 10, 10 } };
            items[size_t(i)].bounds = QRectF(i, 0, 10, 10);
        }
        store->setAnnotations(std::move(items));
        ui.setFocusedElement(FocusedElement::layersExplorer);
        LayersExplorerPeers layersPeers;
        layersPeers.annotationManager = store.get();
        layersPeers.uiManager = &ui;
        layersPeers.leftToolbarManager = &left;
        layersPeers.commandRegistry = &registry;
        layersPeers.clock = &clock;
        layers = std::make_unique<LayersExplorerController>(layersPeers);
    }
    ~LayersBench() { QLoggingCategory::setFilterRules(QString()); }
    const Annotation& atRow(int row) const
    {
        return store->annotations()[size_t(layerCount - 1 - row)];
    }

    ManualClock clock;
    UndoManager undoManager;
    UIManager ui { clock };
    LeftToolbarManager left { ui };
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { &keybindings } };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<LayersExplorerController> layers;
};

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
