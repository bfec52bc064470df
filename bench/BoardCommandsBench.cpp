#include "LargeWorkspaceLists.h"

#include "commands/Commands_BoardNavigation.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The command with the managers it works with. The store opens no board here, so its switch
// returns at once: what is measured is the command's own work up to the switch.
struct NavigationBench {
    NavigationBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.boardSelection = &boards;
        peers.explorerNavigation = &ui;
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        command = std::make_unique<SwitchToNextBoardCommand>(boards, *store, ui);
        order = boards.getBoardsInVisualOrder();
    }
    ~NavigationBench() { QLoggingCategory::setFilterRules(QString()); }

    // Selects the next board in the order (from the last, the first), as the switch would.
    void selectNextAsTheSwitchWould()
    {
        position = (position + 1) % order.size();
        boards.setSelectedBoardId(order[position].id);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    BoardManager boards { undoManager, largeWorkspaceLists(), defaults, clock };
    UIManager ui { clock };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<SwitchToNextBoardCommand> command;
    QList<Board> order;
    qsizetype position = -1;
};

// Right after a switch: the switch moved the board to the front of the recent boards, which
// drops the store's cached orders, so the command's order is built again.
void BM_SwitchToNextBoardAfterASwitch(benchmark::State& state)
{
    NavigationBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.selectNextAsTheSwitchWould();
        state.ResumeTiming();
        bench.command->execute();
    }
}
BENCHMARK(BM_SwitchToNextBoardAfterASwitch)->Unit(benchmark::kMicrosecond);

// With the store's order cached (nothing changed since it was last asked for).
void BM_SwitchToNextBoardCachedOrder(benchmark::State& state)
{
    NavigationBench bench;
    bench.position = bench.order.size() / 2; // the command looks the board up in the order
    bench.selectNextAsTheSwitchWould();
    for (auto _ : state) {
        bench.command->execute();
        benchmark::DoNotOptimize(&bench.ui.navigationFocus());
    }
}
BENCHMARK(BM_SwitchToNextBoardCachedOrder)->Unit(benchmark::kMicrosecond);

} // namespace
