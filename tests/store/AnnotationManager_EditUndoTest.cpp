/*
 * Checks the undo steps that put edited items back by id, for group changes and for selected
 * items. A test edits the items first, then registers the old and new values as one step and
 * closes the event group, and only then undoes and redoes. The two kinds of step differ in how
 * they treat the selection: the group step assigns it again, the other leaves it alone. Counters
 * and signal counts show how often a step publishes, next to what it restores.
 */
#include "AnnotationManagerTestSupport.h"

namespace {

// Three items; edits move some of them 5 to the right.
class EditUndoTest : public AnnotationManagerTest {
protected:
    // The items declared below are already built when this body runs. Clearing the store's undo
    // actions makes the step a test registers the first one an undo can reach.
    EditUndoTest()
    {
        store->setAnnotations({ a, b, c });
        undoManager.removeAllActions(store.get());
    }

    // Moves the items in place and returns their new values.
    std::vector<Annotation> moveRight(const std::vector<QUuid>& which)
    {
        // The edits reach only the store's items. The fixture's a, b and c keep their first
        // values, which is why tests can pass them as the old side of a step.
        std::vector<Annotation> moved;
        for (const QUuid& id : which) {
            store->updateAnnotation(id, [](Annotation& annotation) {
                for (QPointF& point : annotation.points.edit())
                    point += QPointF(5, 0);
                annotation.bounds.translate(5, 0);
                // Computed from the whole item, so it comes after the points and bounds have
                // moved.
                annotation.obbPoints = calculateOBBPoints(annotation);
            });
            moved.push_back(*store->getAnnotationById(id));
        }
        return moved;
    }

    struct Counters {
        int text;
        int shape;
        int color;
        bool operator==(const Counters&) const = default;
    };
    Counters counters() const
    {
        return { store->textNeedsUpdateCounter(), store->shapeNeedsUpdateCounter(),
            store->colorNeedsUpdateCounter() };
    }

    Annotation a = makeRectangle(0, 0);
    Annotation b = makeRectangle(20, 0);
    Annotation c = makeRectangle(40, 0);
};

TEST_F(EditUndoTest, GroupChangeUndoesAndRedoesExactlyAgainAndAgain)
{
    const std::vector<Annotation> before = store->annotations();
    StoreLog log;
    const std::vector<Annotation> moved = moveRight({ a.id, b.id });
    store->registerUndoForGroupChanges({ a, b }, moved, "move");
    endEvent();
    const std::vector<Annotation> after = store->annotations();
    // Read after the edits, so that the differences below come from the undo alone: each counter
    // rises by one for the step, although two items are restored.
    const Counters start = counters();

    store->undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(counters(), (Counters { start.text + 1, start.shape + 1, start.color + 1 }));
    store->redo();
    EXPECT_EQ(store->annotations(), after);
    store->undo();
    EXPECT_EQ(store->annotations(), before);
    store->redo();
    EXPECT_EQ(store->annotations(), after);

    // Logged at the registration and again at every redo; the undo manager gets no name.
    EXPECT_EQ(log.lines.filter("Registering undo for group move").size(), 3);
}

TEST_F(EditUndoTest, GroupChangeSkipsItemsGoneSinceAndLeavesNewItemsAlone)
{
    const std::vector<Annotation> moved = moveRight({ a.id, b.id });
    store->registerUndoForGroupChanges({ a, b }, moved, "move");
    endEvent();
    // Neither this removal nor the append below registers a step, so the next undo still reaches
    // the move. It finds a and c but no b, and must not bring b back.
    store->takeAnnotation(b.id);
    const Annotation added = makeRectangle(60, 0);
    store->appendAnnotation(added);
    endEvent();

    store->undo();
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { a, c, added }));
    store->redo();
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { moved[0], c, added }));
}

