/*
 * Feeds pointer and modifier events to a canvas view with the move tool and checks what ends up in
 * the store: positions, selection, copies, guides and undo steps. Each test starts from two 100 by
 * 100 rectangles with a gap of 200 between them. Their state when drawn is kept as a baseline and
 * compared with what the store holds after the gesture. At zoom 1 view and canvas coordinates
 * agree, so a drag's offset shows directly in the expected points. Presses on an item aim at its
 * left edge; the one test that presses inside an item fills it first.
 */
#include "store/ItemDuplication.h"
#include "ui/canvas/ContentViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

class MoveTest : public ContentViewTest {
protected:
    void SetUp() override
    {
        ContentViewTest::SetUp();
        first = draw(makeRectangle(100, 100, 100, 100));
        second = draw(makeRectangle(400, 100, 100, 100));
        useTool(AnnotationType::move);
    }

    // Reads the item afresh from the store as a copy, so the result does not follow later changes.
    // The item has to be in the store, because the lookup's result is dereferenced at once.
    Annotation current(const Annotation& annotation) const
    {
        return *store->getAnnotationById(annotation.id);
    }

    // Copies of the items as drawn, used as baseline and as the source of ids. They do not follow
    // the store, so a test that changes an item before its gesture has to read it again.
    Annotation first;
    Annotation second;
};

TEST_F(MoveTest, ADragMovesTheGrabbedItemAsOneUndoStep)
{
    moveTo({ 100, 150 }); // on the left edge
    drag({ { 100, 150 }, { 130, 160 }, { 160, 170 } });
    // The offset runs from the press to the last point: (160, 170) less (100, 150) is (60, 20),
    // which takes (100, 100) to (160, 120).
    EXPECT_EQ(current(first).points.front(), QPointF(160, 120));
    EXPECT_EQ(current(first).bounds.topLeft(), QPointF(160, 120));
    EXPECT_EQ(current(second).points, second.points);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { first.id });

    store->undo(); // the move
    EXPECT_EQ(current(first).points, first.points);
    // The grab selected the item, and undoing the move does not take that selection back.
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { first.id });
}

TEST_F(MoveTest, AJitterBelowTwoScreenPointsPutsTheItemBackWithoutAnUndoStep)
{
    zoom.setZoomLevel(2, QSizeF(0, 0));
    store->setSelectedAnnotations({ first.id });
    store->updateSelectedAnnotationsBounds();
    undoManager.removeAllActions(store.get());
    ASSERT_FALSE(undoManager.canUndo());

    // A filled item is picked inside, away from the handles on its edges: (150, 150) is at view
    // (300, 300). 1.5 view points are 0.75 canvas units.
    store->updateAnnotation(first.id, [](Annotation& annotation) { annotation.filled = true; });
    // The fill changed the item, so the baseline is read again. The history is emptied once more
    // so that the last check speaks only of the press and release.
    first = current(first);
    undoManager.removeAllActions(store.get());
    moveTo({ 300, 300 });
    press({ 300, 300 });
    moveTo({ 301, 301 });
    // The item follows the pointer while the button is down; it is put back at the release.
    EXPECT_NE(current(first).points, first.points) << "the jitter moved the item";
    release({ 301, 301 });

    EXPECT_EQ(current(first).points, first.points);
    EXPECT_EQ(current(first).bounds, first.bounds);
    EXPECT_EQ(current(first).obbPoints, first.obbPoints);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { first.id });
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(MoveTest, AnAltDragMovesCopiesAndOneUndoTakesThemAway)
{
    moveTo({ 100, 150 });
    press({ 100, 150 });
    // Alt arrives after the press, so copying has to begin within a gesture that has already
    // grabbed the item.
    view->handleFlagsChanged(Qt::AltModifier);
    moveTo({ 130, 150 });
    moveTo({ 160, 150 });
    release({ 160, 150 });
    view->handleFlagsChanged(Qt::NoModifier);

    ASSERT_EQ(store->annotations().size(), 3u);
    EXPECT_EQ(current(first).points, first.points) << "the source stays";
    // The copy comes directly after its source in the list, at index 1 between the two rectangles,
    // and carries the offset of 60.
    const Annotation& copy = store->annotations()[1];
    EXPECT_NE(copy.id, first.id);
    EXPECT_EQ(copy.points.front(), QPointF(160, 100));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { copy.id });
    EXPECT_FALSE(viewGesture().isDuplicating());

    store->undo();
    EXPECT_EQ(store->annotations().size(), 2u);
}

