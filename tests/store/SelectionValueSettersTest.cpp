/*
 * Checks the setters that change text size, stroke width, corner radius, width and height of the
 * selected annotations, or the tool defaults when nothing is selected. Requests are clamped to
 * limits, and items a value does not apply to are passed over. The last argument, where there is
 * one, marks a preview: it changes the items but records no undo step, and the commit that follows
 * records one step back to before the run of previews. Tests call endEvent() to close a user
 * action before they look at the undo history. The fixture's rectangle, pen, text and line serve
 * as the originals to compare with.
 */
#include "AnnotationManagerEditTestSupport.h"

#include "store/InteractionState.h"
#include "store/SelectionValueSetters.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <cmath>
#include <limits>

namespace {

using SettersTest = EditTest;

std::vector<QPointF> cornersOf(const QRectF& box)
{
    const auto corners = RectRules::corners(box);
    return { corners.begin(), corners.end() };
}

TEST_F(SettersTest, TextSizeStaysWithinItsLimits)
{
    store->setSelectedAnnotations({ text.id, rectangle.id });
    // Text size runs from 0.2 to 1000; a request outside ends on the nearer limit, so 0 and -4
    // both give 0.2.
    const struct {
        double requested;
        double stored;
    } cases[] = { { 0, 0.2 }, { -4, 0.2 }, { 5000, 1000 }, { 12, 12 } };
    for (const auto& c : cases) {
        store->selectionValueSetters().setTextSize(c.requested, false);
        EXPECT_EQ(item(text).textProperties->fontSize, c.stored) << c.requested;
    }
    EXPECT_EQ(item(rectangle), rectangle); // not a text
}

TEST_F(SettersTest, StepsEndOnTheLimitsAndStillRecordAStep)
{
    store->setSelectedAnnotations({ text.id, rectangle.id });
    store->selectionValueSetters().setTextSize(1000, false);
    store->selectionValueSetters().setStrokeWidth(0.5, false);
    endEvent();

    store->selectionValueSetters().increaseTextSize();
    endEvent();
    EXPECT_EQ(item(text).textProperties->fontSize, 1000);
    EXPECT_TRUE(undoManager.canUndo());

    // Steps are 1 wide and stop at the limit: 0.5 - 1 would be -0.5, so the width becomes 0 and
    // stays there.
    store->selectionValueSetters().decreaseStrokeWidth();
    EXPECT_EQ(item(rectangle).thickness, 0);
    store->selectionValueSetters().decreaseStrokeWidth();
    EXPECT_EQ(item(rectangle).thickness, 0);
    EXPECT_EQ(item(text).thickness, text.thickness); // texts have no stroke

    store->selectionValueSetters().setStrokeWidth(-3, false);
    EXPECT_EQ(item(rectangle).thickness, 0);
    store->selectionValueSetters().setStrokeWidth(2000, false);
    EXPECT_EQ(item(rectangle).thickness, 1000);
    store->selectionValueSetters().increaseStrokeWidth();
    EXPECT_EQ(item(rectangle).thickness, 1000);
    store->selectionValueSetters().decreaseTextSize();
    EXPECT_EQ(item(text).textProperties->fontSize, 999);
}

TEST_F(SettersTest, WithNothingSelectedTheToolDefaultChangesWithoutAStep)
{
    // With the text tool current, the size setters act on the default font size; with the pen,
    // further down, on the default stroke width.
    store->assignCurrentTool(AnnotationType::text);
    store->selectionValueSetters().setTextSize(30, false);
    EXPECT_EQ(store->interaction().currentFontSize(), 30);
    EXPECT_EQ(store->textNeedsUpdateCounter(), 2);
    store->selectionValueSetters().increaseSize();
    EXPECT_EQ(store->interaction().currentFontSize(), 31);
    // For text, setSize() stores three times the size asked for: 3 × 4 = 12.
    store->selectionValueSetters().setSize(4);
    EXPECT_EQ(store->interaction().currentFontSize(), 12);

    store->assignCurrentTool(AnnotationType::pen);
    store->selectionValueSetters().setStrokeWidth(12, false);
    EXPECT_EQ(store->currentStrokeThickness(), 12);
    store->selectionValueSetters().decreaseSize();
    EXPECT_EQ(store->currentStrokeThickness(), 11);
    store->selectionValueSetters().setSize(2000);
    EXPECT_EQ(store->currentStrokeThickness(), 1000);

    // With the eraser current the size setters reach neither default: 12 and 1000 are left from
    // the steps above.
    store->assignCurrentTool(AnnotationType::eraser);
    store->selectionValueSetters().increaseSize();
    store->selectionValueSetters().setSize(3);
    EXPECT_EQ(store->interaction().currentFontSize(), 12);
    EXPECT_EQ(store->currentStrokeThickness(), 1000);
    endEvent();

    // Tool defaults are no part of the undo history, and the items on the board were not touched.
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { rectangle, pen, text, line }));
}

