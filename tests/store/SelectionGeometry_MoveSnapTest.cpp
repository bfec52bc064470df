/*
 * Checks moving items: by a plain offset, by key nudges that are gathered into bursts, and by drag
 * steps that snap to other items or the window centre. A drag notes the original items, moves any
 * number of times and then finishes, which records one step. A nudge moves at once, but its step
 * is recorded when the burst ends, after a second without a press or when something else
 * intervenes. Snapping tests place an item near a target and compare where it lands and which
 * guides are shown. The nudge tests run on a manual clock, so no test waits.
 */
#include "store/AnnotationManagerTestSupport.h"

#include "platform/ManualClock.h"
#include "store/InteractionState.h"
#include "store/ItemDrawing.h"
#include "store/ItemRemoval.h"
#include "store/SelectionGeometry.h"
#include "store/StoreCanvasEditing.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

namespace {

using MoveSnapTest = AnnotationManagerTest;

// Points, bounds and the oriented box must all shift by the same offset, in one published change,
// while the unselected item stays put. An offset that is not a number is ignored as a whole, even
// though its y is valid.
TEST_F(MoveSnapTest, MovingTakesTheSelectedItemsAlongWithTheirBoxes)
{
    const Annotation moved = draw(makeRectangle(0, 0));
    const Annotation kept = draw(makeRectangle(100, 0));
    store->setSelectedAnnotations({ moved.id });
    SignalCount changes(*store, &BoardChanges::annotationsChanged);
    store->selectionGeometry().moveSelectedAnnotations(QPointF(5, -3));
    EXPECT_EQ(changes(), 1);

    const Annotation after = *store->getAnnotationById(moved.id);
    EXPECT_EQ(after.points.front(), QPointF(5, -3));
    EXPECT_EQ(after.bounds, moved.bounds.translated(5, -3));
    EXPECT_EQ(after.obbPoints.front(), moved.obbPoints.front() + QPointF(5, -3));
    EXPECT_EQ(store->getAnnotationById(kept.id)->points, kept.points);
    EXPECT_EQ(store->selectedAnnotationsBounds(), after.bounds);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    store->selectionGeometry().moveSelectedAnnotations(QPointF(nan, 1));
    EXPECT_EQ(store->getAnnotationById(moved.id)->points, after.points);
}

// The originals are noted before the first move, and finishing compares with them. Two moves of 10
// therefore make one step of 20, and with no move in between no step is recorded.
TEST_F(MoveSnapTest, FinishingAMoveIsOneStepAndAMoveOfNothingIsNone)
{
    const Annotation item = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ item.id });
    store->interaction().UpdateOriginalAnnotations();
    store->selectionGeometry().finishMoving(gesture);
    endEvent();
    store->undo(); // the drawing: finishing without a move recorded nothing
    EXPECT_TRUE(store->annotations().empty());
    store->redo();
    endEvent();

    // The undo and redo above removed the item and brought it back, so the selection and the
    // originals are set up again for the second drag.
    store->setSelectedAnnotations({ item.id });
    store->interaction().UpdateOriginalAnnotations();
    store->selectionGeometry().moveSelectedAnnotations(QPointF(10, 0));
    store->selectionGeometry().moveSelectedAnnotations(QPointF(10, 0));
    store->selectionGeometry().finishMoving(gesture);
    endEvent();
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(20, 0));
    store->undo();
    EXPECT_EQ(store->getAnnotationById(item.id)->points, item.points);
    store->redo();
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(20, 0));
}

// The gesture used is the one owned by the canvas editing object, since that is where the
// duplication is under way. The source ends at its old points, and a single undo removes the copy
// together with its move.
TEST_F(MoveSnapTest, FinishingADuplicationKeepsTheCopiesAsOneStep)
{
    const Annotation source = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ source.id });
    store->interaction().UpdateOriginalAnnotations();
    StoreCanvasEditing editing(*store);
    editing.handleOptionKeyForDuplication(true);
    store->selectionGeometry().moveSelectedAnnotations(QPointF(30, 0));
    store->selectionGeometry().finishMoving(editing.gesture());
    endEvent();
    EXPECT_FALSE(editing.gesture().isDuplicating());
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->getAnnotationById(source.id)->points, source.points);
    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { source.id });
}