TEST_F(MoveTest, ASuperAltDragMovesTheItemItselfWithoutCopying)
{
    // Super+Alt is the control key: its Alt does not make the drag a copying one.
    moveTo({ 100, 150 });
    press({ 100, 150 });
    view->handleFlagsChanged(Qt::MetaModifier | Qt::AltModifier);
    moveTo({ 130, 150 });
    moveTo({ 160, 150 });
    release({ 160, 150 });
    view->handleFlagsChanged(Qt::NoModifier);
    EXPECT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(current(first).points.front(), QPointF(160, 100));
}

TEST_F(MoveTest, AnAltPressHeldFromTheStartDuplicatesAndAnAltClickLeavesACopyInPlace)
{
    view->handleFlagsChanged(Qt::AltModifier);
    moveTo({ 100, 150 });
    drag({ { 100, 150 }, { 160, 150 } });
    EXPECT_EQ(store->annotations().size(), 3u);
    EXPECT_EQ(current(first).points, first.points);
    // Both undos further down have to lead back to exactly this list.
    const std::vector<QUuid> afterDrag = ids();

    // A click with a jitter below the click distance: the copy lies exactly on its source.
    moveTo({ 400, 150 });
    drag({ { 400, 150 }, { 401, 151 } });
    view->handleFlagsChanged(Qt::NoModifier);
    ASSERT_EQ(store->annotations().size(), 4u);
    const Annotation& copy = store->annotations().back();
    EXPECT_NE(copy.id, second.id);
    EXPECT_EQ(current(second).points, second.points);
    EXPECT_EQ(copy.points, second.points);
    EXPECT_EQ(copy.bounds, second.bounds);
    EXPECT_EQ(copy.obbPoints, second.obbPoints);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { copy.id }) << "the copy is on top";
    EXPECT_FALSE(viewGesture().isDuplicating());

    // One undo step takes the copy away and gives the source back its selection; redo returns it.
    store->undo();
    EXPECT_EQ(ids(), afterDrag);
    // The selection goes back to the item the press picked, not to the copy left by the first
    // drag.
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { second.id });
    store->redo();
    EXPECT_EQ(store->annotations().size(), 4u);
    store->undo();
    EXPECT_EQ(ids(), afterDrag);
}

TEST_F(MoveTest, AnAltClickInsideTheSelectionsBoxLeavesACopyOfEachSelectedItem)
{
    store->setSelectedAnnotations({ first.id, second.id });
    store->updateSelectedAnnotationsBounds();
    view->handleFlagsChanged(Qt::AltModifier);
    moveTo({ 300, 150 }); // empty canvas between the two items, inside their box
    drag({ { 300, 150 }, { 301, 150 } });
    view->handleFlagsChanged(Qt::NoModifier);
    ASSERT_EQ(store->annotations().size(), 4u);
    EXPECT_EQ(current(first).points, first.points);
    EXPECT_EQ(current(second).points, second.points);
    for (const Annotation& source : { first, second }) {
        // The map still pairs each source with its copy after the release, so the test need not
        // rely on the order of the list.
        const std::optional<QUuid> copyId
            = store->itemDuplication().originalToDuplicateMap().duplicateOf(source.id);
        ASSERT_TRUE(copyId);
        EXPECT_EQ(store->getAnnotationById(*copyId)->points, source.points);
    }
    store->undo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { first.id, second.id })) << "one step for both copies";
}

TEST_F(MoveTest, ReleasingAltDuringTheDragMovesTheItemsThemselves)
{
    moveTo({ 100, 150 });
    press({ 100, 150 });
    view->handleFlagsChanged(Qt::AltModifier);
    moveTo({ 130, 150 });
    ASSERT_EQ(store->annotations().size(), 3u);
    view->handleFlagsChanged(Qt::NoModifier);
    moveTo({ 160, 150 });
    release({ 160, 150 });
    EXPECT_EQ(store->annotations().size(), 2u);
    // The offset still counts from the press: 100 + 60 = 160. The 30 already travelled with the
    // copy are carried over to the source.
    EXPECT_EQ(current(first).points.front(), QPointF(160, 100));
}

