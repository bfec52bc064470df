// The selection-colours section's grouping of 10,000 selected items in 8 border colours, done at
// every refresh of the section (goal: 2 ms).

#include "models/Annotation.h"
#include "ui/inspector/OrderedColorGroups.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_OrderedColorGroups(benchmark::State& state)
{
    std::vector<Annotation> items(10000);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].id = QUuid::createUuid();
        items[i].borderStyle = Color { (i % 8) / 7.0, 0.5, 1 - (i % 8) / 7.0, 1 };
    }
    std::vector<const Annotation*> selected;
    for (const Annotation& item : items)
        selected.push_back(&item);
    for (auto _ : state)
        benchmark::DoNotOptimize(createOrderedColorGroups(selected));
}
BENCHMARK(BM_OrderedColorGroups)->Unit(benchmark::kMillisecond);

} // namespace