// Text size for the texts, then stroke width for the rest; both belong to the one user action.
TEST_F(SettersTest, SizeOnAMixedSelectionSetsTextSizeAndStrokeWidth)
{
    store->setSelectedAnnotations({ text.id, rectangle.id });
    const std::vector<Annotation> before = store->annotations();
    store->selectionValueSetters().setSize(5);
    endEvent();
    EXPECT_EQ(item(text).textProperties->fontSize, 15);
    EXPECT_EQ(item(rectangle).thickness, 5);
    const std::vector<Annotation> after = store->annotations();

    store->undo();
    EXPECT_EQ(store->annotations(), before);
    store->redo();
    EXPECT_EQ(store->annotations(), after);

    // Both values go up by 1, 15 to 16 and 5 to 6; the factor of three that setSize() uses for
    // text does not apply to steps.
    store->selectionValueSetters().increaseSize();
    endEvent();
    EXPECT_EQ(item(text).textProperties->fontSize, 16);
    EXPECT_EQ(item(rectangle).thickness, 6);
}

TEST_F(SettersTest, WidthAndHeightKeepTheLeftAndBottomEdges)
{
    Annotation risingLine = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 5, 5 } });
    // Its points share x = 10, so there is no width to scale: the points stay and the bounds alone
    // become 40 wide.
    Annotation flatPen = makeAnnotation(AnnotationType::pen, { { 10, 300 }, { 10, 320 } });
    store->setAnnotations({ rectangle, pen, text, line, risingLine, flatPen });

    // y grows downwards, so a taller box keeps its bottom and moves its top: the rectangle's
    // bottom stays at 50 and a height of 80 puts the top at -30. A line keeps its first end and
    // the side its second end is on: 10 - 30 = -20 for the leftward one. A pen's points are scaled
    // with the box: going from width 30 to 60 moves x from 10 to 20 and from 30 to 60. A width
    // below 1 becomes 1.
    const struct {
        const char* name;
        QUuid id;
        bool width;
        double value;
        std::vector<QPointF> points;
        // Left empty for the lines, whose bounds are not compared.
        QRectF bounds;
    } cases[] = {
        { "line leftwards, width", line.id, true, 30, { { 10, 10 }, { -20, 20 } }, {} },
        { "line rightwards, height", risingLine.id, false, 8, { { 0, 0 }, { 5, 8 } }, {} },
        { "rectangle, height", rectangle.id, false, 80, cornersOf(QRectF(0, -30, 100, 80)),
            QRectF(0, -30, 100, 80) },
        { "rectangle, width below 1", rectangle.id, true, 0.5, cornersOf(QRectF(0, 0, 1, 50)),
            QRectF(0, 0, 1, 50) },
        { "pen, width", pen.id, true, 60, { { 0, 100 }, { 20, 110 }, { 60, 105 } },
            QRectF(0, 100, 60, 10) },
        { "pen, height", pen.id, false, 20, { { 0, 90 }, { 10, 110 }, { 30, 100 } },
            QRectF(0, 90, 30, 20) },
        { "pen without width", flatPen.id, true, 40, flatPen.points, QRectF(10, 300, 40, 20) },
    };
    for (const auto& c : cases) {
        const std::vector<Annotation> before = store->annotations();
        store->setSelectedAnnotations({ c.id });
        if (c.width)
            store->selectionValueSetters().setSelectionWidth(c.value, std::nullopt, false);
        else
            store->selectionValueSetters().setSelectionHeight(c.value, std::nullopt, false);
        const Annotation& changed = store->annotations()[size_t(*store->indexOfAnnotation(c.id))];
        EXPECT_EQ(changed.points, c.points) << c.name;
        if (!c.bounds.isNull()) {
            EXPECT_EQ(changed.bounds, c.bounds) << c.name;
        }
        // The stored obbPoints have to be refreshed with the points, or they would describe the
        // old shape.
        EXPECT_EQ(changed.obbPoints, calculateOBBPoints(changed)) << c.name;
        // Puts the original items back, so a case does not start from the result of the one
        // before.
        store->setAnnotations(before);
    }
}

