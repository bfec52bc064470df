/*
 * Tests how colours reach the current style, the selected items, the recent colours and the
 * board's backdrop. A change made through ItemColouring or BoardBackdrop writes to the store at
 * once; previews leave no undo step, while commits leave one that covers the style and the items
 * together. Pick mode adds a shared context kept by the store's interaction state, which is made
 * on entering and dropped by a commit. The tests call endEvent() after setup and after each
 * action, so that an undo takes back just the action under test.
 */
#include "store/ItemColouring.h"

#include "ColorTestSupport.h"
#include "store/BoardBackdrop.h"
#include "store/InteractionState.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using ColorsTest = AnnotationManagerTest;

// Opaque, with the same value in all three channels, so that a test can name a list entry by its
// number.
ColorStyle grey(int level)
{
    return ColorStyle(Color { level / 255.0, level / 255.0, level / 255.0, 1 });
}

std::vector<ColorStyle> greys(int count)
{
    std::vector<ColorStyle> styles;
    for (int i = 0; i < count; ++i)
        styles.push_back(grey(i));
    return styles;
}

TEST_F(ColorsTest, FirstStyleGoesIntoAnEmptyList)
{
    ItemColouring(*store).addToRecentColors(grey(7));
    EXPECT_EQ(store->recentColors(), std::vector<ColorStyle> { grey(7) });
}

// Styles compare with a tolerance: an opacity of 0.995 equals the stored 1, so the call counts as
// a repeat. The entry already in the list wins and is not overwritten by the nearly equal one.
TEST_F(ColorsTest, StyleEqualToTheFirstEntryLeavesTheListAsItIs)
{
    const ColorStyle first(Color { 1, 0, 0, 1 });
    store->setRecentColors({ first, grey(1) });
    ItemColouring(*store).addToRecentColors(ColorStyle(Color { 1, 0, 0, 0.995 }));
    ASSERT_EQ(store->recentColors().size(), 2u);
    EXPECT_EQ(store->recentColors()[0].solidColor().opacity, 1.0); // the stored value stays
}

TEST_F(ColorsTest, StyleEqualToALaterEntryMovesToTheFront)
{
    store->setRecentColors(greys(5));
    ItemColouring(*store).addToRecentColors(grey(3));
    // Entry 3 is taken out of its old place before it goes to the front, so the list still has
    // five entries and the others keep their order.
    const std::vector<ColorStyle> expected { grey(3), grey(0), grey(1), grey(2), grey(4) };
    EXPECT_EQ(store->recentColors(), expected);
}

TEST_F(ColorsTest, ListKeepsThirtyEntriesAndLongerListsShrinkByOnePerCall)
{
    // Each call puts the style in front and then drops at most one entry from a list above 30.
    // With a new style 30 becomes 31 and then 30, and 40 becomes 41 and then 40. Grey 5 is already
    // among the 40, so moving it adds nothing and the drop leaves 39.
    const struct {
        int before;
        ColorStyle added;
        size_t after;
    } cases[] = {
        { 30, grey(200), 30 },
        { 40, grey(200), 40 },
        { 40, grey(5), 39 },
    };
    for (const auto& c : cases) {
        store->setRecentColors(greys(c.before));
        ItemColouring(*store).addToRecentColors(c.added);
        EXPECT_EQ(store->recentColors().size(), c.after) << c.before;
        EXPECT_EQ(store->recentColors().front(), c.added);
    }
}

TEST_F(ColorsTest, RecentColoursAreNotSavedByThemselves)
{
    ItemColouring(*store).addToRecentColors(grey(9));
    EXPECT_EQ(saveRequests(), 0u);
}

using CurrentStyleTest = ColorStoreTest;

