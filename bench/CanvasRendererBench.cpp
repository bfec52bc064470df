#include "models/Annotation.h"
#include "models/StandardColors.h"
#include "platform/SharedTasks.h"
#include "ui/canvas/AnnotationShapes.h"
#include "ui/canvas/CanvasRenderer.h"
#include "ui/canvas/CanvasScene.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/QtTextMeasurer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// Painting a board of 10,000 items in a 1920 × 1080 view: 40 % pen strokes of 100 points,
// 20 % rectangles, 10 % each of circles, lines, arrows and 20-character texts, one in ten with
// gradient paint, spread over twice the view's area. Each iteration is one frame: the
// renderer takes in the scene and the changed region is painted into a window-sized image.
// Goals: full repaint ≤ 16 ms, a stroke being drawn ≤ 2 ms, one moved item ≤ 4 ms, a pan step
// well under 16 ms; the frame floor is what every frame pays. A view change the cached picture
// cannot follow shows it moved at once and paints the sharp one on a worker thread: the
// "Settled" benchmarks time a step until the sharp picture is shown, and count the longest
// frame meanwhile (longest_frame_ms), which holds the main thread. A settled zoom step's goal
// is set beside the raster engine's own fill of the same outlines on one thread
// (BM_CanvasItemsRasterFloor/threads:1), measured in the same run: at most 16 ms on 8 cores and
// 33 ms on 2 (`taskset -c 0,1`).

namespace {

constexpr int kItemCount = 10'000;
const QSizeF kViewSize(1920, 1080);

const Color kPalette[] = { StandardColors::red, StandardColors::green, StandardColors::blue,
    StandardColors::orange, StandardColors::purple, StandardColors::yellow };

ColorStyle styleFor(int index, std::mt19937& random)
{
    const Color first = kPalette[random() % 6];
    if (index % 10 != 0)
        return ColorStyle::color(first);
    return ColorStyle::gradient({ first, kPalette[random() % 6] }, { 0, 1 }, { 0, 0 }, { 1, 1 });
}

std::vector<QPointF> penPoints(QPointF start, std::mt19937& random)
{
    std::uniform_real_distribution<double> turn(-0.5, 0.5);
    double heading = std::uniform_real_distribution<double>(0, 6.28)(random);
    std::vector<QPointF> points;
    QPointF point = start;
    for (int i = 0; i < 100; ++i) {
        points.push_back(point);
        heading += turn(random);
        point += 2.5 * QPointF(std::cos(heading), std::sin(heading));
    }
    return points;
}

std::vector<QPointF> boxPoints(QPointF origin, QSizeF size, double rotation)
{
    const QRectF box(origin, size);
    std::vector<QPointF> points;
    for (const QPointF& corner :
        { box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft() })
        points.push_back(rotatedPoint(corner, box.center(), rotation));
    return points;
}

std::vector<Annotation> makeBoard()
{
    std::mt19937 random(20240611);
    // Twice the view's area, centred on the view.
    const double scale = std::sqrt(2.0);
    const QRectF area(-(scale - 1) / 2 * kViewSize.width(), -(scale - 1) / 2 * kViewSize.height(),
        scale * kViewSize.width(), scale * kViewSize.height());
    std::uniform_real_distribution<double> x(area.left(), area.right());
    std::uniform_real_distribution<double> y(area.top(), area.bottom());
    std::uniform_real_distribution<double> extent(20, 140);
    const QtTextMeasurer measurer;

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
        item.borderStyle = styleFor(i / 10 + slot, random);
        item.thickness = 2 + double(random() % 8);
        const QPointF origin(x(random), y(random));
        switch (item.type) {
        case AnnotationType::pen:
            item.points = penPoints(origin, random);
            break;
        case AnnotationType::line:
        case AnnotationType::arrow:
            item.points = { origin, origin + QPointF(extent(random), extent(random) - 80) };
            break;
        case AnnotationType::text: {
            item.points = { origin };
            TextProperties properties;
            properties.text = QStringLiteral("Note %1 on the board")
                                  .arg(i % 1000, 3, 10, QLatin1Char('0'))
                                  .left(20);
            properties.fontSize = 14 + double(random() % 20);
            properties.fontFamily = QStringLiteral("DejaVu Sans");
            item.textProperties = properties;
            break;
        }
        default:
            item.rotation = random() % 3 == 0 ? 25 : 0;
            item.points = boxPoints(origin, { extent(random), extent(random) }, item.rotation);
            item.filled = random() % 2 == 0;
            item.fillStyle = styleFor(i / 10 + slot + 1, random);
            item.cornerRadius = double(random() % 20);
            break;
        }
        item.bounds = calculateBounds(item, measurer);
        item.obbPoints = calculateOBBPoints(item);
        board.push_back(std::move(item));
    }
    return board;
}

