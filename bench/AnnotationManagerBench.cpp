/*
 * Times edits of a large selection on an AnnotationManager store at growing board sizes and fits
 * the results to a linear cost. One benchmark sets up its store itself; the others go through
 * runOnLargeBoard, which keeps one LargeBoard for all iterations of a run, prepares it with the
 * clock stopped and then times a single operation. Those operations change the board, so their
 * prepare steps call reset, which restores the list, history and selection. The copy floor changes
 * nothing and needs no reset.
 */
#include "MixedItems.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/InteractionState.h"
#include "store/ItemDuplication.h"
#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <memory>
#include <vector>

namespace {

// Select everything, then change every selected item once, as one operation: one publication,
// one bounds update and one save request, so the cost grows with the number of items.
void BM_AnnotationManagerSelectAllAndEdit(benchmark::State& state)
{
    const int count = int(state.range(0));
    UndoManager undoManager;
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    AnnotationManager store(peers, QUuid::createUuid());
    store.setAnnotations(gridRectangles(count));

    for (auto _ : state) {
        store.selectAllAnnotations();
        {
            // The inner scope destroys the batch before the clock stops, so whatever the batch
            // does on closing is part of the measured time.
            AnnotationManager::AnnotationsBatch batch(store);
            for (const QUuid& id : store.selectedAnnotations())
                store.updateAnnotation(id, [](Annotation& a) { a.thickness += 1; });
        }
        state.PauseTiming();
        undoManager.removeAllActions(&store); // the history would grow across iterations
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}

// Each size doubles the last, so linear work takes about twice as long per step and quadratic work
// about four times.
BENCHMARK(BM_AnnotationManagerSelectAllAndEdit)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- Operations on large selections: each should cost one pass over the board ----

// A store on an open board holding `count` rectangles named "Rectangle 1" … in paint order.
class LargeBoard {
public:
    // The items are not in the store yet; reset puts them there, so a prepare step has to call it
    // before the store is used.
    explicit LargeBoard(int count)
        : items_(namedRectangles(count))
    {
        AnnotationManagerPeers peers { .undoManager = undoManager_ };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store_ = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
    }

    AnnotationManager& store() { return *store_; }

    // The board as it was made, with an empty history and `selected` items selected.
    void reset(const QSet<QUuid>& selected)
    {
        undoManager_.removeAllActions(store_.get());
        // Passing the member by name leaves items_ intact for the next reset, and its ids stay
        // those of the store's items, so selections computed from items_ match.
        store_->setAnnotations(items_);
        store_->setSelectedAnnotations(selected);
        // Closing last keeps what the preparation did out of the group that the measured operation
        // records into.
        undoManager_.closeEventGroup();
    }

    QSet<QUuid> allIds() const
    {
        return idsWhere([](size_t) { return true; });
    }
    QSet<QUuid> everyOtherId() const
    {
        // Odd zero-based positions: of 1000 items, 1, 3 … 999 are taken, which makes 500.
        return idsWhere([](size_t i) { return i % 2 == 1; });
    }
    std::vector<qsizetype> everyOtherIndex() const
    {
        std::vector<qsizetype> indices;
        for (size_t i = 1; i < items_.size(); i += 2)
            indices.push_back(qsizetype(i));
        return indices;
    }
    void endEvent() { undoManager_.closeEventGroup(); }
    const std::vector<Annotation>& items() const { return items_; }

private:
    static std::vector<Annotation> namedRectangles(int count)
    {
        std::vector<Annotation> items = gridRectangles(count);
        for (size_t i = 0; i < items.size(); ++i)
            items[i].name = QStringLiteral("Rectangle %1").arg(i + 1);
        return items;
    }

    template <typename Predicate> QSet<QUuid> idsWhere(Predicate wanted) const
    {
        QSet<QUuid> ids;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (wanted(i))
                ids.insert(items_[i].id);
        }
        return ids;
    }

    std::vector<Annotation> items_;
    // Declared before store_, so it is destroyed after the store that works with it.
    UndoManager undoManager_;
    std::unique_ptr<AnnotationManager> store_;
};

// Runs `prepare` untimed and `measured` timed in every iteration.
template <typename Prepare, typename Measured>
void runOnLargeBoard(benchmark::State& state, Prepare prepare, Measured measured)
{
    const int count = int(state.range(0));
    LargeBoard board(count);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(board);
        state.ResumeTiming();
        measured(board);
    }
    state.SetComplexityN(count);
}

void BM_DuplicateSelection(benchmark::State& state)
{
    runOnLargeBoard(
        state, [](LargeBoard& board) { board.reset(board.allIds()); },
        [](LargeBoard& board) { board.store().itemDuplication().duplicateSelection(); });
}

