/*
 * Runs the commands that set or step a size, which means the font size for a text and the
 * thickness for a rectangle. The fixture selects one item of each kind, so a single run shows what
 * a command does to both values. It also clears the undo history beforehand, which lets the tests
 * count steps. With an empty selection the same commands change the current tool's defaults
 * instead of items on the board.
 */
#include "commands/Commands_Size.h"

#include "commands/CommandRunner.h"
#include "models/DefaultKeybindings.h"
#include "store/AnnotationManagerEditTestSupport.h"
#include "store/InteractionState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A board of one text and one rectangle, both selected, and the size commands over it.
class SizeCommandsTest : public EditTest {
protected:
    SizeCommandsTest()
    {
        store->setAnnotations({ sizedText(24), sizedRectangle(4) });
        store->selectAllAnnotations();
        // The setup's event is ended before the history is cleared, so that nothing from it is
        // left to undo.
        endEvent();
        undoManager.removeAllActions(store.get());
    }

    // Starts from a copy of the fixture's text, so the id stays the same however often the board
    // is refilled, and fontSize() can look the item up again. The local variable hides the item()
    // lookup inside this function.
    Annotation sizedText(double fontSize) const
    {
        Annotation item = text;
        item.textProperties->fontSize = fontSize;
        return item;
    }
    Annotation sizedRectangle(double width) const
    {
        Annotation item = rectangle;
        item.thickness = width;
        return item;
    }
    double fontSize() const { return item(text).textProperties->fontSize; }
    double strokeWidth() const { return item(rectangle).thickness; }

    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    SetSizeLevelCommand level(int n) { return SetSizeLevelCommand(n, *store); }
};

TEST_F(SizeCommandsTest, LevelsSetBothSizesWithinTheirBounds)
{
    struct Case {
        int level;
        double fontSize;
        double strokeWidth;
    };
    // Level n gives a stroke of 4 × n and a font of three times that: level 9 gives 36 and 108,
    // level 7 gives 28 and 84. At level 0 the font would be 0, so its lower bound of 0.2 applies,
    // while a stroke may be 0.
    for (const Case& c : { Case { 9, 108, 36 }, Case { 0, 0.2, 0 }, Case { 7, 84, 28 } }) {
        SetSizeLevelCommand command(c.level, *store);
        run(command);
        EXPECT_DOUBLE_EQ(fontSize(), c.fontSize) << c.level;
        EXPECT_DOUBLE_EQ(strokeWidth(), c.strokeWidth) << c.level;
        // The command's own size stays at 4 × level, without the font's factor of three or its
        // lower bound.
        EXPECT_EQ(command.size(), 4.0 * c.level);
    }
}

TEST_F(SizeCommandsTest, StepsChangeBothSizesByOneAsOneUndoStepEach)
{
    IncreaseSizeCommand increase(*store);
    DecreaseSizeCommand decrease(*store);
    run(increase);
    EXPECT_EQ(fontSize(), 25);
    EXPECT_EQ(strokeWidth(), 5);
    // One undo has to bring back both values, which would fail if the text and the rectangle were
    // recorded as separate steps.
    store->undo();
    EXPECT_EQ(fontSize(), 24);
    EXPECT_EQ(strokeWidth(), 4);

    run(decrease);
    EXPECT_EQ(fontSize(), 23);
    EXPECT_EQ(strokeWidth(), 3);
    store->undo();
    EXPECT_EQ(fontSize(), 24);
    EXPECT_EQ(strokeWidth(), 4);
    EXPECT_FALSE(undoManager.canUndo()) << "each step is undone in one";
}

TEST_F(SizeCommandsTest, DecreasingStopsAtTheLowerBounds)
{
    // Both items already stand at their lower bounds. A full step of one would take them to -0.8
    // and -1.
    store->setAnnotations({ sizedText(0.2), sizedRectangle(0) });
    store->selectAllAnnotations();
    endEvent();
    DecreaseSizeCommand decrease(*store);
    DecreaseStrokeWidthCommand decreaseStroke(*store);
    run(decrease);
    run(decreaseStroke);
    EXPECT_DOUBLE_EQ(fontSize(), 0.2);
    EXPECT_EQ(strokeWidth(), 0);
}

TEST_F(SizeCommandsTest, StrokeWidthStepsLeaveTextsAlone)
{
    IncreaseStrokeWidthCommand increase(*store);
    run(increase);
    EXPECT_EQ(strokeWidth(), 5);
    EXPECT_EQ(fontSize(), 24);
    DecreaseStrokeWidthCommand decrease(*store);
    run(decrease);
    run(decrease);
    // 5 - 1 - 1 = 3, while the text keeps its 24 although it is selected too.
    EXPECT_EQ(strokeWidth(), 3);
    EXPECT_EQ(fontSize(), 24);
}

TEST_F(SizeCommandsTest, WithNothingSelectedTheCurrentToolsDefaultChanges)
{
    store->clearSelection();
    endEvent();
    store->setCurrentTool(AnnotationType::pen, false);
    // run() takes a non-const reference, which a temporary can't bind to. Dereferencing the
    // unique_ptr gives an lvalue that lives until the call is over. Level 3 then sets the pen's
    // default to 4 × 3 = 12.
    run(*std::make_unique<SetSizeLevelCommand>(3, *store));
    EXPECT_EQ(store->currentStrokeThickness(), 12);
    store->setCurrentTool(AnnotationType::text, false);
    run(*std::make_unique<IncreaseSizeCommand>(*store));
    EXPECT_EQ(store->interaction().currentFontSize(), 25);

    // Tools that draw nothing keep every default.
    store->setCurrentTool(AnnotationType::move, false);
    run(*std::make_unique<SetSizeLevelCommand>(9, *store));
    EXPECT_EQ(store->currentStrokeThickness(), 12);
    EXPECT_EQ(store->interaction().currentFontSize(), 25);
    // The two items are still on the board but no longer selected, so none of the runs above may
    // touch them.
    EXPECT_EQ(fontSize(), 24);
    EXPECT_EQ(strokeWidth(), 4);
}

TEST_F(SizeCommandsTest, DescriptionsGlyphsAndGroups)
{
    const SetSizeLevelCommand seven(7, *store);
    EXPECT_EQ(seven.id(), QStringLiteral("set_size_level_7"));
    EXPECT_EQ(seven.name(), QStringLiteral("Set size - Level 7"));
    EXPECT_EQ(seven.description(), QStringLiteral("Set the size to level 7"));
    // The glyph doesn't show the true size: level 7 is drawn with thickness 9 but sets a stroke of
    // 28.
    EXPECT_EQ(seven.visualAid(), VisualAid::thickness(9));
    EXPECT_EQ(seven.commandGroup(), CommandGroup { CommandGroup::Size });
    EXPECT_EQ(seven.keybinding(), DefaultKeybindings::builtInKeybinding("set_size_level_7"));
    EXPECT_FALSE(seven.keybinding().isEmpty());

    const IncreaseStrokeWidthCommand stroke(*store);
    // The stroke-only steps carry the group that hides them from the user; the general size steps
    // below do not.
    EXPECT_TRUE(stroke.commandGroup().contains(CommandGroup::InvisibleToUser));
    EXPECT_EQ(stroke.visualAid(), VisualAid::icon(QStringLiteral("plus")));
    const DecreaseSizeCommand decrease(*store);
    EXPECT_FALSE(decrease.commandGroup().contains(CommandGroup::InvisibleToUser));
    EXPECT_EQ(decrease.name(), decrease.description());
}

} // namespace
