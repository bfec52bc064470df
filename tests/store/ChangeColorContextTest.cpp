/*
 * Feeds colours to a colour edit as previews (second argument of updateColor true) or commits
 * (false) and checks what follows: the border and fill of the target items, the current style, the
 * backdrop, the recent colours and the undo steps. A typical test draws items through the store,
 * builds a context over their ids, updates it and reads the items back by id. Where undo is
 * checked, the event is ended first, which closes the step to take back.
 */
#include "ColorTestSupport.h"
#include "store/ItemRemoval.h"

namespace {

class ChangeColorContextTest : public ColorStoreTest {
protected:
    // Without ids the edit has no items to paint and works on the current style or, with
    // isBackground, on the backdrop. The store's current style is read at the time of the call, so
    // a test that needs a certain style must set it first.
    std::shared_ptr<ChangeColorContext> contextOver(std::optional<std::vector<QUuid>> ids,
        int focusedStopIndex = 0, bool updateCurrentColorWithSelections = false,
        bool isBackground = false)
    {
        return std::make_shared<ChangeColorContext>(*store, registry.get(), store->currentStyle(),
            std::move(ids), std::nullopt, isBackground, focusedStopIndex,
            updateCurrentColorWithSelections);
    }
};

TEST_F(ChangeColorContextTest, TheFirstPreviewIsSkippedUnlessTheUserCausedIt)
{
    const Annotation a = drawStyled(ColorStyle(red));
    auto context = contextOver(std::vector<QUuid> { a.id });
    context->updateColor(green, true);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    // The same call again goes through: a context drops one preview at most, and the new context
    // below starts afresh.
    context->updateColor(green, true);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));

    auto touched = contextOver(std::vector<QUuid> { a.id });
    touched->markUserInteraction();
    touched->updateColor(blue, true);
    EXPECT_EQ(item(a.id).fillStyle, ColorStyle(blue));
    EXPECT_TRUE(store->recentColors().empty()); // previews record no recent colour
}

TEST_F(ChangeColorContextTest, PreviewsKeepDifferentlyColouredItemsACommitRecolours)
{
    const Annotation a = drawStyled(ColorStyle(red));
    const Annotation b = drawStyled(ColorStyle(green), 300);
    auto context = contextOver(std::vector<QUuid> { a.id, b.id });
    // Keeps the preview below from being dropped merely for being the first, so that the red it
    // leaves has another cause: the two targets differ in colour.
    context->markUserInteraction();
    context->updateColor(blue, true);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    context->updateColor(blue, false);
    endEvent();
    EXPECT_EQ(item(b.id).fillStyle, ColorStyle(blue));
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    EXPECT_EQ(item(b.id).borderStyle, ColorStyle(green));
}

TEST_F(ChangeColorContextTest, CommittedGradientChangeIsOneUndoStepForEveryTarget)
{
    const ColorStyle first = gradientOf({ red, green }, { 0.1, 0.9 });
    const Annotation a = drawStyled(first);
    const Annotation b = drawStyled(ColorStyle(blue), 300);
    // Index 1 is the second stop: red and green at 0.1 and 0.9 become red and blue at the same
    // places. The solid item b has no stops and receives the whole new gradient, on its border and
    // fill alike.
    auto context = contextOver(std::vector<QUuid> { a.id, b.id }, 1);
    context->updateColor(blue, false);
    endEvent();
    const ColorStyle expected = gradientOf({ red, blue }, { 0.1, 0.9 });
    EXPECT_EQ(item(a.id).borderStyle, expected);
    EXPECT_EQ(item(b.id).fillStyle, expected);
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, first);
    EXPECT_EQ(item(a.id).fillStyle, first);
    EXPECT_EQ(item(b.id).borderStyle, ColorStyle(blue));
    EXPECT_EQ(item(b.id).fillStyle, ColorStyle(blue));
    store->redo();
    EXPECT_EQ(item(b.id).borderStyle, expected);
}

TEST_F(ChangeColorContextTest, StopIndicesOutsideTheGradientChangeNothing)
{
    const ColorStyle gradient = gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 });
    const Annotation a = drawStyled(gradient);
    // The three stops have the indices 0 to 2, so 3 is the nearest one past the end, 5 lies
    // further out and -1 lies before the start.
    for (const int index : { 5, 3, -1 }) {
        auto context = contextOver(std::vector<QUuid> { a.id }, index);
        const int counter = store->colorNeedsUpdateCounter();
        context->updateColor(Color::white(), false);
        EXPECT_EQ(item(a.id).borderStyle, gradient) << index;
        EXPECT_EQ(store->colorNeedsUpdateCounter(), counter + 1);
        // The shown colour of an index outside the stops is the first one.
        EXPECT_EQ(context->getColorFromStyle(gradient), red);
    }
}

TEST_F(ChangeColorContextTest, WithoutTargetsOnlyTheCurrentStyleFollows)
{
    auto following = contextOver(std::nullopt, 0, true);
    following->updateColor(green, false);
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
    EXPECT_EQ(store->recentColors().front(), ColorStyle(green));

    auto still = contextOver(std::nullopt, 0, false);
    const int counter = store->colorNeedsUpdateCounter();
    still->updateColor(blue, false);
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
    EXPECT_EQ(store->colorNeedsUpdateCounter(), counter + 1);
}

