#include "LargeWorkspaceLists.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "managers/AnnotationManager.h"
#include "managers/BoardManager.h"
#include "managers/LeftToolbarManager.h"
#include "managers/UIManager.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "ui/explorer/BoardExplorerController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <set>

namespace {

// The explorer over 10,000 boards in 1,000 folders, every folder open: 11,100 rows. No
// "select_board" is registered, so a range opens no board and the selection alone is measured.
struct ExplorerBench {
    ExplorerBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers;
        peers.undoManager = &undoManager;
        peers.clock = &clock;
        peers.boardSelection = &boards;
        peers.explorerNavigation = &ui;
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        std::set<QString> expanded;
        for (const Board& board : boards.boards()) {
            const qsizetype slash = board.path.indexOf(u'/');
            expanded.insert(board.path.left(slash));
            expanded.insert(board.path);
        }
        ui.setExpandedFolders(std::move(expanded));
        ui.setFocusedElement(FocusedElement::boardExplorer);
        BoardExplorerPeers explorerPeers;
        explorerPeers.boardManager = &boards;
        explorerPeers.annotationManager = store.get();
        explorerPeers.uiManager = &ui;
        explorerPeers.leftToolbarManager = &left;
        explorerPeers.commandRegistry = &registry;
        explorerPeers.defaults = &defaults;
        explorerPeers.clock = &clock;
        explorer = std::make_unique<BoardExplorerController>(explorerPeers);
        rows = ui.getVisibleItems(boards);
    }
    ~ExplorerBench() { QLoggingCategory::setFilterRules(QString()); }

    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    BoardManager boards { undoManager, std::make_shared<LargeWorkspaceLists>(), defaults, clock };
    UIManager ui { clock };
    LeftToolbarManager left { ui };
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { &keybindings } };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<BoardExplorerController> explorer;
    QList<ExplorerItem> rows;
};

// Down with the cursor in the middle of the tree: the row is found and the cursor moved.
void BM_ExplorerNavigationKey(benchmark::State& state)
{
    ExplorerBench bench;
    bench.ui.setNavigationFocus(bench.rows.at(bench.rows.size() / 2));
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, KEY_DOWN + 8, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.explorer->handleKeyPress(down));
        state.PauseTiming();
        QCoreApplication::processEvents(); // the cursor's queued notice
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExplorerNavigationKey)->Unit(benchmark::kMicrosecond);

// A Shift-click 5,000 rows below a plain click.
void BM_ExplorerShiftRange5000Rows(benchmark::State& state)
{
    ExplorerBench bench;
    const int from = 100;
    const int to = from + 4999;
    const QUuid anchor = bench.rows.at(from).isBoard() ? bench.rows.at(from).asBoard().id : QUuid();
    const QUuid end = bench.rows.at(to).isBoard() ? bench.rows.at(to).asBoard().id : QUuid();
    for (auto _ : state) {
        state.PauseTiming();
        bench.explorer->handleBoardSelection(anchor, from, false, false);
        state.ResumeTiming();
        bench.explorer->handleBoardSelection(end, to, true, false);
    }
    state.counters["selected"] = double(bench.explorer->selectedBoardIds().size());
}
BENCHMARK(BM_ExplorerShiftRange5000Rows)->Unit(benchmark::kMicrosecond);

// Ctrl+A over every row.
void BM_ExplorerSelectAll(benchmark::State& state)
{
    ExplorerBench bench;
    for (auto _ : state)
        bench.explorer->selectAllBoards();
    state.counters["rows"] = double(bench.rows.size());
}
BENCHMARK(BM_ExplorerSelectAll)->Unit(benchmark::kMicrosecond);

} // namespace
