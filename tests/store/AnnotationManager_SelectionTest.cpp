/*
 * Changes which items are selected and checks the resulting ids, the undo history and the box
 * around the selection. Tests start from three items in paint order, a line between two
 * rectangles, and set a starting selection with setSelectedAnnotations, which leaves no undo step.
 * The operation under test then runs, and endEvent() closes it as one user action before undo or
 * redo. recordsStep() wraps these last steps where the question is whether history was written.
 */
#include "AnnotationManagerTestSupport.h"
#include "utils/AnnotationGeometry.h"

namespace {

class SelectionTest : public AnnotationManagerTest {
protected:
    SelectionTest()
    {
        // The members below are initialised before this body runs, so they can be used here. Save
        // requests from the setup are dropped, so tests count from zero.
        store->setAnnotations({ bottom, middle, top });
        endEvent();
        saves->requests.clear();
    }

    // Runs the operation as one user action; true when it recorded an undo step.
    bool recordsStep(const std::function<void()>& operation)
    {
        // canUndo() tells only whether there is any step, so a new one shows only when the history
        // was empty before. Callers that expect true empty it first.
        const bool before = undoManager.canUndo();
        operation();
        const bool recorded = undoManager.canUndo() && !before;
        endEvent();
        return recorded;
    }

    QSet<QUuid> selection() const { return store->selectedAnnotations(); }

    const Annotation bottom = makeRectangle(0, 0);
    // A line among rectangles lets selection by type give a result different from selecting
    // everything.
    const Annotation middle = makeAnnotation(AnnotationType::line, { { 20, 0 }, { 30, 10 } });
    const Annotation top = makeRectangle(40, 0);
};

TEST_F(SelectionTest, NextAndPreviousStepThroughThePaintOrderAndWrapAround)
{
    // Nothing, several items or an unknown id give no place to step from: next then starts at the
    // bottom and previous at the top. From a single item the step wraps, so next from top is
    // bottom.
    const struct {
        QSet<QUuid> from;
        QUuid next;
        QUuid previous;
    } cases[] = {
        { {}, bottom.id, top.id },
        { { bottom.id, top.id }, bottom.id, top.id },
        { { QUuid::createUuid() }, bottom.id, top.id },
        { { bottom.id }, middle.id, top.id },
        { { top.id }, bottom.id, middle.id },
    };
    for (const auto& c : cases) {
        store->setSelectedAnnotations(c.from);
        store->selectNextAnnotation();
        EXPECT_EQ(selection(), QSet<QUuid> { c.next });
        // The first step has moved the selection, so it is set back before stepping the other way.
        store->setSelectedAnnotations(c.from);
        store->selectPreviousAnnotation();
        EXPECT_EQ(selection(), QSet<QUuid> { c.previous });
    }
}

TEST_F(SelectionTest, SteppingOntoTheSoleSelectionRecordsNothing)
{
    // On a board of one item the step wraps onto the item itself, so the selection stays the same
    // and no step is due.
    store->setAnnotations({ bottom });
    store->setSelectedAnnotations({ bottom.id });
    EXPECT_FALSE(recordsStep([&] { store->selectNextAnnotation(); }));
    EXPECT_FALSE(recordsStep([&] { store->selectPreviousAnnotation(); }));

    store->setAnnotations({});
    StoreLog log;
    EXPECT_FALSE(recordsStep([&] { store->selectNextAnnotation(); }));
    EXPECT_FALSE(recordsStep([&] { store->selectPreviousAnnotation(); }));
    EXPECT_TRUE(log.contains("No annotations to select"));
}

TEST_F(SelectionTest, WhichOperationsRecordAStep)
{
    store->setSelectedAnnotations({ bottom.id });
    EXPECT_FALSE(recordsStep([&] { store->selectAnnotation(bottom); }));
    // Adding an item that is already selected records a step even though the set stays the same,
    // unlike selecting the sole selected item again.
    EXPECT_TRUE(recordsStep([&] { store->addToSelectedAnnotations(bottom); }));
    EXPECT_EQ(selection(), QSet<QUuid> { bottom.id });

    // The step recorded above would hide the next one from recordsStep(), so the history is
    // emptied.
    undoManager.removeAllActions(store.get());
    store->setSelectedAnnotations({});
    EXPECT_FALSE(recordsStep([&] { store->clearSelection(); }));
    EXPECT_TRUE(recordsStep([&] { store->selectAllAnnotations(); }));

    undoManager.removeAllActions(store.get());
    store->setSelectedAnnotations({ bottom.id, top.id });
    // top was selected already, but not alone: going from two items to one is a change and is
    // recorded.
    EXPECT_TRUE(recordsStep([&] { store->selectAnnotation(top); }));
    EXPECT_EQ(selection(), QSet<QUuid> { top.id });
}

TEST_F(SelectionTest, EachChangeUndoesAndRedoes)
{
    const struct {
        const char* name;
        std::function<void()> change;
        QSet<QUuid> after;
    } cases[] = {
        { "select", [&] { store->selectAnnotation(middle); }, { middle.id } },
        { "add", [&] { store->addToSelectedAnnotations(top); }, { bottom.id, top.id } },
        { "toggle off", [&] { store->toggleAnnotationSelection(bottom); }, {} },
        { "toggle on", [&] { store->toggleAnnotationSelection(top); }, { bottom.id, top.id } },
        { "all", [&] { store->selectAllAnnotations(); }, { bottom.id, middle.id, top.id } },
        { "by type", [&] { store->selectAnnotationsByType({ AnnotationType::rectangle }); },
            { bottom.id, top.id } },
        { "clear", [&] { store->clearSelection(); }, {} },
    };
    // Each case starts from bottom alone with an empty history, so one undo must lead back to
    // exactly that selection.
    for (const auto& c : cases) {
        undoManager.removeAllActions(store.get());
        store->setSelectedAnnotations({ bottom.id });
        c.change();
        endEvent();
        EXPECT_EQ(selection(), c.after) << c.name;
        store->undo();
        EXPECT_EQ(selection(), QSet<QUuid> { bottom.id }) << c.name;
        store->redo();
        EXPECT_EQ(selection(), c.after) << c.name;
    }
}

TEST_F(SelectionTest, UndoNeverRestoresIdsOfItemsThatAreGone)
{
    // The step recorded by selecting bottom remembers top as the earlier selection. Once top is
    // taken off the board, undo must leave the selection empty instead of bringing its id back.
    store->setSelectedAnnotations({ top.id });
    store->selectAnnotation(bottom);
    endEvent();
    store->takeAnnotation(top.id);
    endEvent();

    store->undo();
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(SelectionTest, EmptySelectionStepOnAnEmptyBoardLeavesNoRedo)
{
    store->setAnnotations({});
    // Selecting all of nothing goes from an empty set to an empty set and is still recorded. Its
    // undo uses the step up without a change, and so offers no redo.
    store->selectAllAnnotations();
    endEvent();
    EXPECT_TRUE(undoManager.canUndo());
    store->undo();
    EXPECT_FALSE(undoManager.canRedo());
}

TEST_F(SelectionTest, SelectionBoundsFollowTheSelection)
{
    store->selectAnnotationsByType({ AnnotationType::line });
    // The line runs from (20, 0) to (30, 10), which gives a box of 10 by 10.
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF(20, 0, 10, 10));
    store->clearSelection();
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF());
}

