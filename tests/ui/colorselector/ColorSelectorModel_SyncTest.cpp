/*
 * Checks which colour the selector shows after the store changes, and what it writes back when a
 * colour is picked or typed. The shown colour comes from the targets if they share one style,
 * otherwise from the current style, and it stands still during a drag. Sameness of styles is a
 * comparison with tolerances, tested first because the shared style rests on it. The later tests
 * follow picked swatches and typed hex into the items, the backdrop or the current style, and
 * through undo and redo.
 */
#include "ColorSelectorTestSupport.h"

#include "store/InteractionState.h"

namespace {

TEST(ColorStyleSamenessTest, SolidsByHexAndOpacityGradientsByEndPoints)
{
    const Color red { 1, 0, 0, 1 };
    const Color blue { 0, 0, 1, 1 };
    const ColorStyle gradient = ColorStyle::gradient({ red, blue }, { 0, 1 }, { 0, 0 }, { 1, 1 });
    struct Case {
        const char* name;
        ColorStyle other;
        bool same;
    };
    // The tolerance for end points lies between 0.0005 and 0.002. Stop positions count as well,
    // since 0.9 in place of 1 is enough to differ.
    const Case cases[] = {
        { "end point 0.0005 apart",
            ColorStyle::gradient({ red, blue }, { 0, 1 }, { 0, 0 }, { 1.0005, 1 }), true },
        { "end point 0.002 apart",
            ColorStyle::gradient({ red, blue }, { 0, 1 }, { 0, 0 }, { 1.002, 1 }), false },
        { "another position", ColorStyle::gradient({ red, blue }, { 0, 0.9 }, { 0, 0 }, { 1, 1 }),
            false },
        { "a solid", ColorStyle(red), false },
    };
    for (const Case& row : cases)
        EXPECT_EQ(isSameColorStyle(gradient, row.other), row.same) << row.name;
    // Both sides have the hex FF0000, so opacity decides: 0.005 apart is the same, 0.02 apart is
    // not.
    EXPECT_TRUE(isSameColorStyle(ColorStyle(red), ColorStyle(Color { 1, 0, 0, 0.995 })));
    EXPECT_FALSE(isSameColorStyle(ColorStyle(red), ColorStyle(Color { 1, 0, 0, 0.98 })));
}

TEST_F(ColorSelectorTest, TargetsSharingOneStyleShowItOtherwiseTheCurrentStyle)
{
    store->setCurrentStyle(ColorStyle(blue));
    // At 0.995 the first item still counts as the same style as the two opaque ones, so their red
    // is shown. At 0.98 the three disagree and the blue current style is shown instead.
    for (const double opacity : { 0.995, 0.98 }) {
        std::vector<QUuid> ids;
        // Each pass places three more items, but the colour change lists just the ids of its own
        // pass.
        for (const double alpha : { opacity, 1.0, 1.0 })
            ids.push_back(place(ColorStyle(Color { 1, 0, 0, alpha }), double(ids.size()) * 300).id);
        openContext(ColorStyle(red), ids);
        // Green is neither of the expected answers, so a synchronisation that did nothing would
        // fail in both passes.
        makeModel().updatePickerValuesFromColor(green);
        model->syncLocalStateFromAnnotationManager();
        EXPECT_EQ(model->hexText(), opacity == 0.995 ? "FF0000" : "0000FF") << opacity;
    }
}

TEST_F(ColorSelectorTest, NothingIsSynchronisedDuringADrag)
{
    openContext(ColorStyle(red), std::nullopt)->markUserInteraction();
    ColorSelectorModel& selector = showModel();
    selector.dragSquare({ 100, 100 });
    const QString dragged = selector.hexText();
    // The store does change here, but taking the change up would pull the marker away from under
    // the pointer.
    store->setCurrentStyle(ColorStyle(green));
    EXPECT_EQ(selector.hexText(), dragged);
    selector.endSquareDrag();
    // The same call that was ignored during the drag is followed once the drag has ended.
    store->setCurrentStyle(ColorStyle(green));
    EXPECT_EQ(selector.hexText(), "00FF00");
}

TEST_F(ColorSelectorTest, AReplacedColourChangeSynchronisesAtTheNextSignalWhenUnequal)
{
    const Annotation item = place(ColorStyle(red));
    openContext(ColorStyle(red), std::vector<QUuid> { item.id });
    ColorSelectorModel& selector = makeModel();
    // Shown locally only: the first preview of a colour change is skipped.
    selector.handleStyleSync(ColorStyle(blue), QStringLiteral("test"));
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(red));
    // A new object with the same style, targets and focused stop as the one it replaces. The
    // signal after it must leave the local blue in place, although the item is red.
    auto equal = std::make_shared<ChangeColorContext>(*store, registry.get(), ColorStyle(red),
        std::vector<QUuid> { item.id }, std::nullopt, false, 0, false);
    equal->markUserInteraction();
    store->interaction().startColorChange(equal);
    // Raising the counter sends the signal at which the model looks at the replaced colour change.
    store->setColorNeedsUpdateCounter(store->colorNeedsUpdateCounter() + 1);
    EXPECT_EQ(selector.hexText(), "0000FF");