TEST_F(EditUndoTest, GroupChangeRestoresItemsWhereTheyLieNow)
{
    const std::vector<Annotation> moved = moveRight({ a.id });
    store->registerUndoForGroupChanges({ a }, moved, "move");
    endEvent();
    // The moved item goes from index 0 to index 2. The undo has to replace it there by id;
    // restoring by the old index would overwrite b.
    store->setAnnotations({ b, c, moved[0] }); // brought to the front since
    endEvent();

    store->undo();
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { b, c, a }));
}

TEST_F(EditUndoTest, GroupUndoKeepsTheSelectionAndRedoSelectsThatAgain)
{
    store->setSelectedAnnotations({ a.id });
    const std::vector<Annotation> moved = moveRight({ a.id });
    store->registerUndoForGroupChanges({ a }, moved, "move");
    endEvent();

    // Differs from the selection at registration, {a}, so an undo that restored the old selection
    // would show.
    store->setSelectedAnnotations({ c.id });
    SignalCount selectionPublished(*store, &BoardChanges::selectedAnnotationsChanged);
    undoManager.undo();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { c.id });
    EXPECT_EQ(selectionPublished(), 1); // assigned again, unchanged

    // The redo brings back {c}, the selection at the time of the undo, and neither {b}, selected
    // now, nor {a}, selected at registration.
    store->setSelectedAnnotations({ b.id });
    undoManager.redo();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { c.id });
}

TEST_F(EditUndoTest, SelectedItemsStepAlternatesAndNeverTouchesTheSelection)
{
    const std::vector<Annotation> before = store->annotations();
    store->setSelectedAnnotations({ a.id, b.id });
    const std::vector<Annotation> moved = moveRight({ a.id, b.id });
    store->registerUndoForSelectedAnnotations({ a, b }, moved);
    endEvent();
    const std::vector<Annotation> after = store->annotations();
    store->setSelectedAnnotations({ c.id });
    const Counters start = counters();

    SignalCount selectionPublished(*store, &BoardChanges::selectedAnnotationsChanged);
    undoManager.undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(counters(), (Counters { start.text + 1, start.shape + 1, start.color + 1 }));
    undoManager.redo();
    EXPECT_EQ(store->annotations(), after);
    undoManager.undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(selectionPublished(), 0);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { c.id });
}

TEST_F(EditUndoTest, RestoringSeveralItemsPublishesOnce)
{
    const std::vector<Annotation> moved = moveRight({ a.id, b.id, c.id });
    store->registerUndoForSelectedAnnotations({ a, b, c }, moved);
    endEvent();
    // Drops the requests made while moving the items, leaving only those of the undo to count.
    saves->requests.clear();

    SignalCount published(*store, &BoardChanges::annotationsChanged);
    undoManager.undo();
    EXPECT_EQ(published(), 1);
    EXPECT_EQ(saveRequests(), 1u);
}

TEST_F(EditUndoTest, TheLaterOfTwoEntriesForAnItemWins)
{
    // Both copies keep a's id, so the old side names one item twice while the new side names it
    // once. The undo leaves the value that comes last in the list.
    Annotation earlier = a;
    earlier.name = "earlier";
    Annotation later = a;
    later.name = "later";
    store->registerUndoForGroupChanges({ earlier, later }, { a }, "rename");
    endEvent();

    store->undo();
    EXPECT_EQ(store->annotations()[0].name, "later");
}

TEST_F(EditUndoTest, EmptyListsStillMakeOneStepThatChangesNoItem)
{
    const std::vector<Annotation> before = store->annotations();
    store->registerUndoForGroupChanges({}, {}, "nothing");
    endEvent();
    ASSERT_TRUE(undoManager.canUndo());
    // The step has no item to restore, yet its undo still raises the three counters and leaves a
    // redo behind; only annotationsChanged stays silent.
    const Counters start = counters();

    SignalCount published(*store, &BoardChanges::annotationsChanged);
    undoManager.undo();
    EXPECT_EQ(published(), 0);
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(counters(), (Counters { start.text + 1, start.shape + 1, start.color + 1 }));
    EXPECT_TRUE(undoManager.canRedo());
}

} // namespace
