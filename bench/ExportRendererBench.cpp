#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ExportDrawing.h"
#include "store/ExportPainter.h"
#include "store/SelectionPictures.h"
#include "utils/AnnotationGeometry.h"
#include "utils/QtTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <vector>

// A picture of a selection of 1,000 mixed items spanning 1920 × 1080, at scale 2: half pens of
// 100 points, the rest rectangles, circles, lines, arrows and texts, one in ten with gradient
// paint. Goals: rendering ≤ 150 ms wall; the main thread held (the snapshot) ≤ 5 ms.

namespace {

std::vector<Annotation> mixedItems()
{
    QRandomGenerator random(7);
    const QtTextMeasurer measurer;
    std::vector<Annotation> items;
    for (int i = 0; i < 1000; ++i) {
        Annotation a;
        const double x = random.bounded(1800.0);
        const double y = random.bounded(1000.0);
        a.thickness = 4;
        a.borderStyle = i % 10 == 0 ? ColorStyle::gradient(
                            { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 } }, { 0, 0.5 }, { 1, 0.5 })
                                    : ColorStyle::color(Color { 0.1, 0.6, 0.3, 1 });
        if (i % 2 == 0) {
            a.type = AnnotationType::pen;
            for (int k = 0; k < 100; ++k)
                a.points.push_back(QPointF(x + k * 1.2, y + 20 * std::sin(k * 0.2)));
        } else {
            const AnnotationType kinds[] = { AnnotationType::rectangle, AnnotationType::circle,
                AnnotationType::line, AnnotationType::arrow, AnnotationType::text };
            a.type = kinds[(i / 2) % 5];
            if (a.type == AnnotationType::text) {
                TextProperties text;
                text.text = QStringLiteral("Picture %1").arg(i);
                a.textProperties = text;
                a.points = { QPointF(x, y) };
            } else if (a.type == AnnotationType::line || a.type == AnnotationType::arrow) {
                a.points = { QPointF(x, y), QPointF(x + 90, y + 50) };
            } else {
                a.points = { { x, y }, { x + 80, y }, { x + 80, y + 60 }, { x, y + 60 } };
                a.filled = i % 3 == 0;
            }
        }
        a.bounds = calculateBounds(a, measurer);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    return items;
}

class SelectedBoard {
public:
    SelectedBoard()
    {
        AnnotationManagerPeers peers { .undoManager = undoManager_ };
        peers.textMeasurer = std::make_shared<QtTextMeasurer>();
        store_ = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        store_->setAnnotations(mixedItems());
        store_->selectAllAnnotations();
    }
    AnnotationManager& store() { return *store_; }

private:
    UndoManager undoManager_;
    std::unique_ptr<AnnotationManager> store_;
};

SelectedBoard& board()
{
    static SelectedBoard instance;
    return instance;
}

// What the main thread pays: the snapshot of the selection, texts laid out.
void BM_ExportSnapshotOnMainThread(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionPictures(board().store()).exportSnapshot());
}
BENCHMARK(BM_ExportSnapshotOnMainThread)->Unit(benchmark::kMillisecond);

// The rendering itself, on the picture's thread.
void BM_ExportRenderAtScale2(benchmark::State& state)
{
    const ExportSnapshot snapshot = SelectionPictures(board().store()).exportSnapshot();
    const ExportOptions options { 40, ExportBackground::clear, 2.0 };
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportRenderer::render(snapshot, options));
}
BENCHMARK(BM_ExportRenderAtScale2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same painted in one band, on the calling thread (the items' geometry is still built on
// several): how the picture was painted before it was split into bands.
void BM_ExportRenderOneBand(benchmark::State& state)
{
    const ExportSnapshot snapshot = SelectionPictures(board().store()).exportSnapshot();
    const ExportOptions options { 40, ExportBackground::clear, 2.0 };
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportRenderer::render(snapshot, options, 1));
}
BENCHMARK(BM_ExportRenderOneBand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: Qt's raster engine alone making the picture's painter calls, built beforehand, into
// a picture of the same size on one thread. Divided by the threads, it is what bands can reach.
void BM_ExportRasterFloor(benchmark::State& state)
{
    const ExportSnapshot snapshot = SelectionPictures(board().store()).exportSnapshot();
    const ExportOptions options { 40, ExportBackground::clear, 2.0 };
    const std::optional<QImage> sample = ExportRenderer::render(snapshot, options);
    ExportDrawing drawing;
    ExportPainter items(
        drawing, snapshot.selectionBounds.topLeft() - QPointF(40, 40), options.scale);
    for (std::size_t i = 0; i < snapshot.annotations.size(); ++i)
        items.drawAnnotation(snapshot.annotations[i],
            i < snapshot.texts.size() && snapshot.texts[i] ? &*snapshot.texts[i] : nullptr);
    QImage picture(sample->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        drawing.paint(painter);
    }
}
BENCHMARK(BM_ExportRasterFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
