/*
 * Edits many board items in one call and checks which items change, how often the board publishes,
 * refreshes and asks for a save, and what undo brings back. applyToSelectedAnnotations works on
 * the ids it is given or, with std::nullopt, on the selection; updateSelectionAtPositions makes
 * the same edit by index. Expected values come from the fixture's untouched copies, such as
 * rectangle and pen, while item() reads the state now on the board. endEvent() closes a user
 * action before its results are read. Tests that go on to undo pass true as the fourth argument,
 * after the geometry flag and the ids.
 */
#include "AnnotationManagerEditTestSupport.h"

namespace {

using SelectionEditsTest = EditTest;

// A relative step rather than a fixed value, so an item that is edited twice ends up different
// from one edited once.
void thicken(Annotation& annotation)
{
    annotation.thickness += 1;
}

TEST_F(SelectionEditsTest, WithoutTargetsNothingHappens)
{
    const std::vector<Annotation> before = store->annotations();
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    SignalCount textCounter(*store, &BoardChanges::textNeedsUpdateCounterChanged);

    // Nothing selected and no ids; then an empty id list while something is selected.
    store->applyToSelectedAnnotations(thicken, true, std::nullopt, true, true, true, true);
    // An empty list is not the same as std::nullopt: it names no targets, so the selected
    // rectangle must not be edited in its place.
    store->setSelectedAnnotations({ rectangle.id });
    store->applyToSelectedAnnotations(thicken, true, std::vector<QUuid> {}, true, true, true, true);
    endEvent();

    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(published(), 0);
    EXPECT_EQ(textCounter(), 0);
    // No undo step either, unlike a list of unknown ids, which does leave one.
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(SelectionEditsTest, GivenIdsAreEditedWhateverIsSelected)
{
    store->setSelectedAnnotations({ rectangle.id });
    store->applyToSelectedAnnotations(
        thicken, false, std::vector<QUuid> { pen.id }, true, true, true, true);

    EXPECT_EQ(item(pen).thickness, pen.thickness + 1);
    // The whole item is compared, so a change to any compared field of the selected rectangle
    // would show, not just its thickness.
    EXPECT_EQ(item(rectangle), rectangle);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { rectangle.id });
}

// Named twice, an item would get the step twice (+2 instead of +1).
TEST_F(SelectionEditsTest, AnIdListedTwiceIsEditedOnce)
{
    int edits = 0;
    store->applyToSelectedAnnotations(
        [&edits](Annotation& annotation) {
            ++edits;
            thicken(annotation);
        },
        false, std::vector<QUuid> { pen.id, line.id, pen.id }, true, true, true, true);
    endEvent();

    // Three ids name two items, so the edit runs twice: once for pen and once for line.
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(item(pen).thickness, pen.thickness + 1);
    // One undo is enough to give back the pen as it was.
    store->undo();
    EXPECT_EQ(item(pen), pen);
}

TEST_F(SelectionEditsTest, IdsNotOnTheBoardStillMakeOneEmptyStepAndOneRefresh)
{
    // The list is not empty, so the call goes ahead although no item matches, and the board must
    // come out equal to this copy.
    const std::vector<Annotation> before = store->annotations();
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    store->applyToSelectedAnnotations(
        thicken, true, std::vector<QUuid> { QUuid::createUuid() }, true, true, false, true);
    endEvent();

    EXPECT_EQ(published(), 0);
    // The last three arguments choose the refreshes for text, shape and colour in that order;
    // true, false, true raises the first and the last counter by one.
    EXPECT_EQ(store->textNeedsUpdateCounter(), 1);
    EXPECT_EQ(store->shapeNeedsUpdateCounter(), 0); // not flagged
    EXPECT_EQ(store->colorNeedsUpdateCounter(), 1);
    EXPECT_TRUE(undoManager.canUndo());
    store->undo();
    EXPECT_EQ(store->annotations(), before);
}

TEST_F(SelectionEditsTest, ManyItemsArePublishedOnceAndRefreshedOnce)
{
    store->selectAllAnnotations();
    endEvent();
    // Requests from before the edit are dropped, so the count below belongs to the edit alone.
    saves->requests.clear();
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    SignalCount shapeCounter(*store, &BoardChanges::shapeNeedsUpdateCounterChanged);

    store->applyToSelectedAnnotations(thicken, true, std::nullopt, false, true, true, true);

    // Read without endEvent(): the one publication, refresh and save request must have happened by
    // the time the call returns.
    EXPECT_EQ(published(), 1);
    EXPECT_EQ(shapeCounter(), 1);
    EXPECT_EQ(saveRequests(), 1u);
    EXPECT_EQ(item(line).thickness, line.thickness + 1);
}

TEST_F(SelectionEditsTest, GeometryIsRecomputedByKind)
{
    store->setSelectedAnnotations({ text.id, rectangle.id });
    store->applyToSelectedAnnotations(
        [](Annotation& annotation) {
            if (annotation.textProperties)
                annotation.textProperties->fontSize = 40;
            for (QPointF& point : annotation.points.edit())
                point.rx() *= 2; // a rectangle twice as wide; the text's anchor moves too
        },
        true, std::nullopt, false, true, true, true);

    // A text is measured again at its anchor, from its stored properties.
    Annotation expectedText = text;
    // The expected text repeats the edit by hand: font size 40 and the anchor's x doubled from 200
    // to 400, then measured with the store's own measurer.
    expectedText.textProperties->fontSize = 40;
    expectedText.points = { { 400, 0 } };
    updateTextBoundsPreservingPosition(expectedText, std::nullopt, store->textMeasurer());
    EXPECT_EQ(item(text), expectedText);
    EXPECT_GT(item(text).bounds.height(), text.bounds.height());

    // Only x is doubled, so a width of 100 becomes 200 and the height stays 50.
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 0, 200, 50));
    EXPECT_EQ(item(rectangle).obbPoints, calculateOBBPoints(item(rectangle)));
}

