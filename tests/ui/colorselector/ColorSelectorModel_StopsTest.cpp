/*
 * Plays presses, moves and releases on the gradient bar straight into the model, with no widget,
 * and reads the outcome from the store, the focused stop and the undo manager. Positions are
 * fractions of the bar, so an offset in points is divided by the usable width. A gesture runs
 * through gradientBarChanged to gradientBarEnded, and endEvent is called before undo steps are
 * counted. Depending on the targets of the colour change, a drag is recorded as one step at its
 * end or step by step.
 */
#include "ColorSelectorTestSupport.h"

#include "store/InteractionState.h"

namespace {

// The gradient bar of the page: 280 pt wide, 264 between its insets.
constexpr double usable = 264;

class GradientBarTest : public ColorSelectorTest {
protected:
    const ColorStyle threeStops = gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 });

    // One selected item with the gradient, its colour change focused on stop 0, and the page.
    Annotation editItemGradient()
    {
        // place records no undo step, so canUndo in the tests tells of the gesture alone.
        const Annotation item = place(threeStops);
        store->setSelectedAnnotations({ item.id });
        openContext(threeStops, std::vector<QUuid> { item.id });
        showModel();
        return item;
    }

    // Called anew in each expectation, so it reads the item as it stands after the latest step.
    // The item must hold a gradient.
    const Gradient& gradientOfItem(std::size_t index = 0) const
    {
        return store->annotations()[index].borderStyle.gradientValue();
    }
};

