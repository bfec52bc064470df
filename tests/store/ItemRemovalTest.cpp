/*
 * Tests how items leave the board and come back: deletion of a selection or of one item, the
 * eraser, clearing, and adding or removing by index. The fixture puts six rectangles on the store.
 * Most tests then act on them, call endEvent() so that the action stands as a step of its own, and
 * compare the board after undo() and redo(). Ids in list order show the paint order, while
 * comparing whole items also shows that nothing inside them changed.
 */
#include "store/ItemRemoval.h"
#include "AnnotationManagerTestSupport.h"

namespace {

// Six rectangles A0 … A5 side by side, A0 at the bottom of the paint order.
class ItemRemovalTest : public AnnotationManagerTest {
protected:
    ItemRemovalTest()
    {
        // Item i covers x from 20 * i to 20 * i + 10, so neighbours are 10 apart and a point on
        // one item touches no other: A2 runs from 40 to 50.
        for (int i = 0; i < 6; ++i)
            items.push_back(makeAnnotation(AnnotationType::rectangle,
                { { 20.0 * i, 0 }, { 20.0 * i + 10, 0 }, { 20.0 * i + 10, 10 }, { 20.0 * i, 10 } },
                QStringLiteral("A%1").arg(i)));
        // Several tests expect canUndo() to be false at their end, so they rely on this setup
        // leaving no step behind.
        store->setAnnotations(items);
        endEvent();
    }

    // The result keeps the order of the given indices, so a list written here states a paint
    // order. The indices have to lie in 0 to 5, since nothing checks them.
    std::vector<QUuid> idsOf(std::initializer_list<int> indices) const
    {
        std::vector<QUuid> result;
        for (const int i : indices)
            result.push_back(items[size_t(i)].id);
        return result;
    }

    // No test changes this list, so it serves as the reference for the board after an undo.
    std::vector<Annotation> items;
};

TEST_F(ItemRemovalTest, DeletingNonAdjacentItemsUndoesEachToItsOwnPlace)
{
    store->setSelectedAnnotations({ items[1].id, items[3].id, items[5].id });
    store->deleteSelectedAnnotations();
    endEvent();
    EXPECT_EQ(ids(), idsOf({ 0, 2, 4 }));
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());

