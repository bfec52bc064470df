/*
 * Flips, scales and fits a selection, and checks what happens to points, bounds, rotation, stroke
 * width, corner radii and text. A test selects its items through placeSelected, which leaves the
 * undo history empty, calls one operation, and compares copies fetched from the store with the
 * originals. Undo is checked by a helper that closes the event first and leaves the board in its
 * earlier state. Fitting also depends on a window, which has to be given to the store beforehand.
 * Several cases confirm that refused input changes no item and records no step.
 */
#include "AnnotationManagerEditTestSupport.h"

#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QLineF>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class FlipScaleTest : public AnnotationManagerTest {
protected:
    // Replaces the board and the selection together, so it can be called again for each case of a
    // loop. Emptying the history last makes any later step the work of the operation under test.
    void placeSelected(const std::vector<Annotation>& items)
    {
        store->setAnnotations(items);
        QSet<QUuid> selection;
        for (const Annotation& item : items)
            selection.insert(item.id);
        store->setSelectedAnnotations(selection);
        undoManager.removeAllActions(store.get());
    }

    // The item must still be on the board, since the lookup is dereferenced unchecked. Because it
    // is a copy, it keeps its values when the board changes afterwards.
    Annotation stored(const Annotation& annotation) const
    {
        return *store->getAnnotationById(annotation.id);
    }

    QRectF selectionBox() const
    {
        std::vector<Annotation> selected;
        for (const Annotation& annotation : store->annotations()) {
            if (store->selectedAnnotations().contains(annotation.id))
                selected.push_back(annotation);
        }
        return RectRules::standardized(calculateSelectionBounds(selected));
    }

    // Undo once: true when that took the board back to `before` and left no older step.
    bool undoesInOneStepTo(const std::vector<Annotation>& before)
    {
        // The event has to be closed before undoing. On return the board stands before the
        // operation, so a test that wants to look at the result again has to redo first.
        endEvent();
        store->undo();
        return store->annotations() == before && !undoManager.canUndo();
    }

    // Sets the size before handing the window over, as the size is what a fit is measured against.
    void useWindow(int width, int height)
    {
        window.resize(width, height);
        store->setScreenCapture(nullptr, &window);
    }

    QWindow window;
};

TEST_F(FlipScaleTest, FlippingARectangleMirrorsItsPointsAndTurnsItsRotation)
{
    // The selection's box runs from 0 to 100, so x becomes 100 − x and the two points trade sides
    // while the bounds stay the same. The rotation becomes 180 − 0 = 180.
    const Annotation rectangle
        = makeAnnotation(AnnotationType::rectangle, { { 0, 0 }, { 100, 50 } });
    placeSelected({ rectangle });
    store->selectionGeometry().flipSelectedAnnotationsHorizontally();
    const Annotation flipped = stored(rectangle);
    EXPECT_EQ(flipped.points, (std::vector<QPointF> { { 100, 0 }, { 0, 50 } }));
    EXPECT_EQ(flipped.bounds, rectangle.bounds);
    EXPECT_TRUE(flipped.isFlippedHorizontally);
    EXPECT_FALSE(flipped.isFlippedVertically);
    EXPECT_EQ(flipped.rotation, 180);
    EXPECT_TRUE(undoesInOneStepTo({ rectangle }));
}

TEST_F(FlipScaleTest, FlippingBringsEveryRotationIntoOneTurnAtOnce)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The new rotation is 180 − r, brought into the range from 0 up to 360: 200 gives −20 and so
    // 340, 450 gives −270 and so 90. The very large case is a whole number of turns plus 30 and
    // must behave like 30. Values that are not finite end at 0, not at the 180 that a rotation of
    // 0 would give.
    const struct {
        double rotation;
        double expected;
    } cases[] = { { 0, 180 }, { 180, 0 }, { 30, 150 }, { 200, 340 }, { -90, 270 }, { 450, 90 },
        { 360.0 * 1099511627776 + 30, 150 }, { infinity, 0 }, { -infinity, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 } };
    // Both directions must give the same rotation; they differ in which coordinate is mirrored.
    for (const bool horizontal : { true, false }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.rotation);
            Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 10, 5 } });
            pen.rotation = c.rotation;
            placeSelected({ pen });
            if (horizontal)
                store->selectionGeometry().flipSelectedAnnotationsHorizontally();
            else
                store->selectionGeometry().flipSelectedAnnotationsVertically();
            const double rotation = stored(pen).rotation;
            EXPECT_DOUBLE_EQ(rotation, c.expected);
            EXPECT_TRUE(rotation >= 0 && rotation < 360);
        }
    }
}