TEST_F(CurrentStyleTest, ColourKeepsTheCurrentOpacityOnBordersAndNonSnipFillsAsOneStep)
{
    store->setCurrentStyle(ColorStyle(Color { 1, 0, 0, 0.4 }));
    const Annotation rectangle = drawStyled(ColorStyle(green));
    Annotation snipItem = makeRectangle(300, 0);
    snipItem.type = AnnotationType::snip;
    snipItem.fillStyle = ColorStyle(green);
    draw(snipItem);
    store->setSelectedAnnotations({ rectangle.id, snipItem.id });
    // Ends the event of the setup, so that the undo below takes back the colouring and not the
    // drawing or the selection.
    endEvent();

    ItemColouring(*store).setCurrentColor(blue, true);
    endEvent();
    // Blue comes in opaque, but only its red, green and blue are used; the 0.4 is that of the
    // style it replaces.
    const ColorStyle blueAt04(Color { 0, 0, 1, 0.4 });
    EXPECT_EQ(store->currentStyle(), blueAt04);
    EXPECT_EQ(item(rectangle.id).borderStyle, blueAt04);
    EXPECT_EQ(item(rectangle.id).fillStyle, blueAt04);
    EXPECT_EQ(item(snipItem.id).borderStyle, blueAt04);
    // A snip takes the colour on its border only, so its fill stays green.
    EXPECT_EQ(item(snipItem.id).fillStyle, ColorStyle(green));

    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(Color { 1, 0, 0, 0.4 }));
    EXPECT_EQ(item(rectangle.id).fillStyle, ColorStyle(green));
    EXPECT_EQ(item(snipItem.id).borderStyle, snipItem.borderStyle);
    store->redo();
    EXPECT_EQ(item(rectangle.id).fillStyle, blueAt04);
}

// Colour styles compare with tolerances; an undo must give back the very numbers.
bool sameExactly(const ColorStyle& a, const ColorStyle& b)
{
    // The kinds have to match first, because each branch below reads both styles as the same kind.
    if (a.isGradient() != b.isGradient())
        return false;
    if (a.isSolid())
        return a.solidColor() == b.solidColor();
    // Gradients are compared part by part, since comparing the two styles as wholes would bring
    // the tolerance back.
    const Gradient& x = a.gradientValue();
    const Gradient& y = b.gradientValue();
    return x.colors == y.colors && x.positions == y.positions && x.startPoint == y.startPoint
        && x.endPoint == y.endPoint;
}

// The swatch's step keeps only the items' colours, so each item must still get its own border
// and fill back, to the last digit, on every undo and redo.
TEST_F(CurrentStyleTest, SwatchUndoAndRedoGiveEachItemItsOwnColoursExactly)
{
    // The digits are finer than steps of 1/255, so a step that kept rounded colours could pass the
    // tolerant comparison but not the exact one.
    Annotation solidBorder = makeRectangle(0, 0);
    solidBorder.borderStyle = ColorStyle(Color { 0.123456789, 0.2, 0.3, 0.77 });
    solidBorder.fillStyle = gradientOf(
        { red, Color { 0.5, 0.25, 0.125, 0.9 } }, { 0.2, 0.8 }, { 0.1, 0.2 }, { 0.9, 0.7 });
    Annotation snipItem = makeRectangle(300, 0);
    snipItem.type = AnnotationType::snip;
    snipItem.borderStyle = gradientOf({ green, blue, red }, { 0, 0.33, 1 });
    snipItem.fillStyle = ColorStyle(Color { 0.999, 0.001, 0.5, 0.5 });
    Annotation stroke = makeAnnotation(AnnotationType::pen, { { 0, 200 }, { 40, 230 } });
    // Channels just inside 0 and 1 and an opacity of exactly 0: none of them may be pulled to a
    // neighbouring value or be taken for a missing colour.
    stroke.borderStyle = ColorStyle(Color { 0.004, 0.996, 0.25, 0.0 });
    stroke.fillStyle = ColorStyle(Color { 0.7, 0.7, 0.7, 1 });
    // Left out of the selection on purpose; expectItems checks on each pass that its gradient has
    // not been touched.
    const Annotation unselected = drawStyled(gradientOf({ blue, green }, { 0.4, 0.6 }), 600, 0);
    const std::vector<Annotation> selected { draw(solidBorder), draw(snipItem), draw(stroke) };
    store->setSelectedAnnotations({ selected[0].id, selected[1].id, selected[2].id });
    const ColorStyle styleBefore(Color { 0.31, 0.32, 0.33, 0.6 });
    store->setCurrentStyle(styleBefore);
    endEvent();

    ItemColouring(*store).setCurrentColor(blue, true);
    endEvent();
    // Read back from the store after the first run, so that a redo is held against what the action
    // really produced.
    std::vector<Annotation> recoloured;
    for (const Annotation& a : selected)
        recoloured.push_back(item(a.id));

    const auto expectItems = [&](const std::vector<Annotation>& expected, const char* when) {
        for (const Annotation& e : expected) {
            const Annotation& now = item(e.id);
            EXPECT_EQ(now, e) << when << ": kind " << int(e.type);
            EXPECT_TRUE(sameExactly(now.borderStyle, e.borderStyle))
                << when << ": kind " << int(e.type);
            EXPECT_TRUE(sameExactly(now.fillStyle, e.fillStyle))
                << when << ": kind " << int(e.type);
        }
        EXPECT_TRUE(sameExactly(item(unselected.id).fillStyle, unselected.fillStyle)) << when;
    };
    // The second round undoes what a redo has put there, which shows whether the step still holds
    // the right colours after being used in both directions.
    for (int round = 0; round < 2; ++round) {
        store->undo();
        expectItems(selected, "undone");
        EXPECT_TRUE(sameExactly(store->currentStyle(), styleBefore));
        store->redo();
        expectItems(recoloured, "redone");
        // Blue with the 0.6 of styleBefore, whose opacity the new colour took over.
        EXPECT_TRUE(sameExactly(store->currentStyle(), ColorStyle(Color { 0, 0, 1, 0.6 })));
    }
}

