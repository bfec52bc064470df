// The colour commands on a large selection: a swatch and a conversion to a gradient with their
// undo steps, each undo, and a live colour preview over every item.

#include "commands/CommandRunner.h"
#include "commands/Commands_Color.h"
#include "commands/Commands_ColorConversion.h"
#include "models/StandardColors.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/InteractionState.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A store with `count` selected rectangles.
class SelectedBoard {
public:
    explicit SelectedBoard(int count)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        for (int i = 0; i < count; ++i) {
            Annotation a;
            a.type = AnnotationType::rectangle;
            // One hundred squares to a row, 10 wide at a pitch of 12, so neighbours stay 2 apart.
            // Integer division picks the row: item 250 starts at x = 600, y = 24.
            const double x = (i % 100) * 12.0;
            const double y = (i / 100) * 12.0;
            a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
            a.thickness = 4;
            a.bounds = calculateExactBounds(a.points);
            a.obbPoints = calculateOBBPoints(a);
            items.push_back(std::move(a));
        }
    }

    // Puts the board back to the same start before a run: no old undo steps, no colour change in
    // progress, the items as first built, all selected. The group is closed last, so that this
    // setup does not share an undo step with the command that follows.
    void reset()
    {
        undoManager.removeAllActions(store.get());
        store->interaction().dropColorChange();
        store->setAnnotations(items);
        store->selectAllAnnotations();
        undoManager.closeEventGroup();
    }

    std::vector<QUuid> ids() const
    {
        std::vector<QUuid> result;
        for (const Annotation& a : items)
            result.push_back(a.id);
        return result;
    }

    std::vector<Annotation> items;
    UndoManager undoManager;
    // Declared after undoManager, so it is destroyed first, while the manager it was given still
    // exists.
    std::unique_ptr<AnnotationManager> store;
};

std::unique_ptr<BaseCommand> makeCommand(bool conversion, AnnotationManager& store)
{
    if (conversion)
        return std::make_unique<ConvertToGradientCommand>(store);
    return std::make_unique<ChangeColorCommand>(QStringLiteral("change_color_blue"),
        QStringLiteral("Change Color to Blue"), StandardColors::blue, store);
}

// The command run on every selected item, or (measureUndo) the undo of that run.
void runCommand(benchmark::State& state, bool conversion, bool measureUndo)
{
    SelectedBoard board(int(state.range(0)));
    const std::unique_ptr<BaseCommand> made = makeCommand(conversion, *board.store);
    BaseCommand& command = *made;
    CommandRunner runner(board.store.get());
    for (auto _ : state) {
        state.PauseTiming();
        board.reset();
        // The undo case needs a finished step to undo, so the command runs here with the clock
        // stopped and its group is closed before timing starts.
        if (measureUndo) {
            runner.run(command);
            board.undoManager.closeEventGroup();
        }
        state.ResumeTiming();
        if (measureUndo)
            board.store->undo();
        else
            runner.run(command);
        // Closing the group is kept out of the measured time. The timer must run again before the
        // loop turns, since the next pass begins with a PauseTiming().
        state.PauseTiming();
        board.undoManager.closeEventGroup();
        state.ResumeTiming();
    }
}

void BM_SwatchOnSelection(benchmark::State& state)
{
    // The first flag selects the gradient conversion over the swatch, the second times the undo
    // instead of the run.
    runCommand(state, false, false);
}
void BM_SwatchUndo(benchmark::State& state)
{
    runCommand(state, false, true);
}
void BM_ConvertToGradientOnSelection(benchmark::State& state)
{
    runCommand(state, true, false);
}
void BM_ConvertToGradientUndo(benchmark::State& state)
{
    runCommand(state, true, true);
}

// The floor of a swatch: the border and fill of every item written once.
void BM_SwatchFloor(benchmark::State& state)
{
    SelectedBoard board(int(state.range(0)));
    // Works on a plain copy, with no store, selection or undo step involved, so the difference
    // from BM_SwatchOnSelection is what those add.
    std::vector<Annotation> items = board.items;
    const ColorStyle style(StandardColors::blue);
    for (auto _ : state) {
        for (Annotation& item : items) {
            item.borderStyle = style;
            item.fillStyle = style;
        }
        // Nothing reads the items afterwards; without this the compiler could drop the writes.
        benchmark::DoNotOptimize(items.data());
    }
}

void BM_UpdateColorPreview(benchmark::State& state)
{
    SelectedBoard board(int(state.range(0)));
    board.reset();
    UpdateColorCommand update(*board.store);
    const std::vector<QUuid> ids = board.ids();
    double red = 0;
    for (auto _ : state) {
        // Gives each pass a colour different from the last one, so no pass repeats the preview
        // already shown. It climbs by 0.01 until it has passed 0.5, then returns to 0.
        red = red > 0.5 ? 0 : red + 0.01;
        update.executeUpdateSpecificAnnotationsColor(ids, Color { red, 0, 1, 1 }, 1, true, true);
    }
}

BENCHMARK(BM_SwatchFloor)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwatchOnSelection)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwatchUndo)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToGradientOnSelection)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToGradientUndo)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateColorPreview)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
