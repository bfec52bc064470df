/*
 * Runs validateState() on a store put into inconsistent states and checks what it repairs: items
 * without points, selected ids with no item, a drawing or a text edit whose item is not on the
 * board. Each test sets the state through the store's setters, calls validateState() and reads the
 * store, its log, its notifications or its save requests. The last test covers the order of
 * highlighted items instead.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/InteractionState.h"

namespace {

using ValidationTest = AnnotationManagerTest;

TEST_F(ValidationTest, DropsItemsWithoutPointsAndStillRequestsASave)
{
    Annotation pointless = makeAnnotation(AnnotationType::pen, {});
    const Annotation kept = makeRectangle(0, 0);
    store->setAnnotations({ pointless, kept });
    // Emptied after the setup, so that the counts of 1 and then 2 come from validateState() alone.
    saves->requests.clear();

    StoreLog log;
    store->validateState();
    EXPECT_EQ(ids(), std::vector<QUuid> { kept.id });
    EXPECT_TRUE(log.contains("Filtered out 1 empty annotations"));
    EXPECT_EQ(saveRequests(), 1u);

    // Nothing to drop: no such line, but a save is requested all the same.
    StoreLog quiet;
    store->validateState();
    EXPECT_FALSE(quiet.contains("empty annotations"));
    EXPECT_EQ(saveRequests(), 2u);
}

TEST_F(ValidationTest, SelectionKeepsOnlyItemsOnTheBoardAndIsAssignedEveryTime)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    const QUuid gone = QUuid::createUuid();
    store->setSelectedAnnotations({ a.id, gone });

    StateChangedNotifications notifications;
    StoreLog log;
    store->validateState();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { a.id });
    EXPECT_TRUE(log.contains("Filtered out 1 invalid selections"));

    // The selection is already { a.id }, so nothing is filtered here, yet the total reaches 2: a
    // pass notifies even when the selection stays the same.
    store->validateState();
    EXPECT_EQ(notifications(), 2);
}

TEST_F(ValidationTest, DrawingInProgressIsDroppedOnlyWhenItsItemIsNotOnTheBoard)
{
    const Annotation onBoard = makeRectangle(0, 0);
    store->setAnnotations({ onBoard });
    store->setCurrentAnnotation(onBoard);
    store->validateState();
    EXPECT_TRUE(store->currentAnnotation().has_value());

    store->setCurrentAnnotation(makeRectangle(30, 30)); // a drawing is not on the board yet
    store->validateState();
    EXPECT_FALSE(store->currentAnnotation().has_value());
}

TEST_F(ValidationTest, TextEditEndsOnlyWhenItsItemIsGone)
{
    const Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 } });
    store->setAnnotations({ text });
    store->setSelectedAnnotations({ text.id });
    store->setCurrentlyEditingTextAnnotation(text.id);
    store->interaction().beginTextEditingSession({ text.id, TextProperties() });

    store->validateState();
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);

    store->takeAnnotation(text.id);
    // Read after the removal, so the expected + 1 covers only what validateState() adds when it
    // ends the edit.
    const int counter = store->textNeedsUpdateCounter();
    store->validateState();
    EXPECT_FALSE(store->currentlyEditingTextAnnotation().has_value());
    EXPECT_FALSE(store->interaction().textEditingSession().has_value());
    EXPECT_EQ(store->textNeedsUpdateCounter(), counter + 1);
}

TEST_F(ValidationTest, HighlightedItemsComeInPaintOrder)
{
    EXPECT_TRUE(store->getHighlightedAnnotations().empty());
    const Annotation a = makeRectangle(0, 0);
    const Annotation b = makeRectangle(20, 0);
    const Annotation c = makeRectangle(40, 0);
    store->setAnnotations({ a, b, c });
    // Named as c, then a, with b left out: the result must follow the board's list, so a comes
    // first.
    store->setHighlightedAnnotations({ c.id, a.id });

    const std::vector<Annotation> highlighted = store->getHighlightedAnnotations();
    ASSERT_EQ(highlighted.size(), 2u);
    EXPECT_EQ(highlighted[0].id, a.id);
    EXPECT_EQ(highlighted[1].id, c.id);
}

} // namespace