TEST_F(CurrentStyleTest, OpacityOfAGradientStyleIsItsFirstStopsOrOne)
{
    // In the first row the second stop is opaque, so 0.4 can only come from the first stop. A
    // gradient without stops has no opacity to give and counts as 1.
    const struct {
        ColorStyle current;
        double expected;
    } cases[] = {
        { gradientOf({ Color { 1, 0, 0, 0.4 }, blue }, { 0.1, 0.9 }), 0.4 },
        { gradientOf({}, {}), 1.0 },
    };
    for (const auto& c : cases) {
        store->setCurrentStyle(c.current);
        ItemColouring(*store).setCurrentColor(green, true);
        EXPECT_DOUBLE_EQ(store->currentStyle().solidColor().opacity, c.expected);
    }
}

TEST_F(CurrentStyleTest, PreviewsRegisterNothingAndTheCommitUndoesToTheLastPreview)
{
    const int counterBefore = store->colorNeedsUpdateCounter();
    ItemColouring(*store).updateCurrentStyle(ColorStyle(red), true);
    ItemColouring(*store).updateCurrentStyle(ColorStyle(green), true);
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
    // Two previews raise the counter by four, so each of them counts twice.
    EXPECT_EQ(store->colorNeedsUpdateCounter(), counterBefore + 4);
    ItemColouring(*store).updateCurrentStyle(ColorStyle(blue), false);
    endEvent();
    store->undo();
    // The previews have already changed the style, so the commit remembers green, the last one,
    // and not the style from before the previews.
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
}

TEST_F(CurrentStyleTest, OpacityChangesTheStyleAndBothStylesOfEverySelectedItem)
{
    const Annotation a = drawStyled(gradientOf({ red, blue }, { 0.1, 0.9 }));
    Annotation snipItem = makeRectangle(300, 0);
    snipItem.type = AnnotationType::snip;
    draw(snipItem);
    store->setSelectedAnnotations({ a.id, snipItem.id });
    ItemColouring(*store).setOpacity(0.3);
    endEvent();
    EXPECT_DOUBLE_EQ(store->currentStyle().leadingOpacity(), 0.3);
    // The second stop is looked at because a change to the leading opacity alone would miss it.
    EXPECT_DOUBLE_EQ(item(a.id).borderStyle.gradientValue().colors[1].opacity, 0.3);
    // Unlike a colour, an opacity does reach the fill of a snip.
    EXPECT_DOUBLE_EQ(item(snipItem.id).fillStyle.leadingOpacity(), 0.3);
    store->undo();
    EXPECT_DOUBLE_EQ(item(a.id).borderStyle.gradientValue().colors[1].opacity, 1.0);
}

using GradientStyleTest = ColorStoreTest;

TEST_F(GradientStyleTest, GradientKeepsTheCurrentOpacityOnRequestAndIsOneStep)
{
    store->setCurrentStyle(ColorStyle(Color { 0, 0, 0, 0.5 }));
    const Annotation a = drawStyled(ColorStyle(green));
    store->setSelectedAnnotations({ a.id });
    endEvent();
    // Passing no positions asks for the default ones, and the final true puts the current opacity
    // of 0.5 on each of the three stops.
    ItemColouring(*store).setCurrentGradient(
        { red, green, blue }, std::nullopt, { 0.5, 0 }, { 0.5, 1 }, true);
    endEvent();
    const Gradient& current = store->currentStyle().gradientValue();
    EXPECT_EQ(current.positions, ColorStyle::defaultPositions(3));
    for (const Color& color : current.colors)
        EXPECT_DOUBLE_EQ(color.opacity, 0.5);
    EXPECT_EQ(item(a.id).fillStyle, store->currentStyle());
    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(Color { 0, 0, 0, 0.5 }));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
}