TEST_F(MoveSnapTest, TheShapeBeingDrawnMovesWithTheCornerItGrowsFrom)
{
    store->setCurrentTool(AnnotationType::rectangle, false);
    store->itemDrawing().createNewAnnotation(QPointF(0, 0));
    store->itemDrawing().updateExistingAnnotation(QPointF(10, 10), false);
    // Moves the starting corner as well as the shape. If the corner stayed at (0, 0), the next
    // update to (130, 20) would give a width of 130 instead of 30.
    store->moveCurrentAnnotation(QPointF(100, 0));
    EXPECT_EQ(store->currentAnnotation()->points.front(), QPointF(100, 0));
    store->itemDrawing().updateExistingAnnotation(QPointF(130, 20), false);
    EXPECT_EQ(store->currentAnnotation()->bounds, QRectF(100, 0, 30, 20));
}

TEST_F(MoveSnapTest, TheMovePrimitiveIgnoresJitterAndKeepsFractions)
{
    Annotation turned = makeRectangle(0, 0, 20, 10);
    turned.rotation = 30;
    turned.obbPoints = calculateOBBPoints(turned);
    const Annotation item = draw(turned);
    store->setSelectedAnnotations({ item.id });
    // Clears the pending state left by drawing and selecting, so that a request counted below can
    // only come from the move.
    store->setAppStateNeedsUpdate(false);
    const size_t requestsBefore = saveRequests();

    store->selectionGeometry().moveSelectedAnnotations(QPointF(0.1, -0.1));
    EXPECT_EQ(store->getAnnotationById(item.id)->points, item.points);
    EXPECT_EQ(saveRequests(), requestsBefore);

    store->selectionGeometry().moveSelectedAnnotations(QPointF(0.1000001, 0));
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(0.1000001, 0));
    store->selectionGeometry().moveSelectedAnnotations(QPointF(2.005, 0));
    // Compared as plain doubles, because == on QPointF allows a small difference and could hide
    // rounding.
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front().x(), 0.1000001 + 2.005);

    store->selectionGeometry().moveSelectedAnnotations(QPointF(10, 5));
    const Annotation moved = *store->getAnnotationById(item.id);
    EXPECT_EQ(moved.rotation, 30);
    EXPECT_EQ(moved.bounds.size(), item.bounds.size());
    for (size_t i = 0; i < 4; ++i) {
        // The accepted offsets add up to 0.1000001 + 2.005 + 10 = 12.1050001 in x and 5 in y; the
        // ignored jitter is not part of the sum.
        EXPECT_NEAR(moved.obbPoints[i].x(), item.obbPoints[i].x() + 12.1050001, 1e-9);
        EXPECT_NEAR(moved.obbPoints[i].y(), item.obbPoints[i].y() + 5, 1e-9);
    }
}

// The item passed in serves only for its id. The stale copy says (500, 500), but the stored item
// moves from (0, 0) to (3, 4), and an item with an unknown id moves nothing.
TEST_F(MoveSnapTest, MovingOneItemMovesTheStoredOneByItsId)
{
    const Annotation item = draw(makeRectangle(0, 0));
    Annotation stale = item;
    stale.points.edit().front() = QPointF(500, 500);
    store->selectionGeometry().moveAnnotation(stale, QPointF(3, 4));
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(3, 4));
    store->selectionGeometry().moveAnnotation(
        makeRectangle(0, 0), QPointF(3, 4)); // no item has its id
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(3, 4));
}

// ---- Nudges ----