// The selection edited by position is the same edit as by id, published once, with the
// selection's box taken from the pass and the test's verdict over every item; a write after it
// in the same batch makes the box be walked again.
TEST_F(SelectionEditsTest, EditsByPositionEqualEditsByIdAndGatherTheSelectionsBox)
{
    // Enough items for the pass to run on several threads, a text in each share.
    std::vector<Annotation> board;
    // 100 copies of 4 items make 400, always in the order rectangle, pen, text, line.
    for (int copy = 0; copy < 100; ++copy) {
        for (Annotation item : { rectangle, pen, text, line }) {
            // Copies need ids of their own, because the selection and the edit by id tell items
            // apart by nothing else.
            item.id = QUuid::createUuid();
            for (QPointF& point : item.points.edit())
                point += QPointF(copy * 3.1, copy * -1.7);
            board.push_back(item);
        }
    }
    // Both ways run this same edit. A point at (2, 2) goes to (3.013, 2.93).
    const auto edit = [](Annotation& annotation) {
        for (QPointF& point : annotation.points.edit())
            point = point * 1.5 + QPointF(0.013, -0.07);
        if (annotation.textProperties)
            annotation.textProperties->fontSize += 1;
    };
    store->setAnnotations(board);
    store->selectAllAnnotations();
    store->applyToSelectedAnnotations(edit, true, std::nullopt, false, false, false, false);
    const std::vector<Annotation> editedById = store->annotations();
    const QRectF boxById = store->selectedAnnotationsBounds();

    // The board goes back to its start, but the selection is not made again: the ids are the same,
    // so it still names every item.
    store->setAnnotations(board);
    std::vector<size_t> positions(board.size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    // Index 301 is 75 * 4 + 1, the pen of copy 75. This single refusal has to turn the verdict for
    // all 400 items to false.
    const QUuid refused = board[301].id;
    const bool passed = store->updateSelectionAtPositions(
        positions, [&](Annotation& annotation, size_t) { edit(annotation); }, true,
        [&](const Annotation& annotation) { return annotation.id != refused; });
    EXPECT_FALSE(passed);
    EXPECT_EQ(published(), 1);
    // The refused item is edited like the others: the test only reports and holds no edit back.
    EXPECT_EQ(store->annotations(), editedById);
    const QRectF box = store->selectedAnnotationsBounds();
    // QRectF's own == accepts small differences, so the four values are compared one by one to
    // demand exact equality.
    EXPECT_TRUE(box.x() == boxById.x() && box.y() == boxById.y() && box.width() == boxById.width()
        && box.height() == boxById.height());

    {
        // The batch holds publication back until the scope ends, so both writes inside it are
        // published together.
        const AnnotationManager::AnnotationsBatch batch(*store);
        // With an empty test there is nothing to refuse, and the verdict is true.
        EXPECT_TRUE(store->updateSelectionAtPositions(positions,
            [](Annotation& annotation, size_t) { annotation.points.edit()[0].rx() += 1; }, false,
            {}));
        // The first point of item 0 moves by +1 in the pass and by -5000 here, -4999 in all, after
        // the pass has gathered its box.
        store->updateAnnotation(
            board[0].id, [](Annotation& annotation) { annotation.points.edit()[0].rx() -= 5000; });
    }
    EXPECT_EQ(store->selectedAnnotationsBounds(),
        calculateSelectedAnnotationsBounds(store->annotations(), store->selectedAnnotations()));
    // One publication for the edit by position above and one for the whole batch.
    EXPECT_EQ(published(), 2);
}

TEST_F(SelectionEditsTest, WithoutRecalculationTheGeometryStaysAsTheEditLeftIt)
{
    store->setSelectedAnnotations({ rectangle.id });
    store->applyToSelectedAnnotations(
        [](Annotation& annotation) { annotation.points.edit()[1].rx() = 500; }, false, std::nullopt,
        false, true, true, true);
    // The second point now lies at x = 500, yet the box is the old one. A caller that passes false
    // keeps bounds that may no longer fit the points.
    EXPECT_EQ(item(rectangle).bounds, rectangle.bounds);
}

TEST_F(SelectionEditsTest, CornerRadiusStepsStopAtZero)
{
    const struct {
        double radius;
        double afterDecrease;
        double afterIncrease;
    } cases[] = {
        { 0.5, 0, 1.5 }, // never below 0
        { 0, 0, 1 }, { 3, 2, 4 },
        { -2, -2, -1 }, // a stored negative radius still reads and is left by a decrease
    };
    // From 0.5 a decrease would reach -0.5 and stops at 0; from -2 it changes nothing, so the stop
    // must not lift a negative radius to 0.
    for (const auto& c : cases) {
        store->updateAnnotation(
            rectangle.id, [&c](Annotation& annotation) { annotation.cornerRadius = c.radius; });
        store->setSelectedAnnotations({ rectangle.id });
        store->decreaseCornerRadius();
        EXPECT_EQ(item(rectangle).cornerRadius, c.afterDecrease) << "from " << c.radius;
        // The decrease has changed the radius, so it is set again before the increase starts from
        // the same value.
        store->updateAnnotation(
            rectangle.id, [&c](Annotation& annotation) { annotation.cornerRadius = c.radius; });
        store->increaseCornerRadius();
        EXPECT_EQ(item(rectangle).cornerRadius, c.afterIncrease) << "from " << c.radius;
    }
}

TEST_F(SelectionEditsTest, CornerRadiusIncreaseReachesEveryKind)
{
    store->selectAllAnnotations();
    store->increaseCornerRadius();
    // The step is 1 from a starting radius of 0, for the pen, the text and the line as much as for
    // the rectangle.
    for (const Annotation& annotation : store->annotations())
        EXPECT_EQ(annotation.cornerRadius, 1) << rawValue(annotation.type).toStdString();
}

TEST_F(SelectionEditsTest, EveryEditUndoesAndRedoesExactly)
{
    // A decrease from 0.5 stops at 0, so an undo that merely added the step back would give 1. The
    // old value itself has to return.
    store->updateAnnotation(
        rectangle.id, [](Annotation& annotation) { annotation.cornerRadius = 0.5; });
    store->selectAllAnnotations();
    const struct {
        const char* name;
        std::function<void()> operation;
    } cases[] = {
        { "edit with geometry",
            [&] {
                store->applyToSelectedAnnotations(
                    [](Annotation& annotation) {
                        // Only the first point moves, which changes the shape and not just its
                        // place; undo has to restore the points, the geometry derived from them
                        // and the font size.
                        annotation.points.edit().front() += QPointF(3, 4);
                        if (annotation.textProperties)
                            annotation.textProperties->fontSize = 31;
                    },
                    true, std::nullopt, true, true, true, true);
            } },
        { "edit of given ids",
            [&] {
                // All items are selected, but only these two are named, so the step has to cover
                // the given ids and not the selection.
                store->applyToSelectedAnnotations(thicken, false,
                    std::vector<QUuid> { line.id, text.id }, true, false, false, false);
            } },
        { "increase corner radius", [&] { store->increaseCornerRadius(); } },
        { "decrease corner radius", [&] { store->decreaseCornerRadius(); } },
    };
    for (const auto& c : cases)
        expectUndoRedoUndoExact(c.operation, c.name);
}

} // namespace
