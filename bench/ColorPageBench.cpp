// The colour page and the colour-pick drawings: one square drag step with its preview on one
// item and the page's repaint, one loupe refresh from a new sample, and the gradient controls of
// one item painted.

#include "BenchStore.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Color.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "ui/canvas/GradientControlsLayer.h"
#include "ui/canvas/MagnifiedColorPicker.h"
#include "ui/colorselector/ColorSelectorModel.h"
#include "ui/colorselector/ColorSelectorView.h"
#include "ui/colorselector/ColorSquare.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

Annotation rectangleItem(const ColorStyle& style)
{
    Annotation a;
    a.type = AnnotationType::rectangle;
    a.points = { { 100, 100 }, { 400, 100 }, { 400, 260 }, { 100, 260 } };
    a.thickness = 4;
    a.bounds = calculateExactBounds(a.points);
    a.obbPoints = calculateOBBPoints(a);
    a.borderStyle = style;
    a.fillStyle = style;
    return a;
}

// A store with one red rectangle being recoloured.
class OneItemBoard : public BenchStore {
public:
    OneItemBoard()
    {
        registry->registerCommand(std::make_shared<UpdateColorCommand>(*store));
        const Annotation item = rectangleItem(ColorStyle(Color { 1, 0, 0, 1 }));
        store->setAnnotations({ item });
        store->interaction().startColorChange(
            std::make_shared<ChangeColorContext>(*store, registry.get(), item.borderStyle,
                std::vector<QUuid> { item.id }, std::nullopt, false, 0, false));
    }
    ~OneItemBoard() { store->interaction().dropColorChange(); }
};

void sendMove(QWidget* widget, QPointF at)
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A move of the pointer in the square: the model's step with its preview, then the page painted
// as the next frame shows it.
void BM_ColorPageSquareDragStep(benchmark::State& state)
{
    OneItemBoard board;
    const ColorSelectorViewPeers peers { .annotationManager = *board.store,
        .commandRegistry = board.registry.get(),
        .clock = Clock::system() };
    ColorSelectorView view(peers);
    view.resize(300, 700);
    view.show();
    QApplication::processEvents();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    ColorSquare* square = view.square();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 140),
        square->mapToGlobal(QPointF(10, 140)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square, &press);
    double x = 10;
    for (auto _ : state) {
        x = x > 270 ? 10 : x + 2;
        sendMove(square, { x, 140 });
        frame.fill(Qt::transparent);
        view.render(&frame);
    }
    view.model().endSquareDrag();
}

ColorGrid sampleGrid(int seed)
{
    ColorGrid grid(21, std::vector<Color>(21));
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c)
            grid[std::size_t(r)][std::size_t(c)]
                = { ((r + seed) % 21) / 20.0, ((c + seed) % 21) / 20.0, 0.5, 1 };
    }
    return grid;
}

// A new sample handed to the loupe and the loupe painted.
void BM_MagnifierRefresh(benchmark::State& state)
{
    MagnifiedColorPicker loupe;
    const ColorGrid grids[2] = { sampleGrid(0), sampleGrid(7) };
    QImage frame(MagnifiedColorPicker::side, MagnifiedColorPicker::side,
        QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        const ColorGrid& grid = grids[i++ % 2];
        loupe.setColors(grid, grid[10][10]);
        QPainter painter(&frame);
        loupe.paint(painter);
    }
}

// The controls of a three-stop gradient, one stop translucent, one hovered, at zoom 2.
void BM_GradientControlsPaint(benchmark::State& state)
{
    GradientControlsLayer layer;
    layer.annotation
        = rectangleItem(ColorStyle::gradient({ { 1, 0, 0, 1 }, { 0, 1, 0, 0.4 }, { 0, 0, 1, 1 } },
            { 0, 0.5, 1 }, { 0, 0.5 }, { 1, 0.5 }));
    layer.zoomScale = 2;
    layer.focusedStopIndex = 0;
    layer.hovered = GradientHitTestResult::colorStop(layer.annotation->id, 2);
    QImage frame(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.scale(layer.zoomScale, layer.zoomScale);
        layer.paint(painter);
    }
}

BENCHMARK(BM_ColorPageSquareDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifierRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GradientControlsPaint)->Unit(benchmark::kMicrosecond);

} // namespace