class NudgeTest : public MoveSnapTest {
protected:
    NudgeTest()
    {
        // The clock has to be set before the store is made anew, because the store from the base
        // fixture was built without it.
        storeClock = &clock;
        store = makeStore(boardId);
        item = draw(makeRectangle(0, 0));
        store->setSelectedAnnotations({ item.id });
        endEvent();
    }

    // One key press, then the event ends and time passes.
    void nudge(QPointF offset, double secondsAfter)
    {
        // The order matters: the press counts at the current time, then the clock moves on, and
        // only then is the burst asked whether its second has passed. With secondsAfter at 1.0 the
        // burst ends here; at 0.99 it goes on.
        store->selectionGeometry().moveSelectedAnnotationsDebounced(offset);
        endEvent();
        clock.advance(secondsAfter);
        store->selectionGeometry().endNudgeBurstIfDue();
    }
    QPointF position(const QUuid& id) const { return store->getAnnotationById(id)->points.front(); }

    ManualClock clock;
    // Drawn at (0, 0) and selected before each test, so the history starts with its drawing as the
    // only step.
    Annotation item;
};

// The second counts from the latest press, not the first: the third press comes 1.0 after the
// first and still joins the burst. After it 0.99 is too short, and the further 0.02 makes 1.01 and
// ends it.
TEST_F(NudgeTest, NudgesLessThanASecondApartAreOneStep)
{
    nudge(QPointF(1, 0), 0.5);
    nudge(QPointF(1, 0), 0.5);
    EXPECT_EQ(position(item.id), QPointF(2, 0)); // each press moves at once
    nudge(QPointF(1, 0), 0.99);
    EXPECT_TRUE(store->selectionGeometry().isNudging());
    clock.advance(0.02);
    EXPECT_TRUE(store->selectionGeometry().endNudgeBurstIfDue());
    EXPECT_FALSE(store->selectionGeometry().isNudging());

    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, 0));
    store->redo();
    EXPECT_EQ(position(item.id), QPointF(3, 0));
    store->undo();
    store->undo(); // the drawing
    EXPECT_TRUE(store->annotations().empty());
}

// A wait of exactly 1.0 is enough to end a burst, so the two presses make two steps, at y -1 and y
// 9.
TEST_F(NudgeTest, AnotherBurstAfterASecondIsAnotherStep)
{
    nudge(QPointF(0, -1), 1.0);
    nudge(QPointF(0, 10), 1.0);
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, -1));
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, 0));
}

// The burst is judged by where the item ends up. One right and one left leave it where it began,
// so the next undo reaches the drawing.
TEST_F(NudgeTest, NudgesThatCancelOutRecordNothing)
{
    nudge(QPointF(1, 0), 0.2);
    nudge(QPointF(-1, 0), 1.0);
    EXPECT_FALSE(store->selectionGeometry().isNudging());
    store->undo(); // the drawing, not a move
    EXPECT_TRUE(store->annotations().empty());
}

// Finishing the drag clears the noted originals, so the burst has to start from the item's present
// place. Old originals would make the first undo jump to 0 instead of 10.
TEST_F(NudgeTest, ANudgeAfterADragUndoesToWhereTheDragLeftTheItem)
{
    store->interaction().UpdateOriginalAnnotations();
    store->selectionGeometry().moveSelectedAnnotations(QPointF(10, 0));
    store->selectionGeometry().finishMoving(gesture);
    endEvent();
    EXPECT_TRUE(store->interaction().originalAnnotations().empty());
    nudge(QPointF(1, 0), 1.0);
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(10, 0));
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, 0));
}

