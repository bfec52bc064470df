/*
 * Measures pasting a large internal copy onto a filled board, and undoing that paste. Both
 * benchmarks drive a PasteBoard, whose reset() must come before each operation so that passes
 * start from the same items with earlier undo steps removed. A listener on the store counts how
 * often the list is announced as changed, and the count of the last pass is reported beside the
 * time.
 */
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ClipboardOperations.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

std::vector<Annotation> rectangles(int count, double top)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        // Rows of 100 squares, 12 apart. Item 250 of the copy, with top = 5000, starts at x = 600,
        // y = 5024, well below a board of 10,000, which ends at y = 1198.
        const double x = (i % 100) * 12.0;
        const double y = top + (i / 100) * 12.0;
        a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        a.name = QStringLiteral("Rectangle %1").arg(i + 1);
        items.push_back(std::move(a));
    }
    return items;
}

// A board of `boardSize` rectangles whose internal copy holds `copied` more; counts the changes
// of the list that each measured operation publishes.
class PasteBoard {
public:
    PasteBoard(int boardSize, int copied)
        : items_(rectangles(boardSize, 0))
    {
        AnnotationManagerPeers peers { .undoManager = undoManager_ };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store_ = std::make_unique<AnnotationManager>(peers, std::nullopt);
        store_->setCopiedAnnotations(rectangles(copied, 5000));
        QObject::connect(&store_->changes(), &BoardChanges::annotationsChanged, &context_,
            [this] { ++listChanges; });
    }

    void reset()
    {
        undoManager_.removeAllActions(store_.get());
        store_->setAnnotations(items_);
        store_->setSelectedAnnotations({});
        undoManager_.closeEventGroup();
        // Zeroed last, so changes published while the board is restored are not counted.
        listChanges = 0;
    }
    void paste()
    {
        store_->clipboardOperations().pasteInternalCopiedAnnotations(QPointF(600, 600));
        // Ends the paste's undo group, so a following undo() takes back the paste as one step;
        // this is part of the measured paste.
        undoManager_.closeEventGroup();
    }
    void undo() { store_->undo(); }

    int listChanges = 0;

private:
    std::vector<Annotation> items_;
    UndoManager undoManager_;
    QObject context_;
    std::unique_ptr<AnnotationManager> store_;
};

// Pasting 1,000 copied items onto a board of 10,000: one change of the list.
void BM_PasteInternalCopy(benchmark::State& state)
{
    PasteBoard board(int(state.range(0)), int(state.range(1)));
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
        board.paste();
        changes = board.listChanges;
    }
    state.counters["listChanges"] = changes;
}

// Undoing that paste: its items leave the list in one change.
void BM_UndoInternalPaste(benchmark::State& state)
{
    PasteBoard board(int(state.range(0)), int(state.range(1)));
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.reset();
        board.paste();
        // The paste was counted too; clearing here leaves only the changes made by the undo.
        board.listChanges = 0;
        state.ResumeTiming();
        board.undo();
        changes = board.listChanges;
    }
    state.counters["listChanges"] = changes;
}

BENCHMARK(BM_PasteInternalCopy)->Args({ 10000, 1000 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoInternalPaste)->Args({ 10000, 1000 })->Unit(benchmark::kMillisecond);

} // namespace
