/*
 * Checks how gradient stops are added, removed and opened by a click on the gradient's line. Most
 * tests draw an item, start a colour change over its id with editItems(), call GradientStopEditing
 * on the store and read the result from the stored item and the held change. That change names the
 * items to edit and receives the new focused stop, so it has to be started before a stop is added
 * or removed. Where a test undoes an edit, it calls endEvent() first.
 */
#include "store/GradientStopEditing.h"

#include "ColorTestSupport.h"
#include "store/InteractionState.h"

namespace {

class GradientStopsTest : public ColorStoreTest {
protected:
    // A colour change over the items, as the colour selector holds one.
    void editItems(std::vector<QUuid> ids, bool updateCurrentColorWithSelections = false)
    {
        // The context takes the ids as they are, without a check that such items exist, which lets
        // tests pass an unknown id or none. It also gets the raw registry pointer, so it must not
        // outlive the fixture's registry.
        store->interaction().startColorChange(
            std::make_shared<ChangeColorContext>(*store, registry.get(), store->currentStyle(),
                std::move(ids), std::nullopt, false, 0, updateCurrentColorWithSelections));
    }
};

TEST_F(GradientStopsTest, AddedStopTakesTheGradientsColourThereAndTheFocus)
{
    const Annotation a = drawStyled(gradientOf({ red, blue }, { 0.1, 0.9 }));
    editItems({ a.id });
    const struct {
        double position;
        double stored;
        int index;
    } cases[] = {
        { 0.5, 0.5, 1 },
        { 0.9, 0.9, 3 }, // after the stop already at 0.9
        { -0.3, 0, 0 },
        { 1.7, 1, 5 },
    };
    // The cases build on each other in one gradient: 0.1, 0.9 becomes 0.1, 0.5, 0.9, then gains a
    // second 0.9 at index 3, then 0 at the front and 1 at the back. Reordering them would change
    // the expected indices.
    for (const auto& c : cases) {
        GradientStopEditing(*store).addColorStopToGradient(c.position);
        const Gradient& g = item(a.id).borderStyle.gradientValue();
        EXPECT_DOUBLE_EQ(g.positions[size_t(c.index)], c.stored);
        EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, c.index);
    }
    // After the four insertions the stop at 0.5 has moved to index 2. It lies halfway between red
    // at 0.1 and blue at 0.9, hence the even mix. Stops added outside that span take the colour of
    // the nearest end.
    const Gradient& g = item(a.id).fillStyle.gradientValue();
    EXPECT_EQ(g.colors[2], (Color { 0.5, 0, 0.5, 1 }));
    EXPECT_EQ(g.colors.front(), red);
    EXPECT_EQ(g.colors.back(), blue);
}

TEST_F(GradientStopsTest, AStoredGradientWithPositionsOfAnotherCountGetsTheDefaults)
{
    // Such a gradient can only come from outside; the stop operations must not read past it.
    const Annotation a = drawStyled(gradientOf({ red, green, blue }, { 0.5 }));
    // Three colours with one position are first given 0.1, 0.5 and 0.9. The stop at 0.3 then lands
    // at index 1 and makes four positions.
    editItems({ a.id });
    GradientStopEditing(*store).addColorStopToGradient(0.3);
    EXPECT_EQ(item(a.id).borderStyle.gradientValue().positions.size(), 4u);
    EXPECT_NEAR(item(a.id).borderStyle.gradientValue().positions[1], 0.3, 1e-12);

    const Annotation b = drawStyled(gradientOf({ red, green, blue }, { 0.2, 0.4, 0.6, 0.8 }));
    // Here there are more positions than colours. The stored four are replaced by the same
    // defaults before the removal, so dropping index 2 leaves 0.1 and 0.5, not values from the old
    // list.
    editItems({ b.id });
    GradientStopEditing(*store).removeColorStopFromGradient(2);
    EXPECT_EQ(item(b.id).borderStyle.gradientValue().positions, (std::vector<double> { 0.1, 0.5 }));
}

// One stop cannot remain as a gradient, so border and fill both turn solid, the colour heads the
// recent colours, and the context's positions are cleared with the focus back at 0. Undo has to
// bring back the gradient with its positions.
TEST_F(GradientStopsTest, RemovingOneOfTwoStopsLeavesTheOtherStopsSolidColour)
{
    const struct {
        int removed;
        Color remaining;
    } cases[] = { { 0, blue }, { 1, red } };
    for (const auto& c : cases) {
        const Annotation a = drawStyled(gradientOf({ red, blue }, { 0.1, 0.9 }));
        editItems({ a.id });
        GradientStopEditing(*store).removeColorStopFromGradient(c.removed);
        endEvent();
        EXPECT_EQ(item(a.id).borderStyle, ColorStyle(c.remaining));
        EXPECT_EQ(item(a.id).fillStyle, ColorStyle(c.remaining));
        EXPECT_EQ(store->recentColors().front(), ColorStyle(c.remaining));
        EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 0);
        EXPECT_FALSE(store->interaction().changeColorContext()->gradientPositions);
        store->undo();
        EXPECT_EQ(item(a.id).borderStyle, gradientOf({ red, blue }, { 0.1, 0.9 }));
    }
}

