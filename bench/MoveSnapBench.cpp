// Drag and resize steps with snapping and marquees on large boards: what one pointer event
// costs.

#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "store/InteractionState.h"
#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <QWindow>

#include <memory>
#include <vector>

namespace {

// `count` small rectangles on a grid of 100 columns, 30 points apart.
std::vector<Annotation> gridOfRectangles(int count)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        const double x = (i % 100) * 30.0;
        const double y = (i / 100) * 30.0;
        a.points = { { x, y }, { x + 20, y }, { x + 20, y + 20 }, { x, y + 20 } };
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    return items;
}

struct Board {
    explicit Board(int count)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        store->setAnnotations(gridOfRectangles(count));
        window.resize(1600, 1000);
        store->setScreenCapture(nullptr, &window);
    }
    UndoManager undoManager;
    QWindow window;
    std::unique_ptr<AnnotationManager> store;
};

// One drag step of one selected item with every snapping rule and guide on: the item goes
// back and forth across its neighbours so that each step snaps.
void BM_DragStepWithSnapping(benchmark::State& state)
{
    Board board(int(state.range(0)));
    AnnotationManager& store = *board.store;
    store.setCurrentTool(AnnotationType::move, false);
    store.setSelectedAnnotations({ store.annotations()[5050].id });
    store.interaction().UpdateOriginalAnnotations();
    const GestureState gesture;
    double direction = 1;
    for (auto _ : state) {
        store.selectionGeometry().moveSelectedAnnotationsWithSnap(
            QPointF(7 * direction, 3 * direction), gesture);
        direction = -direction;
        benchmark::DoNotOptimize(store.activeSnapGuides().size());
    }
    state.counters["guides"] = double(store.activeSnapGuides().size());
}

BENCHMARK(BM_DragStepWithSnapping)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One resize step of one selected item by its bottom-right handle, its edges snapping to its
// neighbours' edges and the window's centre: what each pointer event of a resize costs.
void BM_ResizeStepWithSnapping(benchmark::State& state)
{
    Board board(int(state.range(0)));
    AnnotationManager& store = *board.store;
    store.setCurrentTool(AnnotationType::move, false);
    store.setSelectedAnnotations({ store.annotations()[5050].id });
    const QRectF box = store.annotations()[5050].bounds;
    GestureState gesture;
    gesture.setCurrentResizeHandle(ResizeHandle::bottomRight);
    store.selectionGeometry().startResizing(box.bottomRight(), gesture);
    double direction = 1;
    for (auto _ : state) {
        store.selectionGeometry().handleResize(
            QPointF(7 + 2 * direction, 9 + 2 * direction), gesture);
        direction = -direction;
        benchmark::DoNotOptimize(store.activeSnapGuides().size());
    }
    store.selectionGeometry().endResizing(gesture);
}

BENCHMARK(BM_ResizeStepWithSnapping)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The live highlight of a marquee over about a third of the board.
void BM_MarqueeHighlight(benchmark::State& state)
{
    Board board(int(state.range(0)));
    AnnotationManager& store = *board.store;
    double grow = 0;
    for (auto _ : state) {
        store.selectionGeometry().updateHighlightedAnnotations(
            QRectF(5, 5, 1500 + grow, 1500 + grow), false);
        grow = grow == 0 ? 13 : 0;
    }
    state.counters["highlighted"] = double(store.highlightedAnnotations().size());
}

BENCHMARK(BM_MarqueeHighlight)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