// The store finds the selected items through its index: the box is the one the whole board
// gives, counting only the first item of an id, for any selection.
TEST_F(SelectionTest, SelectionBoundsCountTheFirstItemOfEachSelectedId)
{
    const Annotation square = makeRectangle(0, 0, 10, 10);
    Annotation twin = makeRectangle(500, 500, 10, 10);
    // The twin shares the square's id but lies far away: if it were counted, the box would stretch
    // to 510.
    twin.id = square.id;
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { -5, 2 }, { 3, 40 } });
    const std::vector<Annotation> board { square, pen, twin };
    store->setAnnotations(board);
    // The last two sets hold an id that is not on the board; it must add nothing to the box.
    const QSet<QUuid> selections[] = { { square.id }, { pen.id }, { square.id, pen.id },
        { QUuid::createUuid() }, { pen.id, QUuid::createUuid() } };
    for (const QSet<QUuid>& selected : selections) {
        store->setSelectedAnnotations(selected);
        // The box is brought up to date explicitly after the selection is set directly.
        store->updateSelectedAnnotationsBounds();
        EXPECT_EQ(store->selectedAnnotationsBounds(),
            calculateSelectedAnnotationsBounds(board, selected));
    }
    store->setSelectedAnnotations({ square.id, pen.id });
    store->updateSelectedAnnotationsBounds();
    // The square covers x 0 to 10 and y 0 to 10, the pen x -5 to 3 and y 2 to 40. Together that is
    // x -5 to 10 and y 0 to 40, so 15 by 40.
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF(-5, 0, 15, 40));
}

TEST_F(SelectionTest, SelectionChangesDoNotSave)
{
    store->selectAllAnnotations();
    store->toggleAnnotationSelection(top);
    store->clearSelection();
    endEvent();
    store->undo();
    EXPECT_EQ(saveRequests(), 1u); // the validation after the undo, nothing before it
}

} // namespace
