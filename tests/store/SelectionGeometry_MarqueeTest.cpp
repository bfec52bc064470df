/*
 * Checks which items a marquee highlights and which it selects, and what that leaves in the undo
 * history. Items are drawn into the store, a rectangle is passed to the highlight or select call,
 * and the resulting id sets are compared. The two calls can differ: selecting may also take an
 * unfilled rectangle that surrounds the marquee, which highlighting does not show. The last case
 * compares the touched items of a large board with a plain loop over the same hit test.
 */
#include "store/AnnotationManagerTestSupport.h"

#include "store/AnnotationPicker.h"
#include "store/ItemRemoval.h"
#include "store/SelectionGeometry.h"
#include "utils/MarqueeHitTest.h"

#include <gtest/gtest.h>

namespace {

using MarqueeTest = AnnotationManagerTest;

// A square with a border of 2, thin enough that a marquee well inside it stays clear of the
// border.
Annotation thinRectangle(double x, double y, double size, bool filled)
{
    Annotation rectangle = makeRectangle(x, y, size, size);
    rectangle.thickness = 2;
    rectangle.filled = filled;
    return rectangle;
}

Annotation circle(double x, double y, double size)
{
    Annotation annotation = makeRectangle(x, y, size, size);
    annotation.type = AnnotationType::circle;
    annotation.thickness = 2;
    return annotation;
}

// The stroke runs along y 0 with a thickness of 2. A marquee starting at y 1.5 still touches it,
// one starting at y 3 does not, and selecting agrees with highlighting at 1.5.
TEST_F(MarqueeTest, APenStrokeIsTouchedWithinHalfItsWidth)
{
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } });
    pen.thickness = 2;
    draw(pen);
    store->selectionGeometry().updateHighlightedAnnotations(QRectF(40, 1.5, 20, 10), false);
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { pen.id });
    store->selectionGeometry().updateHighlightedAnnotations(QRectF(40, 3, 20, 10), false);
    EXPECT_TRUE(store->highlightedAnnotations().isEmpty());

    store->selectionGeometry().selectAnnotationsInRect(QRectF(40, 1.5, 20, 10), false, false);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { pen.id });
}

// The marquee covers 40 to 60 inside a square from 0 to 100. Only selecting looks for a
// surrounding rectangle, and only if that is unfilled and Command is up.
TEST_F(MarqueeTest, AMarqueeInsideAnUnfilledRectangleSelectsItUnlessCommandIsHeld)
{
    struct Case {
        const char* name;
        bool filled;
        bool isCommandPressed;
        bool selected;
    };
    const Case cases[] = {
        { "unfilled, Command up", false, false, true },
        { "filled, Command up", true, false, false },
        { "unfilled, Command held", false, true, false },
    };
    const QRectF marquee(40, 40, 20, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Board and selection are emptied so that the rectangle of the case before can neither
        // surround the marquee nor remain selected.
        ItemRemoval(*store).clearAnnotations();
        store->setSelectedAnnotations({});
        const Annotation rectangle = draw(thinRectangle(0, 0, 100, c.filled));
        // Drawn inside the border, the marquee touches neither kind.
        store->selectionGeometry().updateHighlightedAnnotations(marquee, c.isCommandPressed);
        EXPECT_TRUE(store->highlightedAnnotations().isEmpty());
        store->selectionGeometry().selectAnnotationsInRect(marquee, false, c.isCommandPressed);
        EXPECT_EQ(store->selectedAnnotations().contains(rectangle.id), c.selected);
    }
}

// The marquee from 40 to 60 lies inside both squares, 0 to 100 and 20 to 80, and the smaller one
// is taken alone.
TEST_F(MarqueeTest, OfNestedShapesAroundTheMarqueeOnlyTheSmallestRectangleIsTaken)
{
    const Annotation outer = draw(thinRectangle(0, 0, 100, false));
    const Annotation inner = draw(thinRectangle(20, 20, 60, false));
    store->selectionGeometry().selectAnnotationsInRect(QRectF(40, 40, 20, 20), false, false);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { inner.id });

    // Circles take a marquee inside them by their own test: both are touched.
    ItemRemoval(*store).clearAnnotations();
    const Annotation big = draw(circle(0, 0, 100));
    const Annotation small = draw(circle(20, 20, 60));
    store->selectionGeometry().selectAnnotationsInRect(QRectF(45, 45, 10, 10), false, false);
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { big.id, small.id }));
    (void)outer;
}

