/*
 * Tests the commands that colour items and the current style: fixed swatches and gradients,
 * updates for given items as a preview or a commit, and the toggle of the colour selector.
 * Swatches and gradients read the opacity from the current style, write the new colour to it and
 * to the selected items, and put it at the front of the recent colours. The toggle starts a colour
 * edit in the store's interaction state, which outlives the selector page. Tests run plain
 * commands through the runner, but call the update methods directly because these take arguments.
 */
#include "commands/Commands_Color.h"

#include "commands/CommandRunner.h"
#include "models/StandardColors.h"
#include "store/ColorTestSupport.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"

namespace {

class ColorCommandsTest : public ColorStoreTest {
protected:
    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    ChangeColorCommand blueSwatch { QStringLiteral("change_color_blue"),
        QStringLiteral("Change Color to Blue"), StandardColors::blue, *store };
    // Takes two colours and the start and end points but no stop positions; those are set by the
    // command.
    ChangeColorToGradientCommand darkGradient { QStringLiteral("change_color_gradient_dark"),
        QStringLiteral("Change Color to Gradient (dark colors)"),
        { StandardColors::blue, StandardColors::purple }, { 0.5, 0 }, { 0.5, 1 }, *store };

    UpdateColorCommand& update()
    {
        // Casting to a reference throws if the registry holds another type under this id, so a
        // test stops there instead of calling into the wrong command.
        return dynamic_cast<UpdateColorCommand&>(
            *registry->getCommand(QStringLiteral("update_color")));
    }
};

ColorStyle at(const Color& color, double opacity)
{
    return ColorStyle(Color { color.red, color.green, color.blue, opacity });
}

TEST_F(ColorCommandsTest, SwatchKeepsTheCurrentOpacityAndIsOneStep)
{
    store->setCurrentStyle(at(red, 0.4));
    const Annotation a = drawStyled(ColorStyle(green));
    store->setSelectedAnnotations({ a.id });
    run(blueSwatch);
    // The description puts a fixed phrase before the command's title, hence the repeated words.
    EXPECT_EQ(blueSwatch.description(), QStringLiteral("Change color to Change Color to Blue"));
    EXPECT_EQ(store->currentStyle(), at(StandardColors::blue, 0.4));
    // The item too takes the opacity of the current style, 0.4, and not the one it had.
    EXPECT_EQ(item(a.id).fillStyle, at(StandardColors::blue, 0.4));
    EXPECT_EQ(store->recentColors().front(), at(StandardColors::blue, 0.4));
    // Item and current style come back together, as both belong to one step.
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
    EXPECT_EQ(store->currentStyle(), at(red, 0.4));
}

TEST_F(ColorCommandsTest, SwatchTakesTheFirstStopsOpacityOfAGradient)
{
    const struct {
        ColorStyle current;
        double opacity;
    } cases[] = {
        { gradientOf({ Color { 1, 0, 0, 0.5 }, blue }, { 0.1, 0.9 }), 0.5 },
        { gradientOf({}, {}), 1.0 },
    };
    for (const auto& c : cases) {
        store->setCurrentStyle(c.current);
        run(blueSwatch);
        EXPECT_DOUBLE_EQ(store->currentStyle().solidColor().opacity, c.opacity);
    }
}

TEST_F(ColorCommandsTest, DarkGradientWithNothingSelectedChangesOnlyTheStyle)
{
    store->setCurrentStyle(at(red, 0.7));
    // Drawn but not selected, so the gradient must pass it by.
    const Annotation a = drawStyled(ColorStyle(green));
    run(darkGradient);
    const Gradient& g = store->currentStyle().gradientValue();
    // The stops sit at 0.1 and 0.9, though the command was given no positions. Both take over the
    // opacity of 0.7 from the current style.
    EXPECT_EQ(g.positions, (std::vector<double> { 0.1, 0.9 }));
    EXPECT_EQ(g.startPoint, (UnitPoint { 0.5, 0 }));
    EXPECT_EQ(g.endPoint, (UnitPoint { 0.5, 1 }));
    EXPECT_EQ(g.colors[0], (Color { 0, 122 / 255.0, 1, 0.7 }));
    EXPECT_DOUBLE_EQ(g.colors[1].opacity, 0.7);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
    EXPECT_EQ(store->recentColors().front(), store->currentStyle());
}

TEST_F(ColorCommandsTest, UpdateColorPreviewChangesItemsButNeitherRecentsNorUndo)
{
    const Annotation a = drawStyled(ColorStyle(green));
    const int counter = store->colorNeedsUpdateCounter();
    // Steps left from drawing the item would make canUndo() true, so they are cleared before the
    // preview.
    undoManager.removeAllActions(store.get());
    update().executeUpdateSpecificAnnotationsColor({ a.id }, red, 0.5, true, true);
    endEvent();
    EXPECT_EQ(item(a.id).fillStyle, at(red, 0.5));
    EXPECT_EQ(store->currentStyle(), at(red, 0.5));
    // The counter has to grow for a preview as well, even though recent colours and undo are left
    // alone.
    EXPECT_GT(store->colorNeedsUpdateCounter(), counter);
    EXPECT_TRUE(store->recentColors().empty());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ColorCommandsTest, UpdateColorCommitOfGoneItemsLeadsTheRecentsWithoutAStep)
{
    undoManager.removeAllActions(store.get());
    // The id belongs to no item, so there is nothing to undo, yet the committed colour still goes
    // to the front of the recent colours.
    update().executeUpdateSpecificAnnotationsColor({ QUuid::createUuid() }, red, 1, false, false);
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(store->recentColors().front(), ColorStyle(red));
}

TEST_F(ColorCommandsTest, UpdateColorUndoRestoresTheStyleOfTheCallAndRedoRunsAgain)
{
    const Annotation bottom = drawStyled(ColorStyle(green));
    const Annotation top = drawStyled(ColorStyle(blue), 300);
    store->setCurrentStyle(ColorStyle(green));
    update().executeUpdateSpecificAnnotationsColor({ top.id, bottom.id }, red, 1, false, false);
    endEvent();
    store->setCurrentStyle(ColorStyle(blue)); // changed in between, without a step
    store->undo();
    // Green was the current style when the update was called. The blue set afterwards without a
    // step is not what undo restores.
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
    EXPECT_EQ(item(top.id).borderStyle, ColorStyle(blue));
    EXPECT_EQ(item(bottom.id).fillStyle, ColorStyle(green));
    store->redo();
    EXPECT_EQ(item(top.id).fillStyle, ColorStyle(red));
    EXPECT_EQ(item(bottom.id).borderStyle, ColorStyle(red));
}

TEST_F(ColorCommandsTest, UpdateGradientKeepsStopsAsPassed)
{
    const Annotation a = drawStyled(ColorStyle(green));
    // The positions run backwards, 0.8 before 0.2, and must arrive at the item neither sorted nor
    // replaced by other values.
    update().executeUpdateSpecificAnnotationsGradient(
        { red, blue }, { 0.8, 0.2 }, { 0, 0 }, { 1, 1 }, { a.id }, false);
    endEvent();
    EXPECT_EQ(item(a.id).borderStyle.gradientValue().positions, (std::vector<double> { 0.8, 0.2 }));
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
}

// Records the page toggles.
class RecordingPages final : public CommandPalettePages {
public:
    CommandPaletteContent content() const override { return shown; }
    void show(CommandPaletteContent page) override
    {
        shown = page;
        calls.push_back(QStringLiteral("show"));
    }
    void hide() override
    {
        shown = CommandPaletteContent::hidden;
        calls.push_back(QStringLiteral("hide"));
    }
    // Open to the tests, which set a page here directly as a starting point without adding an
    // entry to the calls.
    CommandPaletteContent shown = CommandPaletteContent::hidden;
    QStringList calls;
};

class ColorSelectorCommandTest : public ColorCommandsTest {
protected:
    void toggle()
    {
        CommandRunner(store.get()).run(selector);
        endEvent();
    }
    RecordingPages pages;
    // The selector works on this very pages object, so a page set by a test is what the next
    // toggle finds.
    ToggleColorSelectorCommand selector { *store, registry.get(), &pages };
};

TEST_F(ColorSelectorCommandTest, NothingSelectedEditsTheCurrentStyleFollowingTheSelection)
{
    store->setCurrentStyle(ColorStyle(green));
    toggle();
    const ChangeColorContext& context = *store->interaction().changeColorContext();
    EXPECT_EQ(context.originalStyle(), ColorStyle(green));
    // No list at all, rather than an empty one, marks an edit of the current style that is not
    // tied to certain items.
    EXPECT_FALSE(context.annotationIds());
    EXPECT_TRUE(context.updateCurrentColorWithSelections());
    EXPECT_EQ(pages.shown, CommandPaletteContent::colorSelector);
    EXPECT_EQ(selector.order(), 4.0);
}

TEST_F(ColorSelectorCommandTest, SelectionOfOneBorderStyleStartsFromIt)
{
    store->setCurrentStyle(ColorStyle(green));
    const Annotation a = drawStyled(ColorStyle(red));
    const Annotation b = drawStyled(ColorStyle(red), 300);
    const Annotation c = drawStyled(ColorStyle(blue), 600);
    const struct {
        QSet<QUuid> selection;
        ColorStyle expected;
    } cases[] = {
        { { a.id, b.id }, ColorStyle(red) },
        { { a.id, c.id }, ColorStyle(green) },
        { { QUuid::createUuid() }, ColorStyle(green) },
    };
    for (const auto& row : cases) {
        // The toggle keeps an edit in progress, so without this the second row would still see the
        // edit of the first.
        store->interaction().dropColorChange();
        store->setSelectedAnnotations(row.selection);
        toggle();
        EXPECT_EQ(store->interaction().changeColorContext()->originalStyle(), row.expected);
        const std::vector<QUuid>& ids = *store->interaction().changeColorContext()->annotationIds();
        // The ids were taken from a set, which has no fixed order, so they are compared as sets.
        EXPECT_EQ(QSet<QUuid>(ids.begin(), ids.end()), row.selection);
        EXPECT_FALSE(store->interaction().changeColorContext()->updateCurrentColorWithSelections());
        // Hidden again by hand, or the next toggle would close the selector instead of starting an
        // edit.
        pages.shown = CommandPaletteContent::hidden;
    }
}

TEST_F(ColorSelectorCommandTest, AnEditInProgressIsKeptAndAShownSelectorOnlyHides)
{
    const auto existing
        = ItemColouring(*store).createChangeColorContext(ColorStyle(red), {}, 2, false);
    store->interaction().startColorChange(existing);
    // A different page is showing, so the first toggle must switch to the selector and not hide
    // the palette.
    pages.shown = CommandPaletteContent::commands;
    toggle();
    // Compares the pointers: the same edit must still be in place, not an equal new one. Hiding
    // the selector below leaves it there as well.
    EXPECT_EQ(store->interaction().changeColorContext(), existing);
    EXPECT_EQ(pages.shown, CommandPaletteContent::colorSelector);
    toggle();
    EXPECT_EQ(pages.shown, CommandPaletteContent::hidden);
    EXPECT_EQ(pages.calls, (QStringList { QStringLiteral("show"), QStringLiteral("hide") }));
    EXPECT_EQ(store->interaction().changeColorContext(), existing);
}

} // namespace
