// The colour selector's model on large boards: the board colours list, and one pass of the
// preview pipeline during a square drag over many targeted items.

#include "BenchStore.h"
#include "MixedItems.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Color.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "extensions/ColorExtensions.h"
#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "ui/colorselector/ColorSelectorModel.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A store of `count` rectangles whose borders and fills take `styles` distinct colours, with
// the colour commands registered.
class ColouredBoard : public BenchStore {
public:
    ColouredBoard(int count, int styles)
    {
        registry->registerCommand(std::make_shared<UpdateColorCommand>(*store));
        std::vector<Annotation> items = gridRectangles(count);
        for (int i = 0; i < count; ++i) {
            const int style = i % styles;
            items[size_t(i)].borderStyle
                = ColorStyle(rgbFromHsb({ double(style) / styles, 1, 1 }, 1));
            items[size_t(i)].fillStyle
                = ColorStyle(rgbFromHsb({ double(style) / styles, 0.5, 1 }, 1));
        }
        store->setAnnotations(std::move(items));
    }
    ~ColouredBoard() { store->interaction().dropColorChange(); }

    std::vector<QUuid> ids(int count) const
    {
        std::vector<QUuid> result;
        for (int i = 0; i < count; ++i)
            result.push_back(store->annotations()[size_t(i)].id);
        return result;
    }
};

void BM_FilteredBoardColors(benchmark::State& state)
{
    // 100 border colours and 100 fill colours.
    ColouredBoard board(int(state.range(0)), 100);
    const ColorSelectorModel model(*board.store, board.registry.get(), nullptr, Clock::system());
    for (auto _ : state)
        benchmark::DoNotOptimize(model.filteredBoardColors());
}

// Every target shares one colour, so every pass previews on all of them.
void BM_SquareDragPass(benchmark::State& state)
{
    ColouredBoard board(int(state.range(0)), 1);
    board.store->interaction().startColorChange(std::make_shared<ChangeColorContext>(*board.store,
        board.registry.get(), board.store->annotations().front().borderStyle,
        board.ids(int(state.range(0))), std::nullopt, false, 0, false));
    ColorSelectorModel model(*board.store, board.registry.get(), nullptr, Clock::system());
    model.setRectangleSize(ColorSelectorModel::squareSize);
    model.dragSquare({ 10, 10 });
    double x = 10;
    for (auto _ : state) {
        x = x > 270 ? 10 : x + 2;
        model.dragSquare({ x, 140 });
    }
    model.endSquareDrag();
}

BENCHMARK(BM_FilteredBoardColors)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquareDragPass)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