TEST_F(GradientStyleTest, PositionsOfAnotherCountThanTheColoursAreReplacedByTheDefaults)
{
    const Annotation a = drawStyled(ColorStyle(green));
    // One position cannot serve two colours, so the list is dropped as a whole and not filled up.
    // The call below has the opposite mismatch, four positions for three colours, and goes through
    // updateGradient.
    ItemColouring(*store).setCurrentGradient(
        { red, blue }, std::vector<double> { 0.3 }, {}, { 1, 1 }, false);
    EXPECT_EQ(store->currentStyle().gradientValue().positions, (std::vector<double> { 0.1, 0.9 }));
    ItemColouring(*store).updateGradient({ red, green, blue },
        std::vector<double> { 0.2, 0.4, 0.6, 0.8 }, {}, { 1, 1 }, std::vector<QUuid> { a.id });
    EXPECT_EQ(item(a.id).borderStyle.gradientValue().positions, ColorStyle::defaultPositions(3));
}

TEST_F(GradientStyleTest, UpdateGradientOnGivenItemsLeavesTheCurrentStyleAndUndoesThem)
{
    const Annotation a = drawStyled(ColorStyle(green));
    const ColorStyle before = store->currentStyle();
    ItemColouring(*store).updateGradient(
        { red, blue }, std::vector<double> { 0.8, 0.2 }, {}, { 1, 1 }, std::vector<QUuid> { a.id });
    endEvent();
    EXPECT_EQ(store->currentStyle(), before);
    // Positions of the right count are kept as given, even in falling order; they are not sorted.
    EXPECT_EQ(item(a.id).fillStyle.gradientValue().positions, (std::vector<double> { 0.8, 0.2 }));
    store->undo();
    EXPECT_EQ(item(a.id).fillStyle, ColorStyle(green));

    // Drops the steps made so far, so that canUndo() below speaks for the next two calls alone.
    undoManager.removeAllActions(store.get());
    // An empty list names no items, which differs from the missing list in the next call: that one
    // means the current style and the selection. Neither leaves a step here.
    ItemColouring(*store).updateGradient(
        { red, blue }, std::nullopt, {}, { 1, 1 }, std::vector<QUuid> {});
    ItemColouring(*store).updateGradient({ red, blue }, std::nullopt, {}, { 1, 1 }, std::nullopt);
    endEvent();
    EXPECT_TRUE(store->currentStyle().isGradient()); // the style, with nothing selected
    EXPECT_FALSE(undoManager.canUndo());
}

using PickModeTest = ColorStoreTest;

TEST_F(PickModeTest, CommittingAPickedColourCopiesItsHexTextAndLeavesPickMode)
{
    const struct {
        Color picked;
        const char* text;
    } cases[] = {
        { red, "#FF0000" }, { Color { 1, 0, 0, 0.5 }, "#FF0000" }, // the text carries no opacity
    };
    for (const auto& c : cases) {
        // Both rows expect the same text, so without this the second could pass on what the first
        // had copied.
        QGuiApplication::clipboard()->clear();
        ItemColouring(*store).toggleColorPickMode();
        ASSERT_TRUE(store->isInColorPickMode());
        ASSERT_TRUE(store->interaction().changeColorContext());
        ItemColouring(*store).setCurrentColor(c.picked, true);
        endEvent();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(store->isInColorPickMode());
        // A commit drops the context, whereas leaving pick mode by the toggle keeps it for the
        // next time.
        EXPECT_FALSE(store->interaction().changeColorContext());
        EXPECT_EQ(store->recentColors().front(), ColorStyle(c.picked));
    }
}

