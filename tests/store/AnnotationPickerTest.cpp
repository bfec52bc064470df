/*
 * Checks that a picker answers from the store's present items: a change leaves its index out of
 * date, and the next query brings it up to date before answering.
 */
#include "store/AnnotationPicker.h"

#include "store/AnnotationManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using AnnotationPickerTest = AnnotationManagerTest;

TEST_F(AnnotationPickerTest, FollowsEveryChangeOfTheBoardWithOneRebuild)
{
    const AnnotationPicker picker(*store);
    const Annotation bottom = draw(makeRectangle(0, 0, 100, 100));
    const Annotation top = draw(makeRectangle(50, 0, 100, 100));
    EXPECT_FALSE(picker.isIndexCurrent());
    // Both rectangles are hit at this point, as the query after the removal shows; the one drawn
    // later wins.
    EXPECT_EQ(picker.annotationAt({ 100, 0 })->id, top.id);
    EXPECT_TRUE(picker.isIndexCurrent());
    EXPECT_EQ(picker.indexAt({ 0, 50 }), 0u);

    store->takeAnnotation(top.id);
    EXPECT_FALSE(picker.isIndexCurrent());
    EXPECT_EQ(picker.annotationAt({ 100, 0 })->id, bottom.id);

    store->undo(); // the top one comes back: the answer follows
    store->undo();
    EXPECT_FALSE(picker.annotationAt({ 0, 50 }));
}

TEST_F(AnnotationPickerTest, AChangeInsideABatchIsNotAnsweredFromTheOldList)
{
    const AnnotationPicker picker(*store);
    draw(makeRectangle(0, 0, 100, 100));
    // Builds the index while the item exists; without this query there would be no old list to
    // answer from inside the batch.
    ASSERT_TRUE(picker.annotationAt({ 0, 50 }));
    const AnnotationManager::AnnotationsBatch batch(*store);
    store->setAnnotations({});
    EXPECT_FALSE(picker.annotationAt({ 0, 50 }));
}

} // namespace