    // The indices 1, 3 and 5 come from the full board, so refilling has to start with the lowest:
    // 0 2 4 becomes 0 1 2 4, then 0 1 2 3 4, then A5 goes on top.
    store->undo();
    EXPECT_EQ(ids(), idsOf({ 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(store->annotations(), items);
    EXPECT_TRUE(store->selectedAnnotations().isEmpty()); // they come back unselected

    store->redo();
    EXPECT_EQ(ids(), idsOf({ 0, 2, 4 }));
    store->undo();
    EXPECT_EQ(ids(), idsOf({ 0, 1, 2, 3, 4, 5 }));
}

// Each item goes back to its own index as the board is by then, lowest first: an index past
// the end puts it on top, an item already back is not added twice, and indices recorded out of
// order are taken in the order given.
TEST_F(ItemRemovalTest, UndoOfADeletionPutsEachItemBackAtItsIndexOnTheBoardAsItIsThen)
{
    // Two cases traced: in "out of order", A4 at 3 gives 0 1 2 4 3, and A5 at 1 then gives 0 5 1 2
    // 4 3. In "same index twice", the later item pushes the earlier one up: 0 4 1, then 0 5 4 1.
    const struct {
        const char* name;
        std::vector<int> board; // the board when the undo runs
        std::vector<std::pair<int, qsizetype>> removed; // items and their recorded indices
        std::vector<int> expected;
    } cases[] = {
        { "every other", { 0, 2, 4 }, { { 1, 1 }, { 3, 3 }, { 5, 5 } }, { 0, 1, 2, 3, 4, 5 } },
        { "shorter board", { 0 }, { { 1, 1 }, { 3, 3 }, { 5, 5 } }, { 0, 1, 3, 5 } },
        { "one already back", { 0, 3 }, { { 1, 1 }, { 3, 3 }, { 5, 5 } }, { 0, 1, 3, 5 } },
        { "out of order", { 0, 1, 2, 3 }, { { 4, 3 }, { 5, 1 } }, { 0, 5, 1, 2, 4, 3 } },
        { "same index twice", { 0, 1 }, { { 4, 1 }, { 5, 1 } }, { 0, 5, 4, 1 } },
        { "empty board", {}, { { 2, 2 }, { 3, 0 } }, { 3, 2 } },
    };
    for (const auto& c : cases) {
        std::vector<Annotation> board;
        for (const int i : c.board)
            board.push_back(items[size_t(i)]);
        store->setAnnotations(board);
        // The cases share one store and one undo manager; dropping the store's earlier actions
        // leaves the undo below with only this case's step.
        undoManager.removeAllActions(store.get());
        std::vector<AnnotationManager::IndexedAnnotation> removed;
        for (const auto& [item, index] : c.removed)
            removed.push_back({ items[size_t(item)], index });
        // This call only records the undo; the board was already set to its state after the
        // removal. The temporary ItemRemoval is gone before undo() runs, so the step has to work
        // without it.
        ItemRemoval(*store).registerUndoForMultipleAnnotationDeletion(removed);
        endEvent();

        store->undo();
        std::vector<QUuid> expected;
        for (const int i : c.expected)
            expected.push_back(items[size_t(i)].id);
        EXPECT_EQ(ids(), expected) << c.name;
    }
}

// The redo takes away the deleted items by id: an item put in front meanwhile, without a step
// of its own, shifts every position, and stays.
TEST_F(ItemRemovalTest, RedoOfADeletionRemovesTheSameItemsWhereverTheyLie)
{
    store->setSelectedAnnotations({ items[1].id, items[3].id });
    store->deleteSelectedAnnotations();
    endEvent();
    store->undo();
    const Annotation newcomer = makeRectangle(200, 200);
    // The board is now the newcomer followed by A0 to A5, so positions 1 and 3 hold A0 and A2. A
    // redo that went by the old positions would take those instead of A1 and A3.
    store->insertAnnotation(0, newcomer);

    store->redo();
    std::vector<QUuid> expected { newcomer.id };
    for (const QUuid& id : idsOf({ 0, 2, 4, 5 }))
        expected.push_back(id);
    EXPECT_EQ(ids(), expected);
}

TEST_F(ItemRemovalTest, DeletingOnlyStaleIdsChangesNothingAndRecordsNothing)
{
    const QUuid stale = QUuid::createUuid();
    store->setSelectedAnnotations({ stale });
    store->deleteSelectedAnnotations();
    endEvent();
    EXPECT_EQ(store->annotations(), items);
    // The selection is emptied only when something is really deleted; here even the stale id stays
    // selected.
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { stale });
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ItemRemovalTest, OneDeletionPublishesOnceAndLogsItsCountAndStart)
{
    StoreLog log;
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    // The third id matches no item, so the logged count is 2. The start is the lowest index among
    // the items found, 2, although A4 is named first.
    store->setSelectedAnnotations({ items[4].id, items[2].id, QUuid::createUuid() });
    store->deleteSelectedAnnotations();
    EXPECT_EQ(published(), 1);
    EXPECT_TRUE(log.contains("Deleting 2 annotations, starting at index 2"));
}

TEST_F(ItemRemovalTest, EraserTakesEveryItemUnderThePointerAsOneStep)
{
    // Three rectangles over one another at (300, 0) … (310, 10), one elsewhere.
    std::vector<Annotation> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(makeAnnotation(AnnotationType::rectangle,
            { { 300, 0 }, { 310, 0 }, { 310, 10 }, { 300, 10 } }, QStringLiteral("S%1").arg(i)));
    // The stacked items lie at indices 1, 2 and 4 with A1 between them, so the undo has to restore
    // places that are not adjacent.
    std::vector<Annotation> board { items[0], stack[0], stack[1], items[1], stack[2] };
    store->setAnnotations(board);
    endEvent();

    // The point lies on the shared left edge, x = 300, halfway down; A0 and A1 end at x = 30.
    ItemRemoval(*store).handleEraserAnnotation(QPointF(300, 5));
    endEvent();
    EXPECT_EQ(ids(), (std::vector<QUuid> { items[0].id, items[1].id }));

    store->undo();
    EXPECT_EQ(store->annotations(), board);
    EXPECT_FALSE(undoManager.canUndo()); // one step for all three

    store->redo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { items[0].id, items[1].id }));
}

TEST_F(ItemRemovalTest, EachEraserEventThatHitsIsItsOwnStep)
{
    ItemRemoval(*store).handleEraserAnnotation(QPointF(0, 5)); // A0
    endEvent();
    // A miss records nothing, which is why two undos below are enough to use up every step.
    ItemRemoval(*store).handleEraserAnnotation(QPointF(1000, 1000)); // nothing
    endEvent();
    ItemRemoval(*store).handleEraserAnnotation(QPointF(40, 5)); // A2
    endEvent();
    EXPECT_EQ(ids(), idsOf({ 1, 3, 4, 5 }));

    // The newest step goes first, so A2 returns before A0.
    store->undo();
    EXPECT_EQ(ids(), idsOf({ 1, 2, 3, 4, 5 }));
    store->undo();
    EXPECT_EQ(ids(), idsOf({ 0, 1, 2, 3, 4, 5 }));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ItemRemovalTest, AddingKeepsTheIndexWithinTheList)
{
    // With three items the valid insert positions are 0 to 3: 7 is lowered to 3, which means on
    // top, and -2 is raised to 0.
    const struct {
        qsizetype requested;
        qsizetype expected;
    } cases[] = { { 7, 3 }, { 3, 3 }, { 1, 1 }, { -2, 0 } };
    for (const auto& c : cases) {
        store->setAnnotations({ items[0], items[1], items[2] });
        const Annotation added = makeRectangle(500, 500);
        store->addAnnotation(added, c.requested);
        // Asserted rather than expected, because the next line indexes into the list.
        ASSERT_EQ(store->annotations().size(), 4u);
        EXPECT_EQ(store->annotations()[size_t(c.expected)].id, added.id) << c.requested;
    }
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ItemRemovalTest, RemovingAtAnInvalidIndexOnlyWarns)
{
    StoreLog log;
    // Valid indices are 0 to 5, so 6 is the first one past the end.
    for (const qsizetype index : { qsizetype(-1), qsizetype(6), qsizetype(99) })
        store->removeAnnotation(index);
    EXPECT_EQ(store->annotations(), items);
    EXPECT_TRUE(log.contains("Attempted to remove annotation at invalid index 6"));

    // The last valid index does remove its item, yet records no step: removal by index leaves undo
    // to the caller.
    store->removeAnnotation(5);
    EXPECT_EQ(ids(), idsOf({ 0, 1, 2, 3, 4 }));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ItemRemovalTest, SingleDeletionAlternatesBetweenItsPlaceAndGone)
{
    store->setSelectedAnnotations({ items[2].id });
    ItemRemoval(*store).deleteAnnotation(items[2]);
    endEvent();
    EXPECT_EQ(ids(), idsOf({ 0, 1, 3, 4, 5 }));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { items[2].id }); // left as it was

    // The second round shows that a redo records its own undo again; without that, the second undo
    // would have nothing to bring back.
    for (int round = 0; round < 2; ++round) {
        store->undo();
        EXPECT_EQ(store->annotations(), items);
        store->redo();
        EXPECT_EQ(ids(), idsOf({ 0, 1, 3, 4, 5 }));
    }
}