TEST_F(SettersTest, TextWidthFixesTheBoxWidth)
{
    store->setSelectedAnnotations({ text.id });
    store->selectionValueSetters().setSelectionWidth(50, std::nullopt, false);
    EXPECT_EQ(item(text).textProperties->width, 50);
    // The height stays unset, so only the width is fixed, and the text keeps its position.
    EXPECT_EQ(item(text).textProperties->height, std::nullopt);
    EXPECT_EQ(item(text).bounds.width(), 50);
    EXPECT_EQ(item(text).points, text.points);
}

// A turned rectangle is resized along its own axes, its own left edge staying where it is.
TEST_F(SettersTest, TurnedShapesAreResizedAlongTheirOwnAxes)
{
    // Centre of the unturned box (0, 0, 100, 50). The corners are turned around it by 90 degrees,
    // and bounds and obbPoints are then recalculated to go with the new points.
    const QPointF center(50, 25);
    Annotation turned = rectangle;
    turned.rotation = 90;
    turned.points.clear();
    for (const QPointF& corner : cornersOf(QRectF(0, 0, 100, 50)))
        turned.points.push_back(rotatedPoint(corner, center, 90));
    turned.bounds = calculateRectangleBounds(turned);
    turned.obbPoints = calculateOBBPoints(turned);
    store->setAnnotations({ turned });
    store->setSelectedAnnotations({ turned.id });

    store->selectionValueSetters().setSelectionWidth(200, std::nullopt, false);

    const Annotation& resized = store->annotations()[0];
    const std::vector<QPointF> expected = cornersOf(QRectF(0, 0, 200, 50));
    ASSERT_EQ(resized.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Turning back by -90 around the old centre shows the shape in its own axes: left edge
        // still at 0, width 200, height 50. The shape's centre has moved, as it grew on one side.
        const QPointF own = rotatedPoint(resized.points[i], center, -90);
        EXPECT_NEAR(own.x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(own.y(), expected[i].y(), 1e-9) << i;
    }
    EXPECT_EQ(resized.rotation, 90);
    EXPECT_NEAR(resized.bounds.height(), 200, 1e-9);
    EXPECT_EQ(resized.obbPoints, resized.points);
}

TEST_F(SettersTest, WidthAndHeightNeedASelectionEvenForGivenIds)
{
    // Without a selection the call ends with no change, no update count and no step, although ids
    // are given.
    store->selectionValueSetters().setSelectionWidth(
        30, std::vector<QUuid> { rectangle.id }, false);
    store->selectionValueSetters().setSelectionHeight(
        30, std::vector<QUuid> { rectangle.id }, false);
    endEvent();
    EXPECT_EQ(item(rectangle), rectangle);
    EXPECT_EQ(store->shapeNeedsUpdateCounter(), 0);
    EXPECT_FALSE(undoManager.canUndo());

    // With a selection, the given ids are what changes.
    store->setSelectedAnnotations({ pen.id });
    store->selectionValueSetters().setSelectionWidth(
        30, std::vector<QUuid> { rectangle.id }, false);
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 0, 30, 50));
    EXPECT_EQ(item(pen), pen);
}

TEST_F(SettersTest, CornerRadiusReplacesCornerRadiiAndNeverGoesNegative)
{
    Annotation rounded = rectangle;
    rounded.topLeftRadius = 4;
    rounded.bottomRightRadius = 9;
    Annotation circle
        = makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    store->setAnnotations({ rounded, circle });
    store->setSelectedAnnotations({ rounded.id, circle.id });

    store->selectionValueSetters().setCornerRadius(6, false);
    const Annotation& changed = item(rounded);
    EXPECT_EQ(changed.cornerRadius, 6);
    // Radii set for single corners are cleared, or 4 and 9 would still stand beside the new common
    // radius of 6.
    EXPECT_FALSE(changed.topLeftRadius || changed.topRightRadius || changed.bottomLeftRadius
        || changed.bottomRightRadius);
    // It has four points like a rectangle, yet the corner radius passes it by.
    EXPECT_EQ(item(circle), circle);

    store->selectionValueSetters().setCornerRadius(-4, false);
    EXPECT_EQ(item(rounded).cornerRadius, 0);
}