TEST_F(NudgeTest, APendingBurstTakesItsPlaceBeforeAnyLaterStep)
{
    // Undo right after the nudges undoes them, and redo brings them back.
    nudge(QPointF(1, 0), 0.1);
    nudge(QPointF(1, 0), 0.1);
    // The burst is still open here, only 0.2 after its first press, so undo has to record it
    // before taking it back.
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, 0));
    store->redo();
    EXPECT_EQ(position(item.id), QPointF(2, 0));
    EXPECT_FALSE(store->selectionGeometry().isNudging());

    // Another edit during a burst comes after it in the history, and the redo survives.
    nudge(QPointF(0, 5), 0.1);
    // Drawing closes the burst first. The history then reads nudge, drawing, and two undos take
    // them back in reverse; had the burst been recorded later, the redo steps would be lost.
    const Annotation later = draw(makeRectangle(100, 100));
    store->undo();
    EXPECT_FALSE(store->containsAnnotation(later.id));
    EXPECT_EQ(position(item.id), QPointF(2, 5));
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(2, 0));
    store->redo();
    store->redo();
    EXPECT_TRUE(store->containsAnnotation(later.id));
    EXPECT_EQ(position(item.id), QPointF(2, 5));
}

// Each item gets a step of its own. The second press comes only 0.1 after the first, so it is the
// change of selection, not the time, that separates them.
TEST_F(NudgeTest, ASelectionChangeEndsTheBurstSoEachItemUndoesBack)
{
    const Annotation other = draw(makeRectangle(100, 0));
    nudge(QPointF(1, 0), 0.1);
    store->setSelectedAnnotations({ other.id }); // as the layers list does, without a step
    nudge(QPointF(0, 1), 1.0);
    EXPECT_EQ(position(item.id), QPointF(1, 0));
    EXPECT_EQ(position(other.id), QPointF(100, 1));

    store->undo();
    EXPECT_EQ(position(other.id), QPointF(100, 0));
    EXPECT_EQ(position(item.id), QPointF(1, 0));
    store->undo();
    EXPECT_EQ(position(item.id), QPointF(0, 0));
}

// Without a selection no burst opens, so no step is left pending.
TEST_F(NudgeTest, ANudgeWithNothingSelectedMovesNothing)
{
    store->setSelectedAnnotations({});
    nudge(QPointF(1, 0), 1.0);
    EXPECT_FALSE(store->selectionGeometry().isNudging());
    EXPECT_EQ(position(item.id), QPointF(0, 0));
}

// ---- Drag steps with snapping ----

class DragSnapTest : public MoveSnapTest {
protected:
    // Draws the item and selects it alone.
    Annotation select(const Annotation& annotation)
    {
        const Annotation drawn = draw(annotation);
        store->setSelectedAnnotations({ drawn.id });
        return drawn;
    }
    QPointF topLeft(const Annotation& annotation) const
    {
        // Reads the bounds of the stored item, because the annotation passed in keeps the position
        // it had when drawn.
        return store->getAnnotationById(annotation.id)->bounds.topLeft();
    }
    std::vector<SnapGuideType> guideTypes() const
    {
        std::vector<SnapGuideType> types;
        for (const SnapGuide& guide : store->activeSnapGuides())
            types.push_back(guide.guideType);
        return types;
    }
};

// The first step puts the top at 1, and the other item's top at 3 pulls it on. An offset with both
// parts under 0.1 then changes neither the position nor the guides, whose ids stay the same.
TEST_F(DragSnapTest, JitterIsIgnoredAndSnappingOffMovesByTheOffset)
{
    draw(makeRectangle(100, 3));
    const Annotation moving = select(makeRectangle(0, 0));
    store->setCurrentTool(AnnotationType::move, false);
    // Selected again after the tool is set, so that the drag does not depend on what a tool change
    // does to the selection.
    store->setSelectedAnnotations({ moving.id });
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0, 1), gesture);
    const std::vector<SnapGuide> guides = store->activeSnapGuides();
    ASSERT_FALSE(guides.empty());
    EXPECT_EQ(topLeft(moving), QPointF(0, 3)); // top edge onto the other's

    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0.05, -0.08), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(0, 3));
    EXPECT_EQ(store->activeSnapGuides().size(), guides.size());
    EXPECT_EQ(store->activeSnapGuides().front().id, guides.front().id);

    gesture.setIsCommandKeyPressed(true);
    // The top goes from 3 to 2, only 1 away from the edge it had snapped to, and would be pulled
    // back if Command were not held.
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0, -1), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(0, 2));
    gesture.setIsCommandKeyPressed(false);
    store->setAreSnapGuidesEnabled(false);
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0.5, 0), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(0.5, 2));
}

