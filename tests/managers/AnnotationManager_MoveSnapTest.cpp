/*
 * Checks how the annotation store moves items: the selected ones, their copies, and the shape
 * still being drawn. A move begins with UpdateOriginalAnnotations(), goes on with calls of
 * moveSelectedAnnotationsWithSnap() whose offsets add up, and ends with finishMoving(). After
 * endEvent(), one undo takes the whole move back.
 */
#include "managers/AnnotationManagerTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using MoveSnapTest = AnnotationManagerTest;

TEST_F(MoveSnapTest, MovingTakesTheSelectedItemsAlongWithTheirBoxes)
{
    const Annotation moved = draw(makeRectangle(0, 0));
    const Annotation kept = draw(makeRectangle(100, 0));
    store->setSelectedAnnotations({ moved.id });
    SignalCount changes(*store, &AnnotationManager::annotationsChanged);
    store->moveSelectedAnnotationsWithSnap(QPointF(5, -3));
    EXPECT_EQ(changes(), 1);

    const Annotation after = *store->getAnnotationById(moved.id);
    EXPECT_EQ(after.points.front(), QPointF(5, -3));
    // Points, bounds and the obbPoints are stored separately, so each has to shift by the same
    // offset.
    EXPECT_EQ(after.bounds, moved.bounds.translated(5, -3));
    EXPECT_EQ(after.obbPoints.front(), moved.obbPoints.front() + QPointF(5, -3));
    EXPECT_EQ(store->getAnnotationById(kept.id)->points, kept.points);
    EXPECT_EQ(store->selectedAnnotationsBounds(), after.bounds);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An offset with a NaN is dropped whole: the valid y of 1 is not applied either.
    store->moveSelectedAnnotationsWithSnap(QPointF(nan, 1));
    EXPECT_EQ(store->getAnnotationById(moved.id)->points, after.points);
}

TEST_F(MoveSnapTest, FinishingAMoveIsOneStepAndAMoveOfNothingIsNone)
{
    const Annotation item = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ item.id });
    store->UpdateOriginalAnnotations();
    store->finishMoving();
    endEvent();
    store->undo(); // the drawing: finishing without a move recorded nothing
    EXPECT_TRUE(store->annotations().empty());
    store->redo();
    endEvent();

    // The undo and redo above removed the item and brought it back, so it is selected afresh.
    store->setSelectedAnnotations({ item.id });
    store->UpdateOriginalAnnotations();
    // Two moves by 10 end at x = 20, yet the single undo below goes back to the start and not to
    // 10.
    store->moveSelectedAnnotationsWithSnap(QPointF(10, 0));
    store->moveSelectedAnnotationsWithSnap(QPointF(10, 0));
    store->finishMoving();
    endEvent();
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(20, 0));
    store->undo();
    EXPECT_EQ(store->getAnnotationById(item.id)->points, item.points);
    store->redo();
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(20, 0));
}

TEST_F(MoveSnapTest, FinishingADuplicationKeepsTheCopiesAsOneStep)
{
    const Annotation source = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ source.id });
    store->UpdateOriginalAnnotations();
    // Turns the move into a duplication: the copy takes the offset of 30 and the source stays
    // where it was.
    store->handleOptionKeyForDuplication(true);
    store->moveSelectedAnnotationsWithSnap(QPointF(30, 0));
    store->finishMoving();
    endEvent();
    EXPECT_FALSE(store->isDuplicating());
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->getAnnotationById(source.id)->points, source.points);
    // One undo removes the copy together with its move.
    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { source.id });
}

TEST_F(MoveSnapTest, TheShapeBeingDrawnMovesWithTheCornerItGrowsFrom)
{
    store->setCurrentTool(AnnotationType::rectangle, false);
    store->createNewAnnotation(QPointF(0, 0));
    store->updateExistingAnnotation(QPointF(10, 10));
    store->moveCurrentAnnotation(QPointF(100, 0));
    EXPECT_EQ(store->currentAnnotation()->points.front(), QPointF(100, 0));
    // The fixed corner has moved to (100, 0), so dragging to (130, 20) gives a box 30 wide and 20
    // high; from the old corner it would be 130 wide.
    store->updateExistingAnnotation(QPointF(130, 20));
    EXPECT_EQ(store->currentAnnotation()->bounds, QRectF(100, 0, 30, 20));
}

} // namespace
