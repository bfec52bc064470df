#include "commands/Commands_BoardNavigation.h"
#include "managers/AnnotationManager.h"
#include "managers/BoardListStorage.h"
#include "managers/BoardManager.h"
#include "managers/UIManager.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 10,000 boards in 1,000 folders (100 projects of 10 sprints), held in memory.
class LargeWorkspaceLists final : public BoardListStorage {
public:
    LargeWorkspaceLists()
    {
        for (int project = 0; project < 100; ++project) {
            for (int sprint = 0; sprint < 10; ++sprint) {
                for (int b = 0; b < 10; ++b) {
                    Board board;
                    board.name = QStringLiteral("Sketch %1").arg(b * 7);
                    board.path = QStringLiteral("Project %1/Sprint %2").arg(project).arg(sprint);
                    boards.push_back(board);
                }
            }
        }
    }

    LoadResult<std::vector<Board>> loadBoards() override
    {
        return LoadResult<std::vector<Board>>::loaded(boards);
    }
    LoadResult<FolderData> loadFolders() override { return LoadResult<FolderData>::missing(); }
    void saveBoards(std::vector<Board>) override { }
    void saveFolders(FolderData) override { }
    Expected<void> createBoardState(const QUuid&) override { return {}; }
    std::vector<BoardFolderEntry> listBoardFolders() override { return {}; }
    bool boardDataExists(const QUuid&) override { return true; }
    void deleteBoardData(const QUuid&) override { }
    Expected<void> restoreBoardData(const QUuid&) override { return {}; }
    LoadResult<BoardState> loadBoardState(const QUuid&) override
    {
        return LoadResult<BoardState>::missing();
    }
    Expected<void> saveBoardState(const BoardState&, const QUuid&) override { return {}; }
    std::optional<QImage> loadImage(const QString&, const QUuid&) override { return std::nullopt; }

    std::vector<Board> boards;
};

// The command with the managers it works with. The store opens no board here, so its switch
// returns at once: what is measured is the command's own work up to the switch.
struct NavigationBench {
    NavigationBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers;
        peers.undoManager = &undoManager;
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
    BoardManager boards { undoManager, std::make_shared<LargeWorkspaceLists>(), defaults, clock };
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
        benchmark::DoNotOptimize(bench.ui.navigationFocus());
    }
}
BENCHMARK(BM_SwitchToNextBoardCachedOrder)->Unit(benchmark::kMicrosecond);

} // namespace