TEST_F(FlipScaleTest, FlippingSwapsItemsAcrossTheSelectionAndMovesATextBoxWhole)
{
    // The selection spans 0 to 300, so x becomes 300 − x and the two rectangles change places.
    const Annotation left = makeRectangle(0, 0, 100, 20);
    const Annotation right = makeRectangle(200, 0, 100, 20);
    Annotation text = makeText(store->textMeasurer(), { 10, 20 }, "Hello", 20);
    placeSelected({ left, right, text });
    const QRectF textBox = text.bounds;
    store->selectionGeometry().flipSelectedAnnotationsHorizontally();

    EXPECT_EQ(stored(left).bounds, QRectF(200, 0, 100, 20));
    EXPECT_EQ(stored(right).bounds, QRectF(0, 0, 100, 20));
    const Annotation flippedText = stored(text);
    // A text box is moved, not mirrored point by point. If its middle lay at 40 it would go to
    // 260, a shift of 300 − 2 × 40 = 220.
    const double middle = textBox.center().x();
    EXPECT_EQ(flippedText.bounds, textBox.translated(300 - 2 * middle, 0));
    EXPECT_TRUE(flippedText.isFlippedHorizontally);
    // The anchor sits on the mirrored box, where the next re-measure keeps it.
    Annotation remeasured = flippedText;
    // False means that nothing had to be corrected. With an anchor off the mirrored box, the text
    // would jump when it is measured again.
    EXPECT_FALSE(normalizeTextAnchorPoint(remeasured));
}

// A text mirrors as in a mirror: its letters by the flag, its turn reversed; a turn of
// 180° less would draw the mirrored letters upside down.
TEST_F(FlipScaleTest, AFlippedTextReadsAsInAMirrorNotUpsideDown)
{
    for (const bool horizontal : { true, false }) {
        SCOPED_TRACE(horizontal);
        Annotation text = makeText(store->textMeasurer(), { 10, 20 }, "Hello", 20);
        placeSelected({ text });
        if (horizontal)
            store->selectionGeometry().flipSelectedAnnotationsHorizontally();
        else
            store->selectionGeometry().flipSelectedAnnotationsVertically();
        EXPECT_EQ(stored(text).rotation, 0);
        // A text selected alone is its own selection box, so it is mirrored about its own middle
        // and stays in place.
        EXPECT_EQ(stored(text).bounds, text.bounds);

        text.rotation = 30;
        // The corners depend on the rotation, so they are calculated again before the text is
        // placed.
        text.obbPoints = calculateOBBPoints(text);
        placeSelected({ text });
        if (horizontal)
            store->selectionGeometry().flipSelectedAnnotationsHorizontally();
        else
            store->selectionGeometry().flipSelectedAnnotationsVertically();
        const Annotation flipped = stored(text);
        // 30 becomes −30 and so 330, where a stroke with the same turn would get 150.
        EXPECT_DOUBLE_EQ(flipped.rotation, 330);
        // Its turned corners are those of the box before, mirrored about the box's middle.
        const QPointF middle = text.bounds.center();
        ASSERT_EQ(flipped.obbPoints.size(), 4u);
        for (const QPointF& corner : text.obbPoints) {
            const QPointF mirroredCorner = horizontal
                ? QPointF(2 * middle.x() - corner.x(), corner.y())
                : QPointF(corner.x(), 2 * middle.y() - corner.y());
            // Mirroring may change which corner comes first, so each expected corner is looked for
            // among all four. The small distance allowed covers the rounding of the stored
            // corners.
            EXPECT_TRUE(std::any_of(flipped.obbPoints.begin(), flipped.obbPoints.end(),
                [&](const QPointF& p) { return QLineF(p, mirroredCorner).length() < 0.02; }))
                << mirroredCorner.x() << "," << mirroredCorner.y();
        }
    }
}

TEST_F(FlipScaleTest, FlippingVerticallyMirrorsYAndUndoesInOneStep)
{
    // The box is 40 high, so y becomes 40 − y and the line slopes the other way, with x untouched.
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 40 } });
    placeSelected({ line });
    store->selectionGeometry().flipSelectedAnnotationsVertically();
    EXPECT_EQ(stored(line).points, (std::vector<QPointF> { { 0, 40 }, { 100, 0 } }));
    EXPECT_TRUE(stored(line).isFlippedVertically);
    EXPECT_TRUE(undoesInOneStepTo({ line }));
    // The helper above left the board undone, so this redo checks that the step can also be
    // repeated with the same result.
    store->redo();
    EXPECT_EQ(stored(line).points, (std::vector<QPointF> { { 0, 40 }, { 100, 0 } }));
}