const std::vector<Annotation>& board()
{
    static const std::vector<Annotation> items = makeBoard();
    return items;
}

CanvasScene sceneOf(const std::vector<Annotation>& items, std::uint64_t revision)
{
    CanvasScene scene;
    scene.viewport.viewSize = kViewSize;
    scene.annotations = items;
    scene.annotationsRevision = revision;
    scene.appearance.labelFont = QFont(QStringLiteral("DejaVu Sans"));
    return scene;
}

// The window's backing store.
QImage& window()
{
    static QImage image(kViewSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    return image;
}

void paintFrame(
    CanvasRenderer& renderer, const CanvasScene& scene, benchmark::State& state, double& pixels)
{
    const QRegion region = renderer.update(scene);
    QPainter painter(&window());
    renderer.paint(painter, region);
    for (const QRect& rect : region)
        pixels += double(rect.width()) * rect.height();
    benchmark::DoNotOptimize(&region);
}

// Frames until the sharp picture painted on the worker thread is shown; this thread sleeps
// while the worker paints, as the program's main thread does. Returns the longest of those
// frames in milliseconds: what a user drawing meanwhile would wait for.
double settle(CanvasRenderer& renderer, QSemaphore& ready, const CanvasScene& scene,
    benchmark::State& state, double& pixels)
{
    double longest = 0;
    while (renderer.isSharpPicturePending()) {
        ready.tryAcquire(1, 5);
        QElapsedTimer frame;
        frame.start();
        paintFrame(renderer, scene, state, pixels);
        longest = std::max(longest, double(frame.nsecsElapsed()) / 1e6);
    }
    return longest;
}

void reportPixels(benchmark::State& state, double pixels)
{
    state.counters["repainted_px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}

// What any frame pays, whatever it paints: a window-sized picture cleared and drawn into the
// window.
void BM_CanvasFrameFloor(benchmark::State& state)
{
    QImage picture(kViewSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        QPainter painter(&window());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), picture);
    }
}
BENCHMARK(BM_CanvasFrameFloor)->Unit(benchmark::kMillisecond);

// A zoom step that changes how finely curves are drawn: the frame shows the picture scaled;
// every visible item's geometry is built again and everything painted anew on the worker.
void zoomStep(CanvasViewport& viewport, int frame)
{
    const double zoom = frame % 2 == 0 ? 1.2 : 1.0;
    viewport.zoomScale = zoom;
    viewport.zoomOffset
        = QSizeF(kViewSize.width() * (1 - zoom) / 2, kViewSize.height() * (1 - zoom) / 2);
}

// The outlines of the items in one view and how canvas coordinates map to it.
struct ViewOutlines {
    QTransform canvasToView;
    std::vector<AnnotationShapes> shapes;
};

// The geometry of every item in the view at the detail the renderer draws it with there: curves
// within 0.3 device pixels, the zoom rounded up to a power of two.
ViewOutlines viewOutlinesOf(const CanvasViewport& viewport)
{
    const double tolerance = 0.3 / std::exp2(std::ceil(std::log2(viewport.scale())));
    const QRectF view = viewport.toCanvas(QRectF(QPointF(0, 0), kViewSize));
    ViewOutlines outlines { viewport.canvasToView(), {} };
    for (const Annotation& item : board()) {
        if (item.bounds.adjusted(-20, -20, 20, 20).intersects(view))
            outlines.shapes.push_back(AnnotationShapes::build(item, tolerance));
    }
    return outlines;
}

// The raster engine's share of the sharp picture after a zoom step: the outlines every item in
// view fills (its fill, stroke pieces and glyphs, each in a plain colour) in each of the two
// views the zoom step goes between, at their detail, with the geometry already built. They are
// filled in bands of rows on the argument's number of threads (0: as many as the renderer
// paints on). On one thread this is the floor a settled zoom step is measured against; what
// the step costs beyond the floor on as many threads is the renderer's own.
void BM_CanvasItemsRasterFloor(benchmark::State& state)
{
    std::vector<ViewOutlines> views;
    for (int frame = 0; frame < 2; ++frame) {
        CanvasViewport viewport;
        viewport.viewSize = kViewSize;
        zoomStep(viewport, frame);
        views.push_back(viewOutlinesOf(viewport));
    }
    QImage picture(kViewSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    const int bands
        = state.range(0) > 0 ? int(state.range(0)) : std::clamp(QThread::idealThreadCount(), 1, 8);
    const ViewOutlines* shown = nullptr;
    const auto paintBand = [&](int band) {
        const int top = picture.height() * band / bands;
        const int bottom = picture.height() * (band + 1) / bands;
        QImage rows(picture.bits() + qsizetype(top) * picture.bytesPerLine(), picture.width(),
            bottom - top, picture.bytesPerLine(), picture.format());
        rows.fill(Qt::transparent);
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, -top);
        painter.setTransform(shown->canvasToView, true);
        painter.setBrush(QColor(200, 40, 40));
        const QRectF area = shown->canvasToView.inverted().mapRect(
            QRectF(0, top - 1, picture.width(), bottom - top + 2));
        const auto fill = [&](const FillArea& piece, const QRectF& reach) {
            if (!piece.isEmpty() && piece.bounds().intersects(reach))
                piece.fill(painter);
        };
        for (const AnnotationShapes& item : shown->shapes) {
            if (!item.contentBounds.adjusted(-1, -1, 1, 1).intersects(area))
                continue;
            fill(item.fillArea, area);
            for (const FillArea& piece : item.strokePieces)
                fill(piece, area);
            if (item.glyphPieces.empty())
                continue;
            painter.save();
            painter.setTransform(item.text.frameToCanvas, true);
            const QRectF inFrame = item.text.frameToCanvas.inverted().mapRect(area);
            for (const FillArea& glyph : item.glyphPieces)
                fill(glyph, inFrame);
            painter.restore();
        }
    };
    QThreadPool threads;
    int frame = 0;
    for (auto _ : state) {
        shown = &views[std::size_t(frame++ % 2)];
        runSharedTasks(bands, paintBand, bands, &threads);
    }
    state.counters["threads"] = bands;
}
BENCHMARK(BM_CanvasItemsRasterFloor)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)

    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Paints a frame after each change of the view by `step`; when `settled`, each step also waits