// The distance must be less than the threshold of 2.5. Among several matches the last one found
// counts, not the nearest: with tops at 51 and 52, an item at 50 goes to 52.
TEST_F(DragSnapTest, AlignmentSnapsStrictlyWithinTheThresholdAndTheLastMatchWins)
{
    struct Case {
        const char* name;
        std::vector<Annotation> others;
        QPointF offset;
        QPointF expected;
    };
    // In the last case the left edge arrives at 13, as far from the other item's left edge at 12
    // as from its right edge at 14, and the right edge, compared later, wins.
    const std::vector<Case> cases = {
        { "2.49 away snaps", { makeRectangle(100, 52.49) }, { 0, 50 }, { 0, 52.49 } },
        { "2.5 away does not", { makeRectangle(100, 52.5) }, { 0, 50 }, { 0, 50 } },
        { "the later item decides", { makeRectangle(100, 51), makeRectangle(200, 52) }, { 0, 50 },
            { 0, 52 } },
        { "the opposite edge comes last", { makeRectangle(12, 100, 2, 10) }, { 13, 0 }, { 14, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRemoval(*store).clearAnnotations();
        store->setSnapThreshold(2.5);
        for (const Annotation& other : c.others)
            draw(other);
        const Annotation moving = select(makeRectangle(0, 0));
        store->selectionGeometry().moveSelectedAnnotationsWithSnap(c.offset, gesture);
        EXPECT_EQ(topLeft(moving), c.expected);
    }
}

// The offset brings the left edge to 162, a gap of 32 after the item that ends at 130. The gap of
// 30 between the first two is repeated, which puts the edge at 160.
TEST_F(DragSnapTest, EqualSpacingRepeatsAGapOfTheSameRow)
{
    draw(makeRectangle(0, 0, 50, 10));
    draw(makeRectangle(80, 0, 50, 10)); // a gap of 30
    const Annotation moving = select(makeRectangle(300, 0, 50, 10));
    store->setCurrentTool(AnnotationType::move, false);
    store->setSelectedAnnotations({ moving.id });
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(
        QPointF(-138, 0), gesture); // a gap of 32
    EXPECT_EQ(topLeft(moving), QPointF(160, 0));
    std::vector<SnapGuide> spacing;
    for (const SnapGuide& guide : store->activeSnapGuides()) {
        if (guide.guideType == SnapGuideType::spacing)
            spacing.push_back(guide);
    }
    // One guide marks the existing gap and one the repeated gap, both at half the height of the
    // row.
    ASSERT_EQ(spacing.size(), 2u);
    EXPECT_EQ(spacing[0].startPointXY, QPointF(50, 5));
    EXPECT_EQ(spacing[0].endPointXY, QPointF(80, 5));
    EXPECT_EQ(spacing[1].startPointXY, QPointF(130, 5));
    EXPECT_EQ(spacing[1].endPointXY, QPointF(160, 5));
    EXPECT_EQ(spacing[1].measurement, 30);
}

// Between 100 and 300 an item 50 wide leaves 150, or 75 on each side, so its left edge belongs at
// 175. The offset brings it to 174.6, which is close enough.
TEST_F(DragSnapTest, EquidistanceCentresBetweenTheNearestNeighbours)
{
    draw(makeRectangle(50, 0, 50, 10)); // right edge at 100
    draw(makeRectangle(300, 0, 50, 10)); // left edge at 300
    const Annotation moving = select(makeRectangle(0, 200, 50, 10));
    store->setCurrentTool(AnnotationType::move, false);
    store->setSelectedAnnotations({ moving.id });
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(174.6, -200), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(175, 0));
    // Alignment guides first, then equidistant ones (no gap repeats here).
    const std::vector<SnapGuideType> types = guideTypes();
    ASSERT_GE(types.size(), 2u);
    // Works because the values of the guide types follow the order in which the guides are listed.
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    const SnapGuide& last = store->activeSnapGuides().back();
    EXPECT_EQ(last.guideType, SnapGuideType::equidistant);
    EXPECT_EQ(last.measurement, 75);
    // The guide covers the gap on the right, from the moved item's right edge at 175 + 50 to the
    // neighbour at 300.
    EXPECT_EQ(last.startPoint, 225);
    EXPECT_EQ(last.endPoint, 300);

    store->selectionGeometry().moveSelectedAnnotationsWithSnap(
        QPointF(-25, 0), gesture); // gaps of 50 and 100
    // At 150 the centred place is 25 away, far beyond reach, so the item stays where the offset
    // put it.
    EXPECT_EQ(topLeft(moving), QPointF(150, 0));

    // Another tool still snaps, but shows no guides.
    store->setCurrentTool(AnnotationType::pen, false);
    store->setSelectedAnnotations({ moving.id });
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(24.6, 0), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(175, 0));
    EXPECT_TRUE(store->activeSnapGuides().empty());
}