// A run of previews and the commit that ends it are one step back to before the first preview.
TEST_F(SettersTest, PreviewsAndTheirCommitUndoToBeforeTheFirstPreview)
{
    store->setSelectedAnnotations({ rectangle.id, line.id });
    const std::vector<Annotation> before = store->annotations();

    store->selectionValueSetters().setStrokeWidth(5, true);
    store->selectionValueSetters().setStrokeWidth(6, true);
    endEvent();
    EXPECT_EQ(item(rectangle).thickness, 6);
    EXPECT_FALSE(undoManager.canUndo()); // previews record nothing

    // Same value as the last preview, so nothing changes on the board, but this is the call that
    // records the step, from the original thickness to 6.
    store->selectionValueSetters().setStrokeWidth(6, false);
    endEvent();
    const std::vector<Annotation> after = store->annotations();

    store->undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_FALSE(undoManager.canUndo());
    store->redo();
    EXPECT_EQ(store->annotations(), after);
}

// Once the items changed in another way, a commit only takes back its own change: undoing it
// must not take back the other change too.
TEST_F(SettersTest, ACommitAfterOtherChangesUndoesOnlyItsOwnChange)
{
    store->setSelectedAnnotations({ rectangle.id });
    store->selectionValueSetters().setCornerRadius(3, true);
    endEvent();
    const Annotation previewed = item(rectangle);
    // The rename is made here and registered by hand below, as a step from previewed to renamed.
    // It comes between the preview and the commit and so ends the preview's run.
    store->updateAnnotation(rectangle.id, [](Annotation& annotation) { annotation.name = "Box"; });
    const Annotation renamed = item(rectangle);
    store->registerUndoForGroupChanges({ previewed }, { renamed }, "rename");
    endEvent();

    store->selectionValueSetters().setCornerRadius(8, false);
    endEvent();
    // Back to radius 3 with the new name. A step reaching to before the preview would have dropped
    // the name as well.
    store->undo();
    EXPECT_EQ(item(rectangle), renamed);
    // Takes back the rename; the previewed radius of 3 remains, as no step covers it.
    store->undo();
    EXPECT_EQ(item(rectangle), previewed);
}

// An undo between the previews and their commit is not taken back by undoing the commit.
TEST_F(SettersTest, ACommitAfterAnUndoStartsFromWhatTheUndoLeft)
{
    store->setSelectedAnnotations({ rectangle.id });
    store->selectionValueSetters().setCornerRadius(2, false);
    endEvent();
    store->selectionValueSetters().setStrokeWidth(5, true);
    endEvent();
    store->undo(); // the corner radius
    // Taken after the undo, this is the state the later commit has to return to. Going back to
    // before the preview instead would bring the undone radius of 2 back.
    const Annotation undone = item(rectangle);
    EXPECT_EQ(undone.cornerRadius, rectangle.cornerRadius);

    store->selectionValueSetters().setStrokeWidth(7, false);
    endEvent();
    store->undo();
    EXPECT_EQ(item(rectangle), undone);
}

// A preview of another value, or of other items, starts its own run.
TEST_F(SettersTest, ARunBelongsToOneValueOnOneSetOfItems)
{
    store->setSelectedAnnotations({ rectangle.id });
    store->selectionValueSetters().setCornerRadius(3, true);
    const Annotation afterCornerPreview = item(rectangle);
    // Another value begins a new run here, so the commit's step starts after the radius preview
    // and undoing it leaves the radius at 3.
    store->selectionValueSetters().setStrokeWidth(9, true);
    store->selectionValueSetters().setStrokeWidth(9, false);
    endEvent();

    store->undo();
    EXPECT_EQ(item(rectangle), afterCornerPreview);
}