// until its sharp picture is shown.
template <typename Step> void runViewSteps(benchmark::State& state, Step step, bool settled)
{
    CanvasRenderer renderer;
    QSemaphore ready;
    if (settled)
        renderer.setOnSharpPictureReady([&ready] { ready.release(); });
    CanvasScene scene = sceneOf(board(), 1);
    double pixels = 0;
    paintFrame(renderer, scene, state, pixels);
    pixels = 0;
    const std::uint64_t built = renderer.shapesBuilt();
    int frame = 0;
    double longestFrame = 0;
    for (auto _ : state) {
        step(scene.viewport, frame++);
        paintFrame(renderer, scene, state, pixels);
        if (settled)
            longestFrame = std::max(longestFrame, settle(renderer, ready, scene, state, pixels));
    }
    reportPixels(state, pixels);
    if (settled)
        state.counters["longest_frame_ms"] = longestFrame;
    state.counters["shapes_built"] = benchmark::Counter(
        double(renderer.shapesBuilt() - built), benchmark::Counter::kAvgIterations);
}

// A view the cached picture cannot follow: it moves by half a pixel each frame (the items'
// geometry stays). The frame shows the picture moved; everything is painted anew on the worker.
void halfPixelPan(CanvasViewport& viewport, int frame)
{
    viewport.zoomOffset = QSizeF(0.5 * (frame % 2), 0);
}

void BM_CanvasFullRepaint(benchmark::State& state)
{
    runViewSteps(state, halfPixelPan, false);
}
BENCHMARK(BM_CanvasFullRepaint)->Unit(benchmark::kMillisecond);