TEST_F(MoveTest, LettingAltGoAfterAnAltPressOnAnotherItemMovesThatItemAlone)
{
    store->setSelectedAnnotations({ second.id });
    view->handleFlagsChanged(Qt::AltModifier);
    moveTo({ 100, 150 });
    press({ 100, 150 });
    moveTo({ 130, 150 });
    ASSERT_EQ(store->annotations().size(), 3u);
    view->handleFlagsChanged(Qt::NoModifier);
    moveTo({ 160, 150 });
    release({ 160, 150 });

    EXPECT_EQ(ids(), (std::vector<QUuid> { first.id, second.id }));
    // The selection made before the press plays no part once Alt is let go: the item under the
    // press moves by 60 and the one selected earlier stays.
    EXPECT_EQ(current(first).points.front(), QPointF(160, 100));
    EXPECT_EQ(current(second).points, second.points);
}

TEST_F(MoveTest, ShiftPressOnASelectedItemTakesItOutOfTheSelection)
{
    store->setSelectedAnnotations({ first.id, second.id });
    view->handleFlagsChanged(Qt::ShiftModifier);
    moveTo({ 400, 150 });
    press({ 400, 150 });
    // Checked before the release, since the press alone already changes the selection.
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { first.id });
    release({ 400, 150 });
}

TEST_F(MoveTest, CtrlPressClearsTheSelectionAndStartsAMarqueeEvenOnAnItem)
{
    FakeEditing editing(*store);
    // The view gets its editing object when it is made, so the fixture's view is dropped and a new
    // one is built around this object before any input.
    view.reset();
    makeView(&editing);
    store->setSelectedAnnotations({ second.id });
    view->handleFlagsChanged(Qt::ControlModifier);
    moveTo({ 100, 150 });
    press({ 100, 150 });
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_TRUE(view->isDrawingSelectionRect());
    moveTo({ 250, 250 });
    release({ 250, 250 });
    ASSERT_EQ(editing.marquees.size(), 1u);
    // From the press at (100, 150) to (250, 250) is 150 wide and 100 high.
    EXPECT_EQ(editing.marquees.front(), QRectF(100, 150, 150, 100));
}

TEST_F(MoveTest, TheStoresMarqueeMarksWhatItTouchesAndSelectsItOnRelease)
{
    moveTo({ 300, 50 });
    press({ 300, 50 });
    moveTo({ 450, 120 }); // over the second item's top-left corner
    // The marquee spans x 300 to 450 and y 50 to 120, so it overlaps only 50 by 20 of the second
    // item: touching is enough, enclosing is not needed.
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { second.id });
    release({ 450, 120 });
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { second.id });
    EXPECT_TRUE(store->highlightedAnnotations().isEmpty());
}

TEST_F(MoveTest, ADragSnapsIntoLineWithGuidesThatGoWithTheRelease)
{
    moveTo({ 100, 150 });
    press({ 100, 150 });
    moveTo({ 130, 153 }); // 3 below the other item's top edge
    // Without snapping the top would lie at 100 + 3 = 103. It is pulled to the other item's 100,
    // while x keeps its plain offset of 30.
    EXPECT_EQ(current(first).bounds.topLeft(), QPointF(130, 100));
    EXPECT_FALSE(store->activeSnapGuides().empty());
    release({ 130, 153 });
    EXPECT_TRUE(store->activeSnapGuides().empty());
    EXPECT_EQ(current(first).bounds.topLeft(), QPointF(130, 100));
}

TEST_F(MoveTest, APressInsideTheSelectionsBoxKeepsTheGroupAndMovesIt)
{
    const Annotation middle = draw(makeRectangle(250, 120, 50, 50));
    store->setSelectedAnnotations({ first.id, second.id });
    store->updateSelectedAnnotationsBounds();
    moveTo({ 250, 145 }); // on the unselected item, inside the selection's box
    drag({ { 250, 145 }, { 260, 145 }, { 270, 145 } });
    // The selection's box takes precedence over the item under the pointer, so the group moves by
    // 20 and the middle item stays where it is.
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { first.id, second.id }));
    EXPECT_EQ(current(first).points.front(), QPointF(120, 100));
    EXPECT_EQ(current(second).points.front(), QPointF(420, 100));
    EXPECT_EQ(current(middle).points, middle.points);
}

TEST_F(MoveTest, AClickOnEmptyCanvasClearsTheSelection)
{
    store->setSelectedAnnotations({ first.id });
    store->updateSelectedAnnotationsBounds();
    moveTo({ 700, 600 });
    // Both points are equal, which makes this a press and release without movement.
    drag({ { 700, 600 }, { 700, 600 } });
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
}

} // namespace
