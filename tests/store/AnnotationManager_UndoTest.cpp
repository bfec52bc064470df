#include "AnnotationManagerTestSupport.h"

#include "store/InteractionState.h"

namespace {

using UndoTest = AnnotationManagerTest;

TEST_F(UndoTest, TwoDrawnItemsComeBackInOrderWithTheirIds)
{
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(20, 0));

    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
    store->undo();
    EXPECT_TRUE(ids().empty());
    store->redo();
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
    store->redo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { a.id, b.id }));
    EXPECT_EQ(store->annotations()[1], b);

    // And the steps keep alternating.
    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
}

// An item added without a step of its own (a placed picture) lies on top of the drawn one; undo
// of the drawing takes away the drawn item, not whatever is on top.
TEST_F(UndoTest, UndoOfADrawingRemovesThatItemNotTheTopmost)
{
    const Annotation drawn = draw(makeRectangle(0, 0));
    const Annotation picture = makeAnnotation(
        AnnotationType::snip, { { 30, 0 }, { 40, 0 }, { 40, 10 }, { 30, 10 } }, "Image 1");
    store->appendAnnotation(picture);
    endEvent();

    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { picture.id });

    store->redo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { drawn.id, picture.id }));
}

TEST_F(UndoTest, UndoOfAnItemAlreadyGoneConsumesTheStepWithoutRedo)
{
    const Annotation drawn = draw(makeRectangle(0, 0));
    store->takeAnnotation(drawn.id); // gone by a way that recorded nothing
    endEvent();

    store->undo();
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(undoManager.canRedo());
}

TEST_F(UndoTest, UndoWithAnEmptyHistoryDoesNotValidate)
{
    Annotation pointless = makeRectangle(0, 0);
    pointless.points.clear();
    store->setAnnotations({ pointless });
    store->setSelectedAnnotations({ QUuid::createUuid() });
    saves->requests.clear();

    StoreLog log;
    StateChangedNotifications notifications;
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    store->undo();
    store->redo();

    EXPECT_TRUE(log.contains("No more undo actions available"));
    EXPECT_TRUE(log.contains("No more redo actions available"));
    EXPECT_FALSE(log.contains("Validating state"));
    EXPECT_EQ(published(), 0);
    EXPECT_EQ(notifications(), 0);
    EXPECT_EQ(saveRequests(), 0u);
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(UndoTest, UndoAndRedoAreFollowedByValidation)
{
    Annotation pointless = makeRectangle(50, 50);
    pointless.points.clear();
    store->setAnnotations({ pointless });
    const Annotation a = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ a.id });
    saves->requests.clear();

    StoreLog log;
    store->undo();
    EXPECT_TRUE(ids().empty()); // the drawn item by its step, the pointless one by validation
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_TRUE(log.contains("Before undo - Editing text: false"));
    EXPECT_TRUE(log.contains("Filtered out 1 empty annotations"));
    EXPECT_TRUE(log.contains("Filtered out 1 invalid selections"));
    EXPECT_GE(saveRequests(), 1u);

    store->redo();
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
}

TEST_F(UndoTest, UndoWhileEditingTextLogsTheEditBeforeTheStep)
{
    const Annotation text = draw(makeAnnotation(AnnotationType::text, { { 0, 0 } }));
    store->setCurrentlyEditingTextAnnotation(text.id);
    store->interaction().beginTextEditingSession({ text.id, TextProperties() });

    StoreLog log;
    store->undo();
    EXPECT_TRUE(log.contains("Before undo - Editing text: true"));
    // The edited item went with the step; the validation after it ends the edit.
    EXPECT_TRUE(log.contains("After undo - Editing text: true"));
    EXPECT_FALSE(store->interaction().textEditingSession().has_value());
    EXPECT_FALSE(store->currentlyEditingTextAnnotation().has_value());
}

} // namespace