TEST_F(GradientBarTest, PressAndReleaseOnAStopOnlyFocusesIt)
{
    editItemGradient();
    // The press lands 5 pt right of stop 1 and the release 5.5 pt, both within the 12 pt reach of
    // the stop. The half point between them must not move it.
    model->gradientBarChanged(0.5 + 5 / usable, usable);
    EXPECT_TRUE(model->isDraggingStop());
    model->gradientBarEnded(0.5 + 5.5 / usable, usable);
    endEvent();
    EXPECT_FALSE(model->isDraggingStop());
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_EQ(store->annotations().front().borderStyle, threeStops);
    EXPECT_EQ(model->hexText(), "00FF00");
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(GradientBarTest, APressNearTwoStopsTakesTheFirstStored)
{
    // The stops lie 0.02 * 264 = 5.28 pt apart, so their reaches overlap.
    const ColorStyle close = gradientOf({ red, green }, { 0.5, 0.52 });
    openContext(close, std::nullopt);
    makeModel();
    // 0.53 is 7.92 pt from stop 0 and 2.64 pt from stop 1. The answer is still 0: the order of
    // storage decides, not the distance.
    EXPECT_EQ(model->findColorStopAt(0.53, usable), 0);
    EXPECT_EQ(model->findColorStopAt(0.52 + 13 / usable, usable), std::nullopt);
}

TEST_F(GradientBarTest, AReleaseOnAnEmptyPartAddsAFocusedStop)
{
    editItemGradient();
    // A release with no press before it counts as a click. 0.3 is 0.2 * 264 = 52.8 pt from both
    // neighbours, far outside their reach.
    model->gradientBarEnded(0.3, usable);
    EXPECT_EQ(gradientOfItem().positions, (std::vector<double> { 0.1, 0.3, 0.5, 0.9 }));
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_EQ(model->gradientColors().size(), 4u);
    model->gradientBarEnded(0.5 + 10 / usable, usable); // within 12 pt of a stop: nothing
    EXPECT_EQ(gradientOfItem().positions.size(), 4u);
}

TEST_F(GradientBarTest, AStopDraggedPastItsNeighbourIsSortedAsOneUndoStep)
{
    editItemGradient();
    model->gradientBarChanged(0.1, usable);
    model->gradientBarChanged(0.4, usable);
    model->gradientBarChanged(0.7, usable);
    // The stops stay in stored order while the drag lasts, so index 0 keeps meaning the dragged
    // stop. Sorting in mid-drag would hand the next move to another stop.
    EXPECT_EQ(gradientOfItem().positions, (std::vector<double> { 0.7, 0.5, 0.9 }));
    EXPECT_FALSE(undoManager.canUndo()); // live moves record nothing
    model->gradientBarEnded(0.7, usable);
    endEvent();
    EXPECT_EQ(gradientOfItem().positions, (std::vector<double> { 0.5, 0.7, 0.9 }));
    // Colours are sorted along with their positions, and the focus follows the red stop from index
    // 0 to 1.
    EXPECT_EQ(gradientOfItem().colors, (std::vector<Color> { green, red, blue }));
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_EQ(model->hexText(), "FF0000");
    store->undo();
    EXPECT_EQ(store->annotations().front().borderStyle, threeStops);
    EXPECT_FALSE(undoManager.canUndo());
}

// With two targets the edit is recorded as it goes: the move to 0.7 is one undo step and the
// sorting at the release another. The first undo therefore brings back the unsorted stops, the
// second the positions before the drag.
TEST_F(GradientBarTest, TheGeneralPathWritesEachMoveThenTheSortedStops)
{
    const Annotation first = place(threeStops);
    place(threeStops, 300);
    store->setSelectedAnnotations({ first.id, store->annotations().back().id });
    openContext(threeStops, std::vector<QUuid> { first.id, store->annotations().back().id });
    showModel();
    model->gradientBarChanged(0.1, usable);
    endEvent();
    model->gradientBarChanged(0.7, usable);
    endEvent();
    model->gradientBarEnded(0.7, usable);
    endEvent();
    EXPECT_EQ(gradientOfItem(1).positions, (std::vector<double> { 0.5, 0.7, 0.9 }));
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_EQ(model->gradientPositions(), (std::vector<double> { 0.5, 0.7, 0.9 }));
    store->undo();
    EXPECT_EQ(gradientOfItem(1).positions, (std::vector<double> { 0.7, 0.5, 0.9 }));
    store->undo();
    EXPECT_EQ(gradientOfItem(0).positions, (std::vector<double> { 0.1, 0.5, 0.9 }));
}

TEST_F(GradientBarTest, AnItemGradientShorterThanTheSelectorsIsNeverWrittenPastItsEnd)
{
    const ColorStyle twoStops = gradientOf({ red, green }, { 0.1, 0.9 });
    const Annotation item = place(twoStops);
    // The focus is on stop 2, which the selector's three-stop gradient has and the two-stop item
    // lacks. The item must stay as it was, while the current style takes the new position.
    openContext(threeStops, std::vector<QUuid> { item.id }, 2);
    makeModel();
    model->updateStopPositionInGradient(0.4);
    EXPECT_EQ(store->annotations().front().borderStyle, twoStops);
    ASSERT_TRUE(store->currentStyle().isGradient());
    EXPECT_EQ(store->currentStyle().gradientValue().positions[2], 0.4);
}

TEST_F(GradientBarTest, ConversionsRunByIdAndResynchroniseOneTurnLater)
{
    const Annotation item = place(ColorStyle(red));
    store->setSelectedAnnotations({ item.id });
    openContext(ColorStyle(red), std::vector<QUuid> { item.id });
    showModel();
    model->convertSolidColorToGradient(0);
    EXPECT_TRUE(store->annotations().front().borderStyle.isGradient());
    // The store is converted at once, but the model's mode is read after its deferred step has
    // run.
    runDueSteps();
    EXPECT_TRUE(model->isGradientMode());
    model->convertToSolid();
    runDueSteps();
    EXPECT_FALSE(model->isGradientMode());

    // The last argument makes this a colour change of the backdrop, for which the conversion must
    // leave the current style solid.
    openContext(ColorStyle(red), std::nullopt, 0, false, true);
    makeModel().convertSolidColorToGradient(0);
    EXPECT_TRUE(store->currentStyle().isSolid());
}

} // namespace