// The start of an Option-drag: the snapshot is the selection where the drag began.
void startMoveDrag(LargeBoard& board)
{
    board.reset(board.allIds());
    board.store().interaction().UpdateOriginalAnnotations(); // the whole board is selected
}

void BM_OptionDragDuplicate(benchmark::State& state)
{
    runOnLargeBoard(state, startMoveDrag,
        [](LargeBoard& board) { board.store().itemDuplication().duplicateSelectedAnnotations(); });
}

void BM_OptionDragCancel(benchmark::State& state)
{
    runOnLargeBoard(
        state,
        [](LargeBoard& board) {
            startMoveDrag(board);
            // Duplicating is only the setup here; the clock covers the cancellation alone.
            board.store().itemDuplication().duplicateSelectedAnnotations();
        },
        [](LargeBoard& board) { board.store().itemDuplication().cancelDuplication(); });
}

// The end of an Option-drag: the step is recorded with the source of each copy.
void BM_OptionDragEnd(benchmark::State& state)
{
    std::vector<Annotation> copies;
    runOnLargeBoard(
        state,
        [&copies](LargeBoard& board) {
            startMoveDrag(board);
            board.store().itemDuplication().duplicateSelectedAnnotations();
            // The measured step moved from this vector in the previous iteration, which does not
            // promise to leave it empty.
            copies.clear();
            // Picks the copies out by selection, relying on the duplication to leave them selected
            // rather than their sources; they come in the list's order.
            for (const Annotation& annotation : board.store().annotations()) {
                if (board.store().selectedAnnotations().contains(annotation.id))
                    copies.push_back(annotation);
            }
        },
        [&copies](LargeBoard& board) {
            board.store().itemDuplication().registerUndoForDuplication(std::move(copies));
        });
}

// No two selected items are neighbours, so the deletion cannot be done as the removal of one
// contiguous run.
void BM_DeleteEveryOtherItem(benchmark::State& state)
{
    runOnLargeBoard(
        state, [](LargeBoard& board) { board.reset(board.everyOtherId()); },
        [](LargeBoard& board) { board.store().deleteSelectedAnnotations(); });
}

void BM_UndoDeleteEveryOtherItem(benchmark::State& state)
{
    runOnLargeBoard(
        state,
        [](LargeBoard& board) {
            board.reset(board.everyOtherId());
            board.store().deleteSelectedAnnotations();
            // Ends the deletion's group, so the timed undo meets a finished step.
            board.endEvent();
        },
        [](LargeBoard& board) { board.store().undo(); });
}

void BM_ReorderEveryOtherItemToTop(benchmark::State& state)
{
    runOnLargeBoard(
        state, [](LargeBoard& board) { board.reset({}); },
        [](LargeBoard& board) {
            // The target is one past the last index: on 1000 items, 1, 3 … 999 go to position
            // 1000, the end of the paint order. Building the index list is timed too, one pass
            // over half the items.
            board.store().selectionGeometry().reorderAnnotations(
                board.everyOtherIndex(), qsizetype(board.store().annotations().size()));
        });
}

// The floor of the operations above: one copy of the board's items, which any of them that
// publishes a new list pays at least once.
void BM_FloorCopyOfTheItems(benchmark::State& state)
{
    runOnLargeBoard(
        state, [](LargeBoard&) {},
        [](LargeBoard& board) {
            // The copy is also freed inside the timed step, so the floor includes its destruction.
            std::vector<Annotation> copy = board.items();
            benchmark::DoNotOptimize(copy.data());
        });
}

// Sizes rise tenfold: linear work takes about ten times longer per step, quadratic about a
// hundred. The expansion has no semicolon, so each use adds its own.
#define LARGE_SELECTION_BENCHMARK(name)                                                            \
    BENCHMARK(name)                                                                                \
        ->Arg(1000)                                                                                \
        ->Arg(10000)                                                                               \
        ->Arg(100000)                                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Complexity(benchmark::oN)

LARGE_SELECTION_BENCHMARK(BM_FloorCopyOfTheItems);
LARGE_SELECTION_BENCHMARK(BM_DuplicateSelection);
LARGE_SELECTION_BENCHMARK(BM_OptionDragDuplicate);
LARGE_SELECTION_BENCHMARK(BM_OptionDragCancel);
LARGE_SELECTION_BENCHMARK(BM_OptionDragEnd);
LARGE_SELECTION_BENCHMARK(BM_DeleteEveryOtherItem);
LARGE_SELECTION_BENCHMARK(BM_UndoDeleteEveryOtherItem);
LARGE_SELECTION_BENCHMARK(BM_ReorderEveryOtherItemToTop);

} // namespace