TEST_F(ChangeColorContextTest, BackdropEditsAreSolidAndOneStepOnACommit)
{
    // A gradient as the current style shows that a backdrop edit starts from its first colour,
    // green, as a solid one and carries no stop positions.
    store->setCurrentStyle(gradientOf({ green, blue }, { 0.1, 0.9 }));
    const ColorStyle backdrop = store->backgroundColor();
    auto context = contextOver(std::nullopt, 0, false, true);
    EXPECT_EQ(context->originalStyle(), ColorStyle(green));
    EXPECT_FALSE(context->gradientPositions);
    context->updateColor(red, false);
    endEvent();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(red));
    store->undo();
    EXPECT_EQ(store->backgroundColor(), backdrop);
}

TEST_F(ChangeColorContextTest, RelevantColourFallsBackToTheRecordedStyleOfAGoneItem)
{
    const Annotation a = drawStyled(ColorStyle(green));
    auto context = contextOver(std::vector<QUuid> { a.id });
    // With the item gone there is nothing on the board to read a colour from, so the green has to
    // come from the style the context kept.
    ItemRemoval(*store).deleteAnnotation(a);
    EXPECT_EQ(context->getRelevantColor(), green);
}

TEST_F(ChangeColorContextTest, FinalisingRecordsEachTargetLastPaintedFirst)
{
    const Annotation a = drawStyled(ColorStyle(red));
    drawStyled(ColorStyle(green), 300);
    const Annotation c = drawStyled(ColorStyle(blue), 600);
    // Counted after the drawing, so that saves asked for by the drawing cannot satisfy the check
    // at the end.
    const size_t savesBefore = saveRequests();
    // The items were painted red, green, blue, so blue, the last, has to head the list.
    contextOver(std::vector<QUuid> { c.id, store->annotations()[1].id, a.id })
        ->finalizeColorChange();
    const std::vector<ColorStyle> expected { ColorStyle(blue), ColorStyle(green), ColorStyle(red) };
    EXPECT_EQ(store->recentColors(), expected);
    // The recent colours are saved even when nothing else changes after the edit.
    EXPECT_GT(saveRequests(), savesBefore);
}

TEST_F(ChangeColorContextTest, EqualityComparesTheEditNotTheObject)
{
    const Annotation a = drawStyled(ColorStyle(red));
    auto one = contextOver(std::vector<QUuid> { a.id });
    auto two = contextOver(std::vector<QUuid> { a.id });
    EXPECT_EQ(*one, *two);
    two->focusedStopIndex = 1;
    EXPECT_FALSE(*one == *two);
    two->focusedStopIndex = 0;
    two->markUserInteraction();
    EXPECT_FALSE(*one == *two);
}

TEST_F(ChangeColorContextTest, WithoutTheUpdateCommandNothingIsApplied)
{
    const Annotation a = drawStyled(ColorStyle(red));
    // Built by hand because contextOver passes the registry; the null in its place leaves the
    // commit no command to act through, and the item stays red.
    auto context = std::make_shared<ChangeColorContext>(*store, nullptr, store->currentStyle(),
        std::vector<QUuid> { a.id }, std::nullopt, false, 0, true);
    context->updateColor(green, false);
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
}

} // namespace

// The previews of one edit are one undo step back to the colours before the first of them, and
// its redo brings back the last; a commit after them is a step of its own.
TEST_F(ChangeColorContextTest, PreviewsAreOneUndoStepBackToTheColoursBeforeThem)
{
    const Annotation a = drawStyled(ColorStyle(red));
    // Closes the drawing's own step, so that undoing the previews does not take the item away with
    // them.
    endEvent();
    auto context = contextOver(std::vector<QUuid> { a.id });
    context->markUserInteraction();
    context->updateColor(green, true);
    endEvent();
    context->updateColor(blue, true);
    endEvent();
    ASSERT_EQ(item(a.id).borderStyle, ColorStyle(blue));
    // A single undo passes over both previews, though each had an event of its own, and lands on
    // red; the redo goes straight to blue without stopping at green.
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    EXPECT_EQ(item(a.id).fillStyle, ColorStyle(red));
    store->redo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(blue));

    // The steps are now red to blue by the previews and blue to green by the commit, so two undos
    // are needed to reach red.
    context->updateColor(green, false);
    endEvent();
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(blue));
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
}

TEST_F(ChangeColorContextTest, PreviewsOfTheCurrentStyleAndTheBackdropAreOneUndoStepEach)
{
    store->setCurrentStyle(ColorStyle(red));
    endEvent();
    auto current = contextOver(std::nullopt, 0, true);
    current->markUserInteraction();
    current->updateColor(green, true);
    endEvent();
    ASSERT_EQ(store->currentStyle(), ColorStyle(green));
    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(red));

    const ColorStyle backdrop = store->backgroundColor();
    auto background = contextOver(std::nullopt, 0, false, true);
    background->markUserInteraction();
    background->updateColor(blue, true);
    endEvent();
    ASSERT_EQ(store->backgroundColor(), ColorStyle(blue));
    store->undo();
    EXPECT_EQ(store->backgroundColor(), backdrop);
}
