// The inspector's numeric fields on 10,000 selected items (as in ValueCommandsBench): one drag
// step of the rotation and stroke-width fields, with the section list's rebuild that the
// preview's change counters set off (goal: 8 ms, of which the inspector's share, against the
// same step without the list, at most 1 ms); the snapshot an edit session takes when it opens
// (beside BM_ValueCommandPreviewFloor); and a canvas drag step with and without the list.

#include "BenchStore.h"
#include "MixedItems.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "commands/ValueCommands.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"
#include "ui/inspector/DraggableFieldController.h"
#include "ui/inspector/InspectorSectionTable.h"
#include "ui/inspector/RightToolbarSections.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int itemCount = 10000;

// The items, all selected, the two commands registered and the section list over them, with
// every section open.
struct Inspector : BenchStore {
    Inspector()
        : BenchStore(mixedItems(itemCount))
    {
        store->selectAllAnnotations();
        undoManager.removeAllActions(store.get());
        registry->registerCommand(std::make_shared<SetRotationCommand>(*store));
        registry->registerCommand(std::make_shared<SetStrokeWidthCommand>(*store));
        for (const QString& id : UIManager::allSectionIds())
            ui.toggleSectionExpansion(id);
        sections = std::make_unique<RightToolbarSections>(
            InspectorSectionPeers { .annotationManager = *store,
                .board = *store,
                .valueSetters = store->selectionValueSetters(),
                .interaction = store->interaction(),
                .commandRegistry = *registry,
                .uiManager = &ui },
            inspectorSectionBuilders());
    }

    ManualClock clock;
    UIManager ui { clock };
    std::unique_ptr<RightToolbarSections> sections;
};

DraggableFieldSettings fieldSettings(int which)
{
    DraggableFieldSettings settings;
    if (which == 0) {
        settings.commandId = QStringLiteral("set_rotation");
        settings.maxValue = 360;
        settings.roundingBehavior = RoundingBehavior::integer();
    } else {
        settings.commandId = QStringLiteral("set_stroke_width");
        settings.dragSensitivity = 0.05;
        settings.maxValue = 1000;
        settings.roundingBehavior = RoundingBehavior::decimal(1);
    }
    return settings;
}

// One step of a running drag: the offset moves by one grid step each time. Without the section
// list, the same step is the floor of the inspector's share.
void fieldDragSteps(benchmark::State& state, bool withSections)
{
    Inspector inspector;
    if (!withSections)
        inspector.sections.reset();
    const int which = int(state.range(0));
    state.SetLabel(which == 0 ? "set_rotation" : "set_stroke_width");
    DraggableFieldController field(*inspector.store, *inspector.registry, fieldSettings(which));
    field.show(QStringLiteral("Mixed"));
    const double step = which == 0 ? 1 : 2;
    double x = 0;
    const int rebuildsBefore = withSections ? inspector.sections->rebuilds() : 0;
    for (auto _ : state) {
        x += step;
        field.dragMoved(0, x);
    }
    if (withSections) {
        state.counters["rebuilds"]
            = double(inspector.sections->rebuilds() - rebuildsBefore) / double(state.iterations());
    }
}

void BM_InspectorFieldDragStep(benchmark::State& state)
{
    fieldDragSteps(state, true);
}

void BM_InspectorFieldDragStepWithoutSections(benchmark::State& state)
{
    fieldDragSteps(state, false);
}

// Opening an edit session: the snapshot of every selected item.
void BM_InspectorEditSessionSnapshot(benchmark::State& state)
{
    Inspector inspector;
    DraggableFieldController field(*inspector.store, *inspector.registry, fieldSettings(1));
    field.show(QStringLiteral("Mixed"));
    for (auto _ : state) {
        field.dragMoved(0, 0); // opens the session; moves nothing
        state.PauseTiming();
        field.dragEnded();
        state.ResumeTiming();
    }
}

// One rebuild of the section list alone, the part of a drag step that is the inspector's.
void BM_InspectorSectionRebuild(benchmark::State& state)
{
    Inspector inspector;
    for (auto _ : state)
        inspector.sections->setupSections();
}

// One step of a drag of the 10,000 items on the canvas, with the section list open (1) or
// without it (0, the floor): what the list costs while its X and Y follow the items.
void BM_InspectorCanvasMoveStep(benchmark::State& state)
{
    Inspector inspector;
    const bool withSections = state.range(0) == 1;
    state.SetLabel(withSections ? "with the sections" : "without (floor)");
    if (!withSections)
        inspector.sections.reset();
    for (auto _ : state)
        inspector.store->selectionGeometry().moveSelectedAnnotations({ 1, 0 });
}

BENCHMARK(BM_InspectorFieldDragStep)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorFieldDragStepWithoutSections)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorEditSessionSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorSectionRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorCanvasMoveStep)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
