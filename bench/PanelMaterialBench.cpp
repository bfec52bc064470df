#include "MixedItems.h"
#include "ui/canvas/CanvasRenderer.h"
#include "ui/canvas/CanvasScene.h"
#include "ui/canvas/FrostedCanvas.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <vector>

// The overlay's frame with the left sidebar, the inspector and the command palette shown over a
// board of 10,000 items in a 1920 × 1080 view, as the canvas view paints it: the canvas's
// changed region, then the panels' plates over it. Argument 0 is the frame as it was before the
// canvas blurred what lies under the panels (sharp canvas, plates alone); 1 paints the blurred
// picture under each plate, made again whenever the canvas under it changed. Each iteration is
// one frame of a step: a pan of 40 points (everything under the panels changes) or a pen stroke
// growing in the open (nothing under them does).

namespace {

const QSize kViewSize(1920, 1080);

const std::vector<FrostedCanvas::Area>& panels()
{
    static const std::vector<FrostedCanvas::Area> areas {
        { QRectF(10, 50, 260, 1000), 10 }, // the sidebar
        { QRectF(1650, 50, 260, 720), 10 }, // the inspector
        { QRectF(660, 120, 600, 420), 8 }, // the palette
    };
    return areas;
}

QImage& window()
{
    static QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    return image;
}

CanvasScene sceneOf(std::uint64_t revision)
{
    static const std::vector<Annotation> items = mixedItems(10'000);
    CanvasScene scene;
    scene.viewport.viewSize = QSizeF(kViewSize);
    scene.annotations = items;
    scene.annotationsRevision = revision;
    scene.appearance.labelFont = QFont(QStringLiteral("DejaVu Sans"));
    return scene;
}

// One frame as the canvas view and the panels paint it.
void paintFrame(CanvasRenderer& renderer, FrostedCanvas* frost, const CanvasScene& scene)
{
    QRegion region = renderer.update(scene);
    if (frost)
        region += frost->invalidate(region);
    QPainter painter(&window());
    renderer.paint(painter, region, CanvasRenderer::Compositing::replace);
    if (frost) {
        frost->paint(painter, region & frost->region(), 1.0,
            [&renderer](QPainter& sharp, const QRect& viewRect) {
                renderer.paint(sharp, QRegion(viewRect), CanvasRenderer::Compositing::replace);
            });
    }
    for (const FrostedCanvas::Area& panel : panels()) {
        if (!region.intersects(panel.rect.toAlignedRect()))
            continue;
        QPainterPath plate;
        plate.addRoundedRect(panel.rect, panel.cornerRadius, panel.cornerRadius);
        AdaptiveBackground::paint(painter, plate, ColorScheme::light);
    }
    benchmark::DoNotOptimize(region);
}

template <typename Step> void runFrames(benchmark::State& state, Step step)
{
    CanvasRenderer renderer;
    FrostedCanvas frost;
    FrostedCanvas* frosted = state.range(0) == 1 ? &frost : nullptr;
    if (frosted)
        frost.setAreas(panels());
    CanvasScene scene = sceneOf(1);
    paintFrame(renderer, frosted, scene);
    int frame = 0;
    for (auto _ : state) {
        step(scene, frame++);
        paintFrame(renderer, frosted, scene);
    }
    state.counters["blurred_pictures"] = benchmark::Counter(
        double(frost.picturesMade()), benchmark::Counter::kAvgIterations);
}

void BM_PanelsOverBoardPanStep(benchmark::State& state)
{
    runFrames(state, [](CanvasScene& scene, int frame) {
        scene.viewport.zoomOffset = QSizeF(frame % 2 == 0 ? 40 : 0, 0);
    });
}
BENCHMARK(BM_PanelsOverBoardPanStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PanelsOverBoardStrokeStep(benchmark::State& state)
{
    runFrames(state, [](CanvasScene& scene, int frame) {
        Annotation stroke;
        stroke.type = AnnotationType::pen;
        stroke.thickness = 4;
        for (int p = 0; p <= frame % 200; ++p)
            stroke.points.push_back({ 900 + p * 2.0, 800 + (p % 7) * 3.0 });
        stroke.bounds = calculateExactBounds(stroke.points);
        scene.currentAnnotation = stroke;
    });
}
BENCHMARK(BM_PanelsOverBoardStrokeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
