/*
 * Times the palette's searches without any widgets. Each benchmark builds its own store and
 * command registry, makes one search object over them and then repeats a single call in the timed
 * loop. The search benchmarks run once per entry of a shared query table, with the benchmark
 * argument as the index into it, while the loading of font families is timed by itself. Commands
 * and families get generated names, so the lists do not depend on what is installed on the
 * machine.
 */
#include "MixedItems.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "models/BaseCommand.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/TextStyling.h"
#include "support/TestCommand.h"
#include "ui/palette/CommandSearch.h"
#include "ui/palette/FontFamilySearch.h"
#include "ui/palette/LayerSearch.h"

#include <QLoggingCategory>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

// What the palette computes on each keystroke: the command, font and layer lists for the typed
// query. The queries run from the empty field to a few words.

namespace {

// The position in this array is the benchmark argument, so reordering the entries changes what a
// numbered case means. No command or family name generated below contains a z or a q, which makes
// the last entry a query foreign to those names.
const std::array<QString, 5> queries { QString(), QStringLiteral("s"), QStringLiteral("sel"),
    QStringLiteral("sans 1"), QStringLiteral("zqx") };

// DenseRange includes both ends, so five queries give the arguments 0 to 4. Taking the end from
// the array keeps the cases in step with it.
void nameQueries(benchmark::internal::Benchmark* bench)
{
    bench->DenseRange(0, int(queries.size()) - 1)->Unit(benchmark::kMicrosecond);
}

// Names made of two words and a number ("Select Layer 12", "Sans Condensed 7").
QString twoWordName(const QStringList& first, const QStringList& second, int i)
{
    // The second word moves on only every seven numbers, so lists of equal length do not always
    // pair the same words. With the command lists, 12 gives verb 12 % 8 = 4 and noun 12 / 7 = 1,
    // "Align Color 12". The number at the end keeps names unique. Both lists must be non-empty.
    return first.at(i % first.size()) + QLatin1Char(' ') + second.at((i / 7) % second.size())
        + QLatin1Char(' ') + QString::number(i);
}

// A store on no board (nothing is saved) and a registry of 1,000 commands.
struct PaletteBench {
    PaletteBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        const QStringList verbs { QStringLiteral("Select"), QStringLiteral("Change"),
            QStringLiteral("Toggle"), QStringLiteral("Move"), QStringLiteral("Align"),
            QStringLiteral("Increase"), QStringLiteral("Decrease"), QStringLiteral("Show") };
        const QStringList nouns { QStringLiteral("Tool"), QStringLiteral("Color"),
            QStringLiteral("Opacity"), QStringLiteral("Board"), QStringLiteral("Layer"),
            QStringLiteral("Text"), QStringLiteral("View"), QStringLiteral("Sans Shape") };
        for (int i = 0; i < 1000; ++i)
            registry.registerCommand(std::make_shared<TestCommand>(
                QStringLiteral("command_%1").arg(i), twoWordName(verbs, nouns, i)));
        // These ids have to be among the ones registered above. They belong to "Move Tool 3" and
        // "Align Sans Shape 500".
        store->setRecentCommands({ QStringLiteral("command_3"), QStringLiteral("command_500") });
    }
    ~PaletteBench() { QLoggingCategory::setFilterRules(QString()); }

    // undoManager is declared before the store that was given it, and keybindings before the
    // registry built from it, so each outlives its user.
    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store;
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};

void BM_PaletteCommandSearch(benchmark::State& state)
{
    PaletteBench bench;
    const CommandSearch search(bench.registry, *bench.store);
    const QString& query = queries.at(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.filteredCommands(query));
    // The argument shows up as a bare number in the results, so the label carries the query text;
    // the empty query gets a word of its own.
    state.SetLabel(query.isEmpty() ? "empty" : query.toStdString());
}
BENCHMARK(BM_PaletteCommandSearch)->Apply(nameQueries);

// Passed as a function to FontFamilySearch, where it serves as the source of family names.
QStringList thousandFamilies()
{
    const QStringList bases { QStringLiteral("Sans"), QStringLiteral("Serif"),
        QStringLiteral("Mono"), QStringLiteral("Display"), QStringLiteral("Rounded"),
        QStringLiteral("Script") };
    const QStringList styles { QStringLiteral("Condensed"), QStringLiteral("Text"),
        QStringLiteral("Wide"), QStringLiteral("Book"), QStringLiteral("UI") };
    QStringList families;
    for (int i = 0; i < 1000; ++i)
        families << twoWordName(bases, styles, i);
    return families;
}

void BM_PaletteFontFamilySearch(benchmark::State& state)
{
    PaletteBench bench;
    bench.store->setRecentFontFamilies({ QStringLiteral("Mono Text 2") });
    TextStyling styling(*bench.store);
    FontFamilySearch search(*bench.store, styling, bench.registry, thousandFamilies);
    // The families are loaded before the loop, so only filtering is timed here; loading has its
    // own benchmark below.
    search.loadFamilies();
    const QString& query = queries.at(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.filteredFontFamilies(query));
    state.SetLabel(query.isEmpty() ? "empty" : query.toStdString());
}
BENCHMARK(BM_PaletteFontFamilySearch)->Apply(nameQueries);

// Done once as the font page opens: the families read and put in name order.
void BM_PaletteLoadFontFamilies(benchmark::State& state)
{
    PaletteBench bench;
    TextStyling styling(*bench.store);
    FontFamilySearch search(*bench.store, styling, bench.registry, thousandFamilies);
    for (auto _ : state)
        search.loadFamilies();
}
BENCHMARK(BM_PaletteLoadFontFamilies)->Unit(benchmark::kMicrosecond);

// 10,000 items, half of them pen strokes of 100 points, named as drawn ("Pen 12").
void BM_PaletteLayerSearch(benchmark::State& state)
{
    PaletteBench bench;
    std::vector<Annotation> items = mixedItems(10000);
    // Items are named before the store receives them, so the store takes the whole list in one
    // call and sees no renames.
    for (size_t i = 0; i < items.size(); ++i)
        items[i].name = defaultName(items[i].type) + QLatin1Char(' ') + QString::number(i);
    bench.store->setAnnotations(std::move(items));
    const LayerSearch search(*bench.store, *bench.store, bench.registry, nullptr);
    const QString& query = queries.at(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.filteredLayers(query));
    state.SetLabel(query.isEmpty() ? "empty" : query.toStdString());
}
BENCHMARK(BM_PaletteLayerSearch)->Apply(nameQueries);

} // namespace