TEST_F(PickModeTest, EnteringWithNothingSelectedSwitchesToMoveAndTargetsTheTopmostItem)
{
    drawStyled(ColorStyle(red));
    // Drawn last and therefore on top, which makes it the item that pick mode has to choose.
    const Annotation top = drawStyled(ColorStyle(green), 300);
    store->setCurrentTool(AnnotationType::pen, false);
    ItemColouring(*store).toggleColorPickMode();
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { top.id });
    EXPECT_TRUE(store->isInColorPickMode());
    const ChangeColorContext& context = *store->interaction().changeColorContext();
    EXPECT_EQ(context.annotationIds(), std::vector<QUuid> { top.id });
    EXPECT_EQ(context.focusedStopIndex, 0);
    EXPECT_TRUE(context.updateCurrentColorWithSelections());

    // Off again with the move tool: the context stays and is reused next time.
    const std::shared_ptr<ChangeColorContext> kept = store->interaction().changeColorContext();
    ItemColouring(*store).toggleColorPickMode();
    EXPECT_FALSE(store->isInColorPickMode());
    EXPECT_EQ(store->interaction().changeColorContext(), kept);
}

TEST_F(PickModeTest, TheColourSelectorKeepsItsOwnContext)
{
    // With the selector showing, the context belongs to it, so neither entering nor leaving pick
    // mode may replace or drop it.
    palette.showsColorSelector = true;
    const auto selectorContext
        = ItemColouring(*store).createChangeColorContext(ColorStyle(red), {}, 0, true);
    EXPECT_FALSE(store->interaction().changeColorContext()); // creating does not store it
    store->interaction().startColorChange(selectorContext);
    ItemColouring(*store).toggleColorPickMode();
    EXPECT_EQ(store->interaction().changeColorContext(), selectorContext);
    ItemColouring(*store).exitColorPickMode();
    EXPECT_EQ(store->interaction().changeColorContext(), selectorContext);
}

TEST_F(PickModeTest, CommitWithoutAContextOnlyLeavesPickMode)
{
    // Sets the flag directly instead of toggling, which leaves pick mode on without the context
    // that the toggle would have made.
    store->setIsInColorPickMode(true);
    // A known text makes it visible that the commit leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ItemColouring(*store).setCurrentColor(red, false);
    EXPECT_FALSE(store->isInColorPickMode());
    EXPECT_TRUE(store->recentColors().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

using BackdropTest = ColorStoreTest;

TEST_F(BackdropTest, BoardColourTogglesSwitchAndUndo)
{
    BoardBackdrop(*store).toggleBlackboard();
    endEvent();
    // White takes the place of black directly, and the undo has to return to black and not to a
    // board without colour.
    BoardBackdrop(*store).toggleWhiteboard();
    endEvent();
    EXPECT_EQ(store->blackboardColor(), Color::white());
    store->undo();
    EXPECT_EQ(store->blackboardColor(), Color::black());
    store->redo();
    EXPECT_EQ(store->blackboardColor(), Color::white());
    BoardBackdrop(*store).toggleWhiteboard();
    endEvent();
    EXPECT_FALSE(store->blackboardColor());
    // Three toggles make three steps: back to white, then to black, then to no colour at all.
    store->undo();
    store->undo();
    store->undo();
    EXPECT_FALSE(store->blackboardColor());
    store->redo();
    EXPECT_EQ(store->blackboardColor(), Color::black());
}

TEST_F(BackdropTest, BackdropSwitchFlipsOnEveryUndoAndRedo)
{
    // Read and not assumed, so the test holds whichever way the switch starts.
    const bool initial = store->isBackgroundEnabled();
    BoardBackdrop(*store).toggleBackground();
    endEvent();
    BoardBackdrop(*store).toggleBackground();
    endEvent();
    store->undo();
    EXPECT_EQ(store->isBackgroundEnabled(), !initial);
    store->undo();
    EXPECT_EQ(store->isBackgroundEnabled(), initial);
    store->redo();
    EXPECT_EQ(store->isBackgroundEnabled(), !initial);
}

TEST_F(BackdropTest, BackdropColourPreviewsLeaveOneStepBackToTheLastPreview)
{
    for (const Color& color : { red, green, blue })
        BoardBackdrop(*store).updateBackgroundColor(ColorStyle(color), true);
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
    BoardBackdrop(*store).updateBackgroundColor(ColorStyle(Color::white()), false);
    endEvent();
    // Red, green and blue were previews without a step, so the one undo goes from white to blue
    // and not to the colour from before the previews.
    store->undo();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(blue));
    store->redo();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color::white()));
}

} // namespace