    // Built from the same values except the focused stop, 1 instead of 0. That is enough to count
    // as unequal, so the selector drops its blue and shows the item's red.
    auto unequal = std::make_shared<ChangeColorContext>(*store, registry.get(), ColorStyle(red),
        std::vector<QUuid> { item.id }, std::nullopt, false, 1, false);
    store->interaction().startColorChange(unequal);
    store->setColorNeedsUpdateCounter(store->colorNeedsUpdateCounter() + 1);
    EXPECT_EQ(selector.hexText(), "FF0000");
}

TEST_F(ColorSelectorTest, APickedGradientOnASolidSwitchesToGradientModeOnStopZero)
{
    const Annotation item = place(ColorStyle(red));
    // The focused stop 3 lies beyond the two stops of the picked gradient. The pick must reset it
    // to 0, or it would point past the end.
    openContext(ColorStyle(red), std::vector<QUuid> { item.id }, 3);
    ColorSelectorModel& selector = showModel();
    const ColorStyle picked = gradientOf({ green, blue }, { 0.2, 0.8 });
    selector.applyAndFinalizeAnnotationColorStyle(picked);
    EXPECT_TRUE(selector.isGradientMode());
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 0);
    // The original style is replaced too, so the colour change now starts from the picked
    // gradient.
    EXPECT_EQ(store->interaction().changeColorContext()->originalStyle(), picked);
    EXPECT_EQ(store->annotations().front().borderStyle, picked);
    EXPECT_EQ(selector.hexText(), "00FF00");
}

TEST_F(ColorSelectorTest, APickedSwatchForTheBackdropIsOneUndoStep)
{
    store->setBackgroundColor(ColorStyle(Color::white()));
    openContext(ColorStyle(Color::white()), std::nullopt, 0, false, true);
    ColorSelectorModel& selector = showModel();
    // The backdrop takes solids, so a gradient picked for it is reduced to the colour of its first
    // stop, green.
    selector.applyAndFinalizeAnnotationColorStyle(gradientOf({ green, blue }, { 0, 1 }));
    endEvent();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(green));
    EXPECT_FALSE(selector.isGradientMode());
    EXPECT_EQ(selector.hexText(), "00FF00");
    store->undo();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color::white()));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ColorSelectorTest, APickedSwatchWithoutTargetsSetsTheCurrentStyleOnce)
{
    openContext(ColorStyle(red), std::nullopt);
    ColorSelectorModel& selector = showModel();
    // Counting starts after the page was shown, so signals sent by the appear step are left out.
    const SignalCount currentStyleChanges(*store, &BoardChanges::currentStyleChanged);
    selector.applyAndFinalizeAnnotationColorStyle(ColorStyle(blue));
    EXPECT_EQ(currentStyleChanges(), 1);
    EXPECT_EQ(store->currentStyle(), ColorStyle(blue));
    ASSERT_FALSE(store->recentColors().empty());
    EXPECT_EQ(store->recentColors().front(), ColorStyle(blue));

    // Without an open colour change a pick has no effect, and the current style stays blue.
    store->interaction().dropColorChange();
    selector.applyAndFinalizeAnnotationColorStyle(ColorStyle(green)); // nothing to commit to
    EXPECT_EQ(store->currentStyle(), ColorStyle(blue));
}

} // namespace

// Showing a colour that an undo restored must not count as an edit. Were the red previewed on the
// item as a new change, it would record a step of its own and the redo would be lost.
TEST_F(ColorSelectorTest, AColourAnUndoPutsBackIsShownNotPreviewedSoTheRedoKeepsItsStep)
{
    // Built by hand because place gives border and fill the same style. Here the fill is clear,
    // which lets the test see that the undo leaves it alone.
    Annotation item = makeRectangle(0, 0, 200, 100);
    item.borderStyle = ColorStyle(red);
    item.fillStyle = ColorStyle(Color::clear());
    store->appendAnnotation(item);
    openContext(ColorStyle(red), std::vector<QUuid> { item.id });
    ColorSelectorModel& selector = showModel();
    selector.setFocused(ColorSelectorModel::TextField::hex, true);
    selector.editText(ColorSelectorModel::TextField::hex, QStringLiteral("00FF00"));
    endEvent();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(green));

    store->undo();
    endEvent();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(red));
    EXPECT_EQ(store->annotations().front().fillStyle, ColorStyle(Color::clear()));
    EXPECT_EQ(selector.hexText(), "FF0000");
    ASSERT_TRUE(undoManager.canRedo());

    store->redo();
    endEvent();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(green));
    EXPECT_EQ(selector.hexText(), "00FF00");
    // The same colour typed again after an undo is a new edit, shown on the item.
    store->undo();
    endEvent();
    // The text equals what was typed before the undo, so a model that skipped repeated text would
    // leave the item red.
    selector.editText(ColorSelectorModel::TextField::hex, QStringLiteral("00FF00"));
    endEvent();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(green));
}