// The same, each step until its sharp picture is shown.
void BM_CanvasFullRepaintSettled(benchmark::State& state)
{
    runViewSteps(state, halfPixelPan, true);
}
BENCHMARK(BM_CanvasFullRepaintSettled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasZoomStep(benchmark::State& state)
{
    runViewSteps(state, zoomStep, false);
}
BENCHMARK(BM_CanvasZoomStep)->Unit(benchmark::kMillisecond);

// The same, each step until its sharp picture is shown.
void BM_CanvasZoomStepSettled(benchmark::State& state)
{
    runViewSteps(state, zoomStep, true);
}
BENCHMARK(BM_CanvasZoomStepSettled)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pan step of 40 points, to and fro: the cached picture is shifted and the strip that came
// into view is painted.
void BM_CanvasPanStep(benchmark::State& state)
{
    CanvasRenderer renderer;
    CanvasScene scene = sceneOf(board(), 1);
    double pixels = 0;
    paintFrame(renderer, scene, state, pixels);
    pixels = 0;
    const auto painted = renderer.layerPixelsPainted();
    int frame = 0;
    for (auto _ : state) {
        scene.viewport.zoomOffset = QSizeF(frame++ % 2 == 0 ? 40 : 0, 0);
        paintFrame(renderer, scene, state, pixels);
    }
    reportPixels(state, pixels);
    state.counters["items_px"] = benchmark::Counter(
        double(renderer.layerPixelsPainted() - painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasPanStep)->Unit(benchmark::kMillisecond);

// The whole view repainted from the cached picture, as when the window is exposed.
void BM_CanvasExposeRepaint(benchmark::State& state)
{
    CanvasRenderer renderer;
    const CanvasScene scene = sceneOf(board(), 1);
    renderer.update(scene);
    const QRegion all(QRect(QPoint(0, 0), kViewSize.toSize()));
    for (auto _ : state) {
        renderer.update(scene);
        QPainter painter(&window());
        renderer.paint(painter, all);
    }
}
BENCHMARK(BM_CanvasExposeRepaint)->Unit(benchmark::kMillisecond);

// A pen stroke being drawn over the board: one point more every frame.
void BM_CanvasStrokeInProgress(benchmark::State& state)
{
    CanvasRenderer renderer;
    CanvasScene scene = sceneOf(board(), 1);
    std::mt19937 random(7);
    Annotation stroke;
    stroke.type = AnnotationType::pen;
    stroke.borderStyle = ColorStyle::color(StandardColors::red);
    stroke.thickness = 6;
    const std::vector<QPointF> path = penPoints({ 900, 500 }, random);
    stroke.points = { path.front() };
    scene.currentAnnotation = stroke;
    double pixels = 0;
    paintFrame(renderer, scene, state, pixels);
    pixels = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        if (next == path.size()) {
            state.PauseTiming();
            scene.currentAnnotation->points = { path.front() };
            paintFrame(renderer, scene, state, pixels);
            next = 1;
            state.ResumeTiming();
        }
        scene.currentAnnotation->points.push_back(path[next++]);
        paintFrame(renderer, scene, state, pixels);
    }
    reportPixels(state, pixels);
}
BENCHMARK(BM_CanvasStrokeInProgress)->Unit(benchmark::kMillisecond);

// A board opened: the frame that takes its items in, over the empty board's picture. Painted on
// this thread (worker:0), as the renderer does unless asked, or left to the worker thread as the
// canvas asks (worker:1): the frame then returns at once, and "Settled" times it until the
// picture with the items is shown.
void runBoardOpened(benchmark::State& state, bool settled)
{
    const bool onWorker = state.range(0) != 0;
    const CanvasScene empty = sceneOf({}, 1);
    const CanvasScene opened = sceneOf(board(), 2);
    double pixels = 0;
    double longestFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<CanvasRenderer>();
        renderer->setPlacesManyInBackground(onWorker);
        QSemaphore ready;
        renderer->setOnSharpPictureReady([&ready] { ready.release(); });
        paintFrame(*renderer, empty, state, pixels);
        state.ResumeTiming();
        paintFrame(*renderer, opened, state, pixels);
        if (settled)
            longestFrame
                = std::max(longestFrame, settle(*renderer, ready, opened, state, pixels));
        state.PauseTiming();
        // Its destructor waits for the worker.
        renderer.reset();
        state.ResumeTiming();
    }
    if (settled)
        state.counters["longest_frame_ms"] = longestFrame;
}

void BM_CanvasBoardOpened(benchmark::State& state)
{
    runBoardOpened(state, false);
}
BENCHMARK(BM_CanvasBoardOpened)
    ->ArgName("worker")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CanvasBoardOpenedSettled(benchmark::State& state)
{
    runBoardOpened(state, true);
}
BENCHMARK(BM_CanvasBoardOpenedSettled)
    ->ArgName("worker")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One item in the middle of the view moved by a few points every frame.
void BM_CanvasMovedItem(benchmark::State& state)
{
    std::vector<Annotation> items = board();
    CanvasRenderer renderer;
    std::uint64_t revision = 1;
    double pixels = 0;
    paintFrame(renderer, sceneOf(items, revision), state, pixels);
    pixels = 0;
    // A rectangle near the middle of the view.
    std::size_t moved = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].type == AnnotationType::rectangle
            && QRectF(800, 400, 300, 300).contains(items[i].bounds.center())) {
            moved = i;
            break;
        }
    }
    int frame = 0;
    for (auto _ : state) {
        const QPointF step = frame++ % 20 < 10 ? QPointF(3, 2) : QPointF(-3, -2);
        Annotation& item = items[moved];
        for (QPointF& point : item.points.edit())
            point += step;
        for (QPointF& point : item.obbPoints)
            point += step;
        item.bounds.translate(step);
        paintFrame(renderer, sceneOf(items, ++revision), state, pixels);
    }
    reportPixels(state, pixels);
}
BENCHMARK(BM_CanvasMovedItem)->Unit(benchmark::kMillisecond);

} // namespace