// The window is 800 wide, so its centre is at x 400 and an item 10 wide is centred at 395.
TEST_F(DragSnapTest, TheWindowCentreSnapsAndItemsOutOfViewOnlyAlign)
{
    QWindow window;
    window.resize(800, 250);
    store->setScreenCapture(nullptr, &window);
    const Annotation moving = select(makeRectangle(0, 0));
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(
        QPointF(393, 0), gesture); // centre at 398
    EXPECT_EQ(topLeft(moving), QPointF(395, 0));

    // An item's edge beats the window centre.
    ItemRemoval(*store).clearAnnotations();
    // The moved left edge arrives at 393, 2 away from this item's right edge, while its centre at
    // 398 is also 2 away from the window centre. With equal distances the item decides.
    draw(makeRectangle(200, 100, 191, 10)); // right edge at 391
    const Annotation second = select(makeRectangle(0, 0));
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(393, 0), gesture);
    EXPECT_EQ(topLeft(second), QPointF(391, 0));

    // Out of view (below y 250), a neighbour takes no part in equidistance.
    ItemRemoval(*store).clearAnnotations();
    // If the item at y 300 counted, the centred place would be 175, only 0.4 away. Without it the
    // neighbours in view end at 100 and begin at 600, which centres the item at 325, too far to
    // snap.
    draw(makeRectangle(50, 0, 50, 10));
    draw(makeRectangle(300, 300, 50, 10));
    draw(makeRectangle(600, 0, 50, 10)); // a neighbour in view, too far for an equal gap
    const Annotation third = select(makeRectangle(0, 100, 50, 10));
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(174.6, 0), gesture);
    EXPECT_EQ(topLeft(third), QPointF(174.6, 100));
}

// Snap targets must not be kept from the first drag step. The other item's top moves from 40 to 22
// between two steps, and the second step, arriving at 21, snaps to 22.
TEST_F(DragSnapTest, ItemsChangedDuringADragAreSnappedToWhereTheyAreNow)
{
    const Annotation other = draw(makeRectangle(100, 40));
    const Annotation moving = select(makeRectangle(0, 0));
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0, 20), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(0, 20));
    store->updateAnnotation(
        other.id, [](Annotation& annotation) { annotation.bounds.moveTop(22); });
    store->selectionGeometry().moveSelectedAnnotationsWithSnap(QPointF(0, 1), gesture);
    EXPECT_EQ(topLeft(moving), QPointF(0, 22));
}

} // namespace
