#include "LargeWorkspaceLists.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "commands/ToggleViewCommand.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "support/FakePalettePages.h"
#include "ui/palette/BoardSearch.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The board page over 10,000 boards in 1,000 folders. The store has answered every query of the
// typed text already, so what is measured is the page's own work per keystroke: taking the
// answer, comparing it with the list shown and storing it. The store's search is measured in
// BoardManagerBench.
struct BoardPageBench {
    BoardPageBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.boardSelection = &boards;
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        page = std::make_unique<BoardSearch>(boards, registry, *store, palette, clock);
        const QString typed = QStringLiteral("project sketch");
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            keystrokes.append(typed.left(length));
            boards.searchBoardsNow(keystrokes.back());
        }
    }
    ~BoardPageBench() { QLoggingCategory::setFilterRules(QString()); }

    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    BoardManager boards { undoManager, largeWorkspaceLists(), defaults, clock };
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    FakePalettePages palette { CommandPaletteContent::boardSelection };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<BoardSearch> page;
    QStringList keystrokes;
};

// "project sketch" typed one letter at a time; "p" to "project s" match every board.
void BM_PaletteBoardListPerKeystroke(benchmark::State& state)
{
    BoardPageBench bench;
    qsizetype next = 0;
    for (auto _ : state) {
        bench.page->updateFilteredBoards(bench.keystrokes[next]);
        next = (next + 1) % bench.keystrokes.size();
    }
    benchmark::DoNotOptimize(bench.page->filteredBoards().size());
}
BENCHMARK(BM_PaletteBoardListPerKeystroke)->Unit(benchmark::kMicrosecond);

// The worst keystroke: every board matches before and after it, with other flags.
void BM_PaletteBoardListEveryBoardMatches(benchmark::State& state)
{
    BoardPageBench bench;
    const QString queries[] = { bench.keystrokes[0], bench.keystrokes[1] };
    int next = 0;
    for (auto _ : state) {
        bench.page->updateFilteredBoards(queries[next]);
        next = 1 - next;
    }
    benchmark::DoNotOptimize(bench.page->filteredBoards().size());
}
BENCHMARK(BM_PaletteBoardListEveryBoardMatches)->Unit(benchmark::kMicrosecond);

// The field emptied and typed into again: the recency list of every board, then a query.
void BM_PaletteBoardListEmptyQuery(benchmark::State& state)
{
    BoardPageBench bench;
    for (auto _ : state) {
        bench.page->updateFilteredBoards(QString());
        bench.page->updateFilteredBoards(QStringLiteral("p"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PaletteBoardListEmptyQuery)->Unit(benchmark::kMicrosecond);

} // namespace
