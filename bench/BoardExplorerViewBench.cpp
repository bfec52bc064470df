/*
 * Times the board explorer widget painting a large workspace, once from nothing and once after a
 * folder opens. An ExplorerBench supplies the managers and makeView builds a view on them at a
 * fixed size; folders are opened and closed through the UI manager's set of expanded paths, which
 * the view shows.
 */
#include "ExplorerBench.h"

#include "ui/explorer/BoardExplorerView.h"
#include "ui/explorer/FolderTreeModel.h"
#include "ui/explorer/FolderTreeView.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<BoardExplorerView> makeView(ExplorerBench& bench)
{
    BoardExplorerViewPeers peers {
        .controller = {
            .boardManager = bench.boards,
            .annotationManager = *bench.store,
            .uiManager = bench.ui,
            .leftToolbarManager = bench.left,
            .commandRegistry = bench.registry,
            .defaults = bench.defaults,
            .clock = bench.clock,
        },
        .keybindings = &bench.keybindings,
    };
    auto view = std::make_unique<BoardExplorerView>(std::move(peers));
    view->resize(230, 500);
    return view;
}

// The explorer of 11,100 rows (10,000 boards in 1,000 folders, all open) made, shown and
// painted for the first time.
void BM_BoardExplorerFirstPaint(benchmark::State& state)
{
    ExplorerBench bench;
    for (auto _ : state) {
        auto view = makeView(bench);
        view->show();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        state.counters["rows"] = view->tree()->treeModel().rowCount();
        state.counters["bottom"] = view->tree()->indexAt(QPoint(60, 490)).row();
        // Destroys the view while the clock is stopped; left to the end of the scope, its teardown
        // would be timed.
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardExplorerFirstPaint)->Unit(benchmark::kMillisecond);

// One folder opened, holding 100 boards in its 10 open folders, and the tree painted again.
void BM_BoardExplorerExpandFolder(benchmark::State& state)
{
    ExplorerBench bench;
    const QString project = bench.rows.front().asFolder().path;
    std::set<QString> expanded = bench.ui.expandedFolders();
    std::set<QString> collapsed = expanded;
    // Its subfolders stay in the set, so opening this one folder brings back all 110 rows below
    // it.
    collapsed.erase(project);
    bench.ui.setExpandedFolders(collapsed);
    auto view = makeView(bench);
    view->show();
    QWidget* rows = view->tree()->viewport();
    rows->repaint();
    for (auto _ : state) {
        bench.ui.setExpandedFolders(expanded);
        rows->repaint();
        state.PauseTiming();
        bench.ui.setExpandedFolders(collapsed);
        // Paints the closed tree now, so the next timed repaint covers the opening alone.
        rows->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardExplorerExpandFolder)->Unit(benchmark::kMillisecond);

} // namespace
