#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/BoardManager.h"
#include "support/MemoryBoardLists.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int topFolderCount = 100;
constexpr int subfoldersPerFolder = 10; // 1,000 folders
constexpr int boardsPerFolder = 10; // 10,000 boards

// The lists as a large workspace holds them, kept in memory so that only the store is measured.
std::shared_ptr<MemoryBoardLists> workspaceLists()
{
    auto lists = std::make_shared<MemoryBoardLists>();
    FolderData data;
    std::vector<Board> boards;
    for (int top = 0; top < topFolderCount; ++top) {
        Folder folder;
        folder.name = QStringLiteral("Project %1").arg(top);
        data.folders.push_back(folder);
        for (int sub = 0; sub < subfoldersPerFolder; ++sub) {
            // Board paths in a casing of their own, as older data has them.
            const QString path = QStringLiteral("project %1/Sprint %2").arg(top).arg(sub);
            for (int b = 0; b < boardsPerFolder; ++b) {
                Board board;
                board.name = b % 3 == 0 ? QStringLiteral("%1.%2 Plan.blue").arg(b).arg(sub)
                                        : QStringLiteral("Sketch %1").arg(b * 7);
                board.path = path;
                boards.push_back(board);
            }
        }
    }
    lists->storedBoards = std::move(boards);
    lists->storedFolders = std::move(data);
    return lists;
}

struct Workspace {
    Workspace()
        : manager(undoManager, lists, defaults, clock)
    {
    }

    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    std::shared_ptr<MemoryBoardLists> lists = workspaceLists();
    BoardManager manager;
};

// Start-up: reading the lists, casing every board path, building the tree, choosing the board.
void BM_BoardManagerLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    // Each start reads the lists as they were first: a start may write them back repaired.
    const std::shared_ptr<const MemoryBoardLists> stored = workspaceLists();
    for (auto _ : state) {
        state.PauseTiming();
        const auto lists = std::make_shared<MemoryBoardLists>(*stored);
        state.ResumeTiming();
        BoardManager manager(undoManager, lists, defaults, clock);
        benchmark::DoNotOptimize(manager.boards().data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(stored->storedBoards->size()));
}
BENCHMARK(BM_BoardManagerLoad)->Unit(benchmark::kMillisecond);

// The three whole-list orders, each built afresh after the caches are dropped.
void BM_BoardManagerFolderOrder(benchmark::State& state)
{
    Workspace workspace;
    for (auto _ : state) {
        workspace.manager.invalidateCaches();
        benchmark::DoNotOptimize(workspace.manager.sortBoards().size());
    }
}
BENCHMARK(BM_BoardManagerFolderOrder)->Unit(benchmark::kMillisecond);

void BM_BoardManagerRecencyOrder(benchmark::State& state)
{
    Workspace workspace;
    for (auto _ : state) {
        workspace.manager.invalidateCaches();
        benchmark::DoNotOptimize(workspace.manager.getBoardsSortedByRecency().size());
    }
}
BENCHMARK(BM_BoardManagerRecencyOrder)->Unit(benchmark::kMillisecond);

void BM_BoardManagerVisualOrder(benchmark::State& state)
{
    Workspace workspace;
    for (auto _ : state) {
        workspace.manager.invalidateCaches();
        benchmark::DoNotOptimize(workspace.manager.getBoardsInVisualOrder().size());
    }
}
BENCHMARK(BM_BoardManagerVisualOrder)->Unit(benchmark::kMillisecond);

// What an explorer redraw asks: every folder's sub-folders and boards, from warm caches.
void BM_BoardManagerExplorerQueriesCached(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    for (auto _ : state) {
        for (const QString& project : manager.getSubfolders(QString())) {
            for (const QString& sprint : manager.getSubfolders(project))
                benchmark::DoNotOptimize(
                    manager.getBoardsInFolder(project + QLatin1Char('/') + sprint).size());
        }
    }
}
BENCHMARK(BM_BoardManagerExplorerQueriesCached)->Unit(benchmark::kMicrosecond);

// Lookups that must not scan the list: every board by id, and a name check per board.
void BM_BoardManagerLookups(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    const std::vector<Board> boards = manager.boards();
    for (auto _ : state) {
        for (const Board& board : boards) {
            benchmark::DoNotOptimize(manager.getBoard(board.id));
            benchmark::DoNotOptimize(manager.isNameAvailable(board.name, board.path));
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(boards.size()));
}
BENCHMARK(BM_BoardManagerLookups)->Unit(benchmark::kMillisecond);

// The palette's board search as the user types "sprint plan": one uncached query per keystroke,
// each scored over every board.
void BM_BoardManagerSearchPerKeystroke(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    const QString typed = QStringLiteral("sprint plan");
    qsizetype length = 0;
    for (auto _ : state) {
        state.PauseTiming();
        length = length % typed.size() + 1;
        manager.invalidateCaches(); // every keystroke's query is new to the cache
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.searchBoardsNow(typed.left(length)).size());
    }
}
BENCHMARK(BM_BoardManagerSearchPerKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of a keystroke: the same answers copied out of the cache, as every call hands back
// its own copy of the answer.
void BM_BoardManagerSearchPerKeystrokeFloor(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    const QString typed = QStringLiteral("sprint plan");
    for (qsizetype length = 1; length <= typed.size(); ++length)
        manager.searchBoardsNow(typed.left(length));
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        benchmark::DoNotOptimize(manager.searchBoardsNow(typed.left(length)).size());
    }
}
BENCHMARK(BM_BoardManagerSearchPerKeystrokeFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A board renamed, then a query: the board list changed, so the search reads every name again.
void BM_BoardManagerSearchAfterRename(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    const QUuid renamed = manager.boards().front().id;
    int round = 0;
    for (auto _ : state) {
        manager.renameBoard(renamed, QStringLiteral("Renamed %1").arg(++round));
        benchmark::DoNotOptimize(manager.searchBoardsNow(QStringLiteral("sprint plan")).size());
    }
}
BENCHMARK(BM_BoardManagerSearchAfterRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A query asked again before the boards change: answered from the cache.
void BM_BoardManagerSearchCached(benchmark::State& state)
{
    Workspace workspace;
    BoardManager& manager = workspace.manager;
    manager.searchBoardsNow(QStringLiteral("plan"));
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.searchBoardsNow(QStringLiteral("plan")).size());
}
BENCHMARK(BM_BoardManagerSearchCached)->Unit(benchmark::kMicrosecond);

} // namespace