TEST_F(FlipScaleTest, NothingSelectedFlipsScalesAndFitsNothing)
{
    const Annotation rectangle = makeRectangle(0, 0, 10, 10);
    store->setAnnotations({ rectangle });
    undoManager.removeAllActions(store.get());
    // A window is set so that the fit has a target and can be stopped by the empty selection
    // alone. The rectangle is on the board but deliberately not selected.
    useWindow(1600, 1000);
    store->selectionGeometry().flipSelectedAnnotationsHorizontally();
    store->selectionGeometry().scaleSelectedAnnotations(2);
    store->selectionGeometry().scaleSelectedAnnotationsToHeight(100);
    store->selectionGeometry().fitSelectedAnnotationsToScreen();
    endEvent();
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { rectangle });
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FlipScaleTest, ScalingCarriesStrokesCornersAndTextAlong)
{
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 100 } });
    Annotation rectangle = makeRectangle(0, 0, 100, 100);
    rectangle.cornerRadius = 10;
    rectangle.topLeftRadius = 5;
    rectangle.rotation = 30;
    Annotation text = makeText(store->textMeasurer(), { 0, 0 }, "Hi", 24);
    text.textProperties->width = 200;
    text.textProperties->lineHeight = 30;
    placeSelected({ pen, rectangle, text });
    const std::vector<Annotation> before = store->annotations();
    // Read after placing, so that the difference checked below comes from the scaling alone.
    const int textRefreshes = store->textNeedsUpdateCounter();

    store->selectionGeometry().scaleSelectedAnnotations(0.5);
    EXPECT_EQ(stored(pen).thickness, 2);
    const Annotation scaledRectangle = stored(rectangle);
    EXPECT_EQ(scaledRectangle.cornerRadius, 5);
    EXPECT_EQ(scaledRectangle.topLeftRadius, 2.5);
    // A corner radius that was never set must stay unset, not turn into a scaled zero.
    EXPECT_FALSE(scaledRectangle.topRightRadius.has_value());
    EXPECT_EQ(scaledRectangle.rotation, 30);
    const TextProperties properties = *stored(text).textProperties; // stored() gives a copy
    EXPECT_EQ(properties.fontSize, 12);
    EXPECT_EQ(properties.width, 100);
    // The line height keeps its 30 while the font goes from 24 to 12 and the width from 200 to
    // 100.
    EXPECT_EQ(properties.lineHeight, 30);
    // One call to scale raises the counter by two. This is checked before the undo, which could
    // change it as well.
    EXPECT_EQ(store->textNeedsUpdateCounter(), textRefreshes + 2);
    EXPECT_TRUE(undoesInOneStepTo(before));
}

TEST_F(FlipScaleTest, ScalingUpAndDownEndsAtNinetyNineHundredths)
{
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } });
    const Annotation other = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 100, 100 } });
    placeSelected({ pen, other });
    // 100 grows to 110, and 0.9 of that is 99, so the pair does not cancel out. Each factor
    // applies to the current size, not to the original one.
    store->selectionGeometry().scaleSelectedAnnotations(1.1);
    // Closing the event here keeps the two scalings apart, which is why two undos are needed below
    // to get the original back.
    endEvent();
    store->selectionGeometry().scaleSelectedAnnotations(0.9);
    endEvent();
    EXPECT_NEAR(stored(pen).points[1].x() - stored(pen).points[0].x(), 99, 1e-9);
    store->undo();
    store->undo();
    EXPECT_EQ(stored(pen), pen);
}

TEST_F(FlipScaleTest, FactorsThatAreNotPositiveAndFiniteAreRefused)
{
    const Annotation rectangle = makeRectangle(10, 10, 100, 50);
    placeSelected({ rectangle, makeRectangle(0, 0, 5, 5) });
    const std::vector<Annotation> before = store->annotations();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 1e6 would carry the items past the coordinate range the loader accepts.
    for (const double factor : { 0.0, -2.0, nan, infinity, -infinity, 1e6 }) {
        SCOPED_TRACE(factor);
        store->selectionGeometry().scaleSelectedAnnotations(factor);
        endEvent();
        EXPECT_EQ(store->annotations(), before);
        EXPECT_FALSE(undoManager.canUndo());
    }
}