// With no other stop to fall back on, the removed stop's own colour is kept, so the item never
// ends up with an empty gradient.
TEST_F(GradientStopsTest, OneStopGradientBecomesItsOwnColour)
{
    const Annotation a = drawStyled(gradientOf({ green }, { 0.1 }));
    editItems({ a.id });
    GradientStopEditing(*store).removeColorStopFromGradient(0);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
}

// The focus stays at the removed index unless that is now past the end: removing 2 of 0 to 2
// leaves indices 0 and 1, so it drops to 1. The context's positions have to match the stored ones
// after each removal.
TEST_F(GradientStopsTest, RemovingFromThreeStopsFocusesTheStopInItsPlace)
{
    const struct {
        int removed;
        std::vector<Color> colors;
        int focus;
    } cases[] = {
        { 2, { red, green }, 1 },
        { 0, { green, blue }, 0 },
        { 1, { red, blue }, 1 },
    };
    for (const auto& c : cases) {
        const Annotation a = drawStyled(gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 }));
        editItems({ a.id });
        GradientStopEditing(*store).removeColorStopFromGradient(c.removed);
        EXPECT_EQ(item(a.id).borderStyle.gradientValue().colors, c.colors);
        EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, c.focus);
        EXPECT_EQ(store->interaction().changeColorContext()->gradientPositions,
            item(a.id).borderStyle.gradientValue().positions);
    }
}

TEST_F(GradientStopsTest, BadIndicesAndSolidStylesChangeNothing)
{
    const Annotation a = drawStyled(gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 }));
    editItems({ a.id });
    // Kept to show that a rejected index leaves the same context in place.
    const auto context = store->interaction().changeColorContext();
    StoreLog log;
    // Valid indices are 0 to 2, so these are the nearest values outside on either side.
    for (const int index : { -1, 3 })
        GradientStopEditing(*store).removeColorStopFromGradient(index);
    EXPECT_TRUE(log.contains(QStringLiteral("removeColorStopFromGradient: Invalid stop index -1")));
    EXPECT_EQ(store->interaction().changeColorContext(), context);
    EXPECT_EQ(item(a.id).borderStyle.gradientValue().colors.size(), 3u);

    // An empty id list does not lead to the gradient item on the board. If it did, the style would
    // be a gradient and neither early return would be logged.
    editItems({});
    GradientStopEditing(*store).removeColorStopFromGradient(0);
    GradientStopEditing(*store).addColorStopToGradient(0.5);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "removeColorStopFromGradient: Early return - styleToUpdate is not a gradient")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("addColorStopToGradient: Early return - styleToUpdate is not a gradient")));
}

TEST_F(GradientStopsTest, ItemsThatAreGoneFallBackToTheFirstItemOrTheCurrentStyle)
{
    // An empty board: the current style is edited.
    store->setCurrentStyle(gradientOf({ red, blue }, { 0.1, 0.9 }));
    editItems({ QUuid::createUuid() });
    GradientStopEditing(*store).addColorStopToGradient(0.5);
    EXPECT_EQ(store->currentStyle().gradientValue().colors.size(), 3u);

    // A board with items: the first item's border is the one edited, into the current style.
    drawStyled(gradientOf({ green, blue }, { 0.1, 0.9 }));
    editItems({ QUuid::createUuid() });
    // Removing index 0 from green and blue leaves solid blue. Had the current style been edited
    // instead, its three stops would have left a gradient of two.
    GradientStopEditing(*store).removeColorStopFromGradient(0);
    EXPECT_EQ(store->currentStyle(), ColorStyle(blue));
}

TEST_F(GradientStopsTest, AContextOverTwoItemsGivesBothTheFirstItemsGradientAsOneStep)
{
    const Annotation a = drawStyled(gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 }));
    const Annotation b = drawStyled(gradientOf({ blue, red }, { 0.2, 0.8 }), 300);
    editItems({ a.id, b.id });
    // The first id decides the source: its red and blue at 0.1 and 0.9 replace the second item's
    // own colours and positions, on border and fill alike. A single undo() then has to restore
    // both items.
    GradientStopEditing(*store).removeColorStopFromGradient(1);
    endEvent();
    EXPECT_EQ(item(b.id).fillStyle, gradientOf({ red, blue }, { 0.1, 0.9 }));
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle.gradientValue().colors.size(), 3u);
    EXPECT_EQ(item(b.id).borderStyle, gradientOf({ blue, red }, { 0.2, 0.8 }));
}

TEST_F(GradientStopsTest, LineClickOpensTheFirstStopWithinAHundredthAndLeavesPickMode)
{
    const Annotation a = drawStyled(gradientOf({ red, blue }, { 0.1, 0.9 }));
    // The handler is given the item's id, so no editItems() call comes first. No stop lies within
    // 0.01 of 0.505, so this click adds one there, at index 1. The later click at 0.5 is only
    // 0.005 away from it.
    GradientStopEditing(*store).handleGradientLineClick(a.id, 0.505);
    store->setIsInColorPickMode(true);
    StoreLog log;
    // A click at 0.5 on the gradient with a stop at 0.5 opens the older stop (within 0.01).
    GradientStopEditing(*store).handleGradientLineClick(a.id, 0.5);
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_FALSE(store->isInColorPickMode());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { a.id });
}

} // namespace
