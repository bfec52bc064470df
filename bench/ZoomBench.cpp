#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ZoomManager.h"
#include "support/FakeZoomWindow.h"
#include "ui/canvas/ZoomableView.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr QSize screenSize(1920, 1080);

std::vector<Annotation> rectangles(int count)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        const double x = (i % 300) * 12.0;
        const double y = (i / 300) * 12.0;
        a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        items.push_back(std::move(a));
    }
    return items;
}

// One frame of a zoom animation: the zoom manager's tick and the zoomable view's repaint (the
// magnified screen below) at 1920 × 1080, with a board of the given size open in the store
// the view reads. The cost must not grow with the board.
void BM_ZoomAnimationTick(benchmark::State& state)
{
    UndoManager undoManager;
    // A 1920 × 1080 overlay whose screen below is a plain picture.
    FakeZoomWindow window;
    window.frame = QSizeF(screenSize);
    window.pointer = QPointF(960, 540);
    window.picture = FakeZoomWindow::makePicture(screenSize);
    ManualClock clock;
    ZoomManager zoom(window, clock);
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    peers.zoom = &zoom;
    AnnotationManager store(peers, QUuid::createUuid());
    store.setAnnotations(rectangles(int(state.range(0))));
    ZoomableView view(zoom, clock);
    view.setAnnotationManager(&store);
    view.resize(screenSize);
    QImage frame(screenSize, QImage::Format_ARGB32_Premultiplied);

    bool zoomingIn = true;
    for (auto _ : state) {
        if (!zoom.isAnimating()) {
            const double target = zoomingIn ? 4.0 : 1.5;
            zoomingIn = !zoomingIn;
            zoom.executeZoomChanges(0.4, [&] { zoom.setZoomLevel(target); });
        }
        clock.advance(ZoomManager::tickInterval);
        zoom.advance();
        QPainter painter(&frame);
        view.render(&painter);
    }
    state.counters["items"] = double(state.range(0));
}
BENCHMARK(BM_ZoomAnimationTick)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