// Previews that take turns between sets of items (one target width each) stay one run: each
// commit takes its items back to before the first preview that reached them.
TEST_F(SettersTest, PreviewsTakingTurnsBetweenItemsUndoToBeforeTheirFirstPreview)
{
    store->setSelectedAnnotations({ rectangle.id, pen.id });
    endEvent();
    const std::vector<QUuid> boxes { rectangle.id };
    const std::vector<QUuid> strokes { pen.id };
    // The widths go 50 and 55, 60 and 65, 70 and 75, switching items at each call. If a switch
    // ended the run, undoing the commit would lead back to 70 instead of the original box.
    for (const double width : { 50.0, 60.0, 70.0 }) {
        store->selectionValueSetters().setSelectionWidth(width, boxes, true);
        store->selectionValueSetters().setSelectionWidth(width + 5, strokes, true);
    }
    store->selectionValueSetters().setSelectionWidth(80, boxes, false);
    endEvent();
    EXPECT_EQ(RectRules::standardized(item(rectangle).bounds).width(), 80);

    store->undo();
    EXPECT_EQ(item(rectangle), rectangle);
    EXPECT_NE(item(pen), pen); // previewed, never committed: no step of this commit
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(SettersTest, ValuesThatAreNotNumbersAreIgnored)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    store->selectAllAnnotations();
    endEvent();
    undoManager.removeAllActions(store.get());
    StoreLog log;

    store->selectionValueSetters().setTextSize(notANumber, false);
    // Infinity is dropped too and not clamped to 1000: a value that is not finite leaves both
    // items and history alone, as preview and as commit.
    store->selectionValueSetters().setStrokeWidth(infinity, false);
    store->selectionValueSetters().setCornerRadius(notANumber, false);
    store->selectionValueSetters().setSelectionWidth(-infinity, std::nullopt, false);
    store->selectionValueSetters().setSelectionHeight(notANumber, std::nullopt, true);
    store->selectionValueSetters().setSize(notANumber);
    endEvent();

    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { rectangle, pen, text, line }));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(log.contains("not a finite number"));
}

TEST_F(SettersTest, OriginalAnnotationsAreCopiesOfTheSelectionInPaintOrder)
{
    const Annotation extra = makeRectangle(500, 500);
    store->appendAnnotation(extra);
    store->setSelectedAnnotations({ extra.id });
    store->interaction().UpdateOriginalAnnotations(); // an earlier snapshot, replaced
    // A QSet keeps no order, so the order of the ids here means nothing; the snapshot follows the
    // board: rectangle, text, line.
    store->setSelectedAnnotations({ line.id, rectangle.id, text.id });
    // Cleared here so that the count below covers the snapshot alone, which asks for no save.
    saves->requests.clear();

    store->interaction().UpdateOriginalAnnotations();
    EXPECT_EQ(store->interaction().originalAnnotations(),
        (std::vector<Annotation> { rectangle, text, line }));
    EXPECT_EQ(saveRequests(), 0u);
}

TEST_F(SettersTest, EverySetterUndoesAndRedoesExactly)
{
    store->selectAllAnnotations();
    const struct {
        const char* name;
        std::function<void()> operation;
    } cases[] = {
        { "set text size", [&] { store->selectionValueSetters().setTextSize(33, false); } },
        { "increase text size", [&] { store->selectionValueSetters().increaseTextSize(); } },
        { "decrease text size", [&] { store->selectionValueSetters().decreaseTextSize(); } },
        { "set stroke width", [&] { store->selectionValueSetters().setStrokeWidth(7, false); } },
        { "increase stroke width", [&] { store->selectionValueSetters().increaseStrokeWidth(); } },
        { "decrease stroke width", [&] { store->selectionValueSetters().decreaseStrokeWidth(); } },
        { "set corner radius", [&] { store->selectionValueSetters().setCornerRadius(12, false); } },
        { "set width",
            [&] { store->selectionValueSetters().setSelectionWidth(70, std::nullopt, false); } },
        { "set height",
            [&] { store->selectionValueSetters().setSelectionHeight(70, std::nullopt, false); } },
        { "previews and commit",
            [&] {
                // Two previews and a commit in one operation have to undo and redo as a single
                // change.
                store->selectionValueSetters().setSelectionHeight(40, std::nullopt, true);
                store->selectionValueSetters().setSelectionHeight(45, std::nullopt, true);
                store->selectionValueSetters().setSelectionHeight(45, std::nullopt, false);
            } },
    };
    for (const auto& c : cases)
        expectUndoRedoUndoExact(c.operation, c.name);
}

} // namespace
