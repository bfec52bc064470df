// The value commands on 10,000 selected items, half of them pen strokes of 100 points: one drag
// preview of each (goal: a frame, 16 ms), and each commit with its undo step and that undo
// (goal: 50 ms).

#include "MixedItems.h"
#include "commands/ValueCommands.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/InteractionState.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int itemCount = 10000;

std::unique_ptr<AnnotationManager> makeStore(UndoManager& undoManager)
{
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    return std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
}

// A store holding the items, all selected, and the four commands measured.
struct Board {
    Board()
    {
        store->setAnnotations(mixedItems(itemCount));
        store->selectAllAnnotations();
        undoManager.removeAllActions(store.get());
        store->interaction().UpdateOriginalAnnotations();
        originals = store->interaction().originalAnnotations();
    }

    DraggableValueCommand& command(int which)
    {
        switch (which) {
        case 0:
            return rotation;
        case 1:
            return scale;
        case 2:
            return width;
        default:
            return stroke;
        }
    }

    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store = makeStore(undoManager);
    // Held as the field holds them, so that no call copies them.
    DraggableValueCommand::OriginalAnnotations originals;
    SetRotationCommand rotation { *store };
    SetRelativeScaleCommand scale { *store };
    SetWidthCommand width { *store };
    SetStrokeWidthCommand stroke { *store };
};

const char* const commandNames[]
    = { "set_rotation", "set_relative_scale", "set_width", "set_stroke_width" };

void BM_ValueCommandDragPreview(benchmark::State& state)
{
    Board board;
    DraggableValueCommand& command = board.command(int(state.range(0)));
    state.SetLabel(commandNames[state.range(0)]);
    double total = 0;
    for (auto _ : state) {
        total += 0.5;
        command.offsetByValue(0.5, total, ValueContext(), true, board.originals);
    }
}

void BM_ValueCommandCommitAndUndo(benchmark::State& state)
{
    Board board;
    DraggableValueCommand& command = board.command(int(state.range(0)));
    const bool measuresUndo = state.range(1) == 1;
    state.SetLabel(
        std::string(commandNames[state.range(0)]) + (measuresUndo ? ": undo" : ": commit"));
    for (auto _ : state) {
        if (measuresUndo) {
            state.PauseTiming();
            command.offsetByValue(0.5, 0.5, ValueContext(), false, board.originals);
            board.undoManager.closeEventGroup();
            state.ResumeTiming();
            board.store->undo();
        } else {
            command.offsetByValue(0.5, 0.5, ValueContext(), false, board.originals);
            state.PauseTiming();
            board.undoManager.closeEventGroup();
            board.store->undo();
            state.ResumeTiming();
        }
        state.PauseTiming();
        board.undoManager.removeAllActions(board.store.get());
        state.ResumeTiming();
    }
}

// The floor of a preview: every selected item written once from its original, as a preview
// that starts from the originals must at least do.
void BM_ValueCommandPreviewFloor(benchmark::State& state)
{
    Board board;
    std::vector<Annotation> items = board.store->annotations();
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = (*board.originals)[i];
        benchmark::DoNotOptimize(items.data());
    }
}

BENCHMARK(BM_ValueCommandPreviewFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueCommandDragPreview)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueCommandCommitAndUndo)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

} // namespace
