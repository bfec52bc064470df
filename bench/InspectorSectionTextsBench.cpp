// Every inspector section's texts and button states recomputed from one subject of 10,000
// selected items, as each rebuild of the section list does (goal: 2 ms in all).

#include "BenchStore.h"
#include "MixedItems.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "ui/inspector/LayoutInputs.h"
#include "ui/inspector/PositionSection.h"
#include "ui/inspector/ScaleSection.h"
#include "ui/inspector/SectionChoice.h"
#include "ui/inspector/TextSection.h"
#include "ui/inspector/UnifiedShapeSection.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_InspectorSectionTexts(benchmark::State& state)
{
    // The count comes from the registered argument. Building and selecting the items happens
    // before the loop, so neither is timed.
    BenchStore board(mixedItems(int(state.range(0))));
    AnnotationManager& store = *board.store;
    store.selectAllAnnotations();
    for (auto _ : state) {
        // Made anew in each iteration, so the cost of gathering the subject from the store is part
        // of the measured time; the calls below then share it.
        const SectionSubject subject = SectionSubject::of(store);
        // Each result goes through DoNotOptimize because nothing else uses it, and the compiler
        // could otherwise drop the work.
        benchmark::DoNotOptimize(PositionSection::xPosition(subject));
        benchmark::DoNotOptimize(PositionSection::yPosition(subject));
        benchmark::DoNotOptimize(PositionSection::currentRotation(subject));
        // Takes the store instead of the shared subject, so the subject does not spare it any
        // reading of its own.
        benchmark::DoNotOptimize(ScaleSection::size(store));
        benchmark::DoNotOptimize(UnifiedShapeSection::currentStrokeWidth(store, subject));
        benchmark::DoNotOptimize(UnifiedShapeSection::cornerRadiusText(subject));
        benchmark::DoNotOptimize(TextSection::textSizeText(subject));
        benchmark::DoNotOptimize(TextSection::lineHeightText(subject));
        benchmark::DoNotOptimize(TextSection::fontFamilyText(subject));
        benchmark::DoNotOptimize(TextSection::isAllBold(subject));
        // The member pointer picks which text flag is compared across the selection.
        benchmark::DoNotOptimize(TextSection::hasStyleForAll(subject, &TextProperties::isItalic));
        benchmark::DoNotOptimize(TextSection::allWithAlignment(subject, TextAlignment::center));
        benchmark::DoNotOptimize(LayoutInputs::currentWidth(subject));
        benchmark::DoNotOptimize(LayoutInputs::currentHeight(subject));
        benchmark::DoNotOptimize(LayoutInputs::textSizing(subject));
    }
}
// The argument becomes state.range(0); more sizes can be measured by adding further Arg calls.
BENCHMARK(BM_InspectorSectionTexts)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