TEST_F(FlipScaleTest, ScalingToAHeightNeedsABoxWithHeight)
{
    // 150 to 300 is a factor of 2, applied about the centre (20, 75). The width becomes 80, the
    // left edge 20 − 40 = −20 and the top 75 − 150 = −75.
    const Annotation tall = makeRectangle(0, 0, 40, 150);
    placeSelected({ tall });
    store->selectionGeometry().scaleSelectedAnnotationsToHeight(300);
    EXPECT_EQ(stored(tall).bounds, QRectF(-20, -75, 80, 300));

    // A level line has a box of height 0, so no factor can bring it to 300. It must be left as it
    // is, without a step.
    const Annotation flat = makeAnnotation(AnnotationType::line, { { 0, 5 }, { 100, 5 } });
    placeSelected({ flat });
    store->selectionGeometry().scaleSelectedAnnotationsToHeight(300);
    endEvent();
    EXPECT_EQ(stored(flat), flat);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FlipScaleTest, FittingScalesTheTighterWayAndCentresOnTheWindow)
{
    useWindow(1600, 1000);
    // The smaller of the two possible factors wins. A box of 400 × 100 would allow 4 across and 10
    // down, so 4 is used; 100 × 100 would allow 16 and 10, so 10 is used. The middle case shrinks,
    // with 0.5 both ways.
    const struct {
        QRectF box;
        double factor;
    } cases[] = { { { 100, 100, 400, 100 }, 4 }, { { -50, 20, 3200, 2000 }, 0.5 },
        { { 0, 0, 100, 100 }, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        const Annotation rectangle
            = makeRectangle(c.box.x(), c.box.y(), c.box.width(), c.box.height());
        placeSelected({ rectangle });
        store->selectionGeometry().fitSelectedAnnotationsToScreen();
        const QRectF fitted = stored(rectangle).bounds;
        EXPECT_DOUBLE_EQ(fitted.width(), c.box.width() * c.factor);
        EXPECT_DOUBLE_EQ(fitted.height(), c.box.height() * c.factor);
        // Half of 1600 × 1000, wherever the box was before.
        EXPECT_EQ(fitted.center(), QPointF(800, 500));
        EXPECT_TRUE(undoesInOneStepTo({ rectangle }));
    }
}

TEST_F(FlipScaleTest, FittingAPointOrWithoutAWindowChangesNothing)
{
    // A dot has a box of 0 × 0: no factor would fit it.
    const Annotation dot = makeAnnotation(AnnotationType::pen, { { 5, 5 } });
    // This line could be fitted if there were a window, so in the pass without one it is the
    // missing window that stops the operation, not the shape.
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 5 }, { 100, 5 } });
    for (const bool hasWindow : { true, false }) {
        SCOPED_TRACE(hasWindow);
        if (hasWindow)
            useWindow(1600, 1000);
        else
            store->setScreenCapture(nullptr, nullptr);
        placeSelected({ hasWindow ? dot : line });
        const std::vector<Annotation> before = store->annotations();
        const int textRefreshes = store->textNeedsUpdateCounter();
        store->selectionGeometry().fitSelectedAnnotationsToScreen();
        endEvent();
        EXPECT_EQ(store->annotations(), before);
        EXPECT_FALSE(undoManager.canUndo());
        // The counter goes up by one even though no item changes.
        EXPECT_EQ(store->textNeedsUpdateCounter(), textRefreshes + 1);
    }
}

TEST_F(FlipScaleTest, FittingALineLeavesItsZeroHeightUnscaled)
{
    useWindow(1600, 1000);
    // The width allows 1600 / 100 = 16 and the height of 0 sets no limit. The line ends across the
    // full window at half its height, with its thickness multiplied by 16 as well.
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 5 }, { 100, 5 } });
    placeSelected({ line });
    store->selectionGeometry().fitSelectedAnnotationsToScreen();
    const Annotation fitted = stored(line);
    EXPECT_EQ(fitted.points, (std::vector<QPointF> { { 0, 500 }, { 1600, 500 } }));
    EXPECT_EQ(fitted.thickness, line.thickness * 16);
}

TEST_F(FlipScaleTest, FittingATextLeavesItsAnchorWhereTheNextMeasureKeepsIt)
{
    useWindow(1600, 1000);
    for (const bool mirrored : { false, true }) {
        SCOPED_TRACE(mirrored);
        Annotation text = makeText(store->textMeasurer(), { 100, 100 }, "Fit me", 10);
        text.isFlippedVertically = mirrored;
        // A second point is added on purpose: after the fit the text must hold its anchor alone.
        text.points.push_back({ 1, 1 });
        placeSelected({ text });
        store->selectionGeometry().fitSelectedAnnotationsToScreen();
        Annotation fitted = stored(text);
        EXPECT_EQ(fitted.points.size(), 1u);
        EXPECT_GT(fitted.textProperties->fontSize, 10);
        // The fit must place the anchor to match the scaled box, mirrored or not, so that
        // measuring again finds nothing to correct.
        EXPECT_FALSE(normalizeTextAnchorPoint(fitted));
    }
}

} // namespace