TEST_F(ItemRemovalTest, DeletingAnItemNotOnTheBoardRecordsNothing)
{
    ItemRemoval(*store).deleteAnnotation(makeRectangle(0, 0));
    endEvent();
    EXPECT_EQ(store->annotations(), items);
    EXPECT_FALSE(undoManager.canUndo());
}

// The text editor removes an emptied text and records its removal; when that happens while a
// step is undone, the removal belongs to that step and records nothing of its own.
TEST_F(ItemRemovalTest, RemovalRecordedWhileUndoingAddsNoStep)
{
    // The step itself takes A0 off the board and then reports the deletion, so the recording
    // happens in the middle of an undo. The result of takeAnnotation() is used unchecked because
    // the fixture has put A0 on the board.
    undoManager.registerUndo(store.get(), [this] {
        const auto taken = store->takeAnnotation(items[0].id);
        ItemRemoval(*store).registerUndoForAnnotationDeletion(taken->annotation, taken->index);
    });
    endEvent();
    store->undo();
    EXPECT_EQ(ids(), idsOf({ 1, 2, 3, 4, 5 }));
    // An action registered during an undo would turn up as a redo, so canRedo() is the value that
    // shows whether one was recorded.
    EXPECT_FALSE(undoManager.canRedo());
}

TEST_F(ItemRemovalTest, ClearingUndoesToTheFormerListAndRedoesAgain)
{
    store->setSelectedAnnotations({ items[1].id });
    Annotation drawing = makeRectangle(0, 0);
    store->setCurrentAnnotation(drawing);
    ItemRemoval(*store).clearAnnotations();
    endEvent();
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_FALSE(store->currentAnnotation());

    store->undo(); // items, then the selection, come back in one step
    EXPECT_EQ(store->annotations(), items);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { items[1].id });
    // The current annotation is not part of the step: clearing drops it and the undo does not
    // return it.
    EXPECT_FALSE(store->currentAnnotation());

    // The log starts only after the first clearing, so the line found below comes from the redo.
    StoreLog log;
    store->redo();
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_TRUE(log.contains("Clearing all annotations"));
    store->undo();
    EXPECT_EQ(store->annotations(), items);
}

TEST_F(ItemRemovalTest, ClearingAnEmptyBoardStillSavesAndRecordsAStep)
{
    store->setAnnotations({});
    endEvent();
    // Forgets the saves asked for by the setup, so that the count below belongs to the clearing
    // alone.
    saves->requests.clear();
    StoreLog log;
    ItemRemoval(*store).clearAnnotations();
    endEvent();
    EXPECT_TRUE(log.contains("Clearing all annotations"));
    EXPECT_GE(saveRequests(), 1u);
    EXPECT_TRUE(undoManager.canUndo());
    store->undo();
    EXPECT_TRUE(store->annotations().empty());
}

// Undoing a clearing never throws away an item that came since without a step of its own.
TEST_F(ItemRemovalTest, UndoingAClearingKeepsItemsAddedSinceOnTop)
{
    ItemRemoval(*store).clearAnnotations();
    endEvent();
    const Annotation newcomer = makeRectangle(300, 300);
    // Appending records no step, so the clearing is still the next one to undo. The six items
    // return beneath the newcomer, which makes seven.
    store->appendAnnotation(newcomer);

    store->undo();
    std::vector<QUuid> expected = idsOf({ 0, 1, 2, 3, 4, 5 });
    expected.push_back(newcomer.id);
    EXPECT_EQ(ids(), expected);
}

} // namespace