// The history grows by two drawings and two marquee selections. One undo takes back only the
// second marquee, so a remains selected.
TEST_F(MarqueeTest, SelectingIsOneStepAndClearingRecordsNone)
{
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(100, 0));
    store->selectionGeometry().selectAnnotationsInRect(QRectF(-5, -5, 20, 20), false, false);
    endEvent();
    // The second argument adds to the selection; with false, b would replace a.
    store->selectionGeometry().selectAnnotationsInRect(QRectF(95, -5, 20, 20), true, false);
    endEvent();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { a.id, b.id }));
    store->undo();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { a.id });

    // Over nothing: the selection empties, and that is no step.
    store->selectionGeometry().selectAnnotationsInRect(QRectF(500, 500, 10, 10), false, false);
    endEvent();
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    store->undo(); // the first marquee's step
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    store->undo(); // b's drawing
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
}

// The second marquee is larger and has Command held, yet it touches the same item, so no second
// signal follows.
TEST_F(MarqueeTest, HighlightPublishesOnlyWhenTheTouchedSetChanges)
{
    const Annotation a = draw(makeRectangle(0, 0));
    SignalCount published(*store, &BoardChanges::highlightedAnnotationsChanged);
    store->selectionGeometry().updateHighlightedAnnotations(QRectF(-5, -5, 20, 20), false);
    store->selectionGeometry().updateHighlightedAnnotations(QRectF(-6, -6, 21, 21), true);
    EXPECT_EQ(published(), 1);
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { a.id });
}

// The selected id has no item behind it. Adding nothing leaves even such a selection alone, while
// a marquee that replaces the selection empties it.
TEST_F(MarqueeTest, AnEmptyBoardClearsTheSelectionOnlyWithoutAdding)
{
    store->setSelectedAnnotations({ QUuid::createUuid() });
    store->selectionGeometry().selectAnnotationsInRect(QRectF(0, 0, 10, 10), true, false);
    EXPECT_EQ(store->selectedAnnotations().size(), 1);
    store->selectionGeometry().selectAnnotationsInRect(QRectF(0, 0, 10, 10), false, false);
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
}

TEST_F(MarqueeTest, ALargeBoardIsSelectedInParallelWithTheSequentialResult)
{
    std::vector<Annotation> items;
    // A grid of 100 columns and 100 rows, 20 apart: item 205 sits in column 5 of row 2, at x 100
    // and y 40.
    for (int i = 0; i < 10000; ++i)
        items.push_back(makeRectangle((i % 100) * 20, (i / 100) * 20, 10, 10));
    store->setAnnotations(items);
    // The marquee runs from 105 to 1805 both ways, so its edges cut through the items of columns
    // and rows 5 and 90. That brings 86 * 86 = 7396 items within reach.
    const QRectF marquee(105, 105, 1700, 1700);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isAnnotationIntersectingSelection(items[i], marquee))
            expected.push_back(i);
    }
    // Guards the test itself: with fewer candidates than the parallel limit, the comparison below
    // would say nothing about the parallel path.
    ASSERT_GE(store->annotationPicker().candidatesIn(marquee).size(),
        SelectionGeometry::parallelMarqueeCandidates);
    // Comparing vectors also checks the order, so the indices must come back ascending, as the
    // loop above collects them.
    EXPECT_EQ(store->selectionGeometry().annotationsTouchedBy(marquee), expected);
    store->selectionGeometry().selectAnnotationsInRect(marquee, false, false);
    EXPECT_EQ(size_t(store->selectedAnnotations().size()), expected.size());
}

} // namespace
