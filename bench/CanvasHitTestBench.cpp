#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationManager.h"
#include "store/StoreCanvasEditing.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/FakeZoomWindow.h"
#include "ui/canvas/ContentView.h"
#include "ui/canvas/UIManagerCanvasPanels.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"
#include "utils/HitTest.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The item under the pointer on a board of 100,000 items: 40 % pen strokes of 30 points, 20 %
// rectangles (half filled), 10 % each of circles, lines, arrows and texts, spread over a
// 6000 × 4000 canvas, shown unzoomed in a 1920 × 1080 view. Each iteration is one pointer move
// at a random view point. Goal: hover (the whole pointer-move handling of the move tool) ≤ 1 ms.

namespace {

constexpr int kItemCount = 100'000;
const QSizeF kViewSize(1920, 1080);
const QRectF kArea(-2000, -1500, 6000, 4000);

std::vector<Annotation> makeBoard()
{
    std::mt19937 random(20250101);
    std::uniform_real_distribution<double> x(kArea.left(), kArea.right());
    std::uniform_real_distribution<double> y(kArea.top(), kArea.bottom());
    std::uniform_real_distribution<double> extent(10, 120);
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    const FixedMetricsTextMeasurer measurer(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);

    std::vector<Annotation> board;
    board.reserve(kItemCount);
    for (int i = 0; i < kItemCount; ++i) {
        Annotation item;
        const int slot = i % 10;
        item.type = slot < 4 ? AnnotationType::pen
            : slot < 6       ? AnnotationType::rectangle
            : slot == 6      ? AnnotationType::circle
            : slot == 7      ? AnnotationType::line
            : slot == 8      ? AnnotationType::arrow
                             : AnnotationType::text;
        item.thickness = 2 + double(random() % 8);
        const QPointF origin(x(random), y(random));
        switch (item.type) {
        case AnnotationType::pen: {
            double heading = turn(random) * 10;
            QPointF point = origin;
            for (int k = 0; k < 30; ++k) {
                item.points.push_back(point);
                heading += turn(random);
                point += 3 * QPointF(std::cos(heading), std::sin(heading));
            }
            break;
        }
        case AnnotationType::line:
        case AnnotationType::arrow:
            item.points = { origin, origin + QPointF(extent(random), extent(random) - 60) };
            break;
        case AnnotationType::text: {
            item.points = { origin };
            TextProperties properties;
            properties.text = QStringLiteral("Note %1").arg(i);
            properties.fontSize = 14 + double(random() % 20);
            item.textProperties = properties;
            break;
        }
        default: {
            const QRectF box(origin, QSizeF(extent(random), extent(random)));
            item.points = { box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft() };
            item.filled = random() % 2 == 0;
            break;
        }
        }
        item.bounds = calculateBounds(item, measurer);
        item.obbPoints = calculateOBBPoints(item);
        board.push_back(std::move(item));
    }
    return board;
}

// A shown canvas over the board, with the move tool, as the overlay holds it.
struct Canvas {
    Canvas()
    {
        window.frame = kViewSize;
        window.picture = nullptr; // no picture of the screen below
        AnnotationManagerPeers storePeers { .undoManager = undoManager };
        storePeers.zoom = &zoom;
        store = std::make_unique<AnnotationManager>(storePeers, QUuid::createUuid());
        store->setAnnotations(makeBoard());
        store->setCurrentTool(AnnotationType::move, false);
        editing = std::make_unique<StoreCanvasEditing>(*store);
        ContentViewPeers peers {
            .annotationManager = *store,
            .zoomManager = zoom,
            .clock = Clock::system(),
            .panels = panels,
            .editing = *editing,
        };
        view = std::make_unique<ContentView>(std::move(peers));
        view->resize(kViewSize.toSize());
    }

    UndoManager undoManager;
    FakeZoomWindow window;
    ZoomManager zoom { window, Clock::system() };
    UIManager uiManager { Clock::system() };
    CommandPaletteManager palette { uiManager };
    UIManagerCanvasPanels panels { uiManager, palette };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<StoreCanvasEditing> editing;
    std::unique_ptr<ContentView> view;
};

Canvas& canvas()
{
    static Canvas instance;
    return instance;
}

std::vector<QPointF> pointerPath()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, kViewSize.width());
    std::uniform_real_distribution<double> y(0, kViewSize.height());
    std::vector<QPointF> points(4096);
    for (QPointF& point : points)
        point = QPointF(x(random), y(random));
    return points;
}

// The whole handling of one pointer move with the move tool: the item and handles under the
// pointer, the hover highlight and the cursor request.
void BM_HoverOnAHundredThousandItems(benchmark::State& state)
{
    Canvas& board = canvas();
    const std::vector<QPointF> path = pointerPath();
    board.view->annotationUnderCursor(QPointF()); // the index is built before timing
    std::size_t step = 0;
    for (auto _ : state) {
        board.view->handleMouseMoved(path[step++ % path.size()]);
        benchmark::DoNotOptimize(&board.view->hoveredAnnotation());
    }
}
BENCHMARK(BM_HoverOnAHundredThousandItems)->Unit(benchmark::kMicrosecond);

// The hit test alone: the topmost item under a point, through the bounds index.
void BM_HitTestOnAHundredThousandItems(benchmark::State& state)
{
    Canvas& board = canvas();
    const std::vector<QPointF> path = pointerPath();
    std::size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(board.view->annotationUnderCursor(path[step++ % path.size()]));
}
BENCHMARK(BM_HitTestOnAHundredThousandItems)->Unit(benchmark::kMicrosecond);

// The same question asked of every item from the top down, without the index.
void BM_HitTestWithoutTheIndex(benchmark::State& state)
{
    Canvas& board = canvas();
    const std::vector<QPointF> path = pointerPath();
    std::size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            topmostAnnotationAt(board.store->annotations(), path[step++ % path.size()]));
}
BENCHMARK(BM_HitTestWithoutTheIndex)->Unit(benchmark::kMicrosecond);

// The first question after the board changed: the index is built again first.
void BM_HitTestRightAfterAChange(benchmark::State& state)
{
    Canvas& board = canvas();
    for (auto _ : state) {
        state.PauseTiming();
        // Announces a change without making one: only the index is built again.
        emit const_cast<BoardChanges&>(board.store->changes()).annotationsChanged();
        state.ResumeTiming();
        benchmark::DoNotOptimize(board.view->annotationUnderCursor(QPointF(500, 500)));
    }
}
BENCHMARK(BM_HitTestRightAfterAChange)->Unit(benchmark::kMillisecond);

} // namespace
