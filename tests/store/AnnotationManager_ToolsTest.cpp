/*
 * Switches tools and checks what a switch clears, keeps, records and announces, then does the same
 * for presentation mode. setCurrentTool is the full switch with its side effects, and its second
 * argument becomes the filled state. assignCurrentTool only puts a starting tool in place and
 * leaves no undo step. The store also asks the fixture's palette during a switch whether a colour
 * edit may stay open.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/InteractionState.h"

namespace {

class ToolsTest : public AnnotationManagerTest {
protected:
    ToolsTest()
    {
        // Two items stay on the board throughout, so a drawing committed by mistake would show as
        // a third.
        store->setAnnotations({ a, b });
        endEvent();
    }

    const Annotation a = makeRectangle(0, 0);
    const Annotation b = makeRectangle(20, 0);
};

TEST_F(ToolsTest, LeavingTheMoveToolClearsTheSelectionAsOneUndoStep)
{
    store->assignCurrentTool(AnnotationType::move);
    store->setSelectedAnnotations({ a.id, b.id });
    endEvent();
    // The setup must leave no history; otherwise the undo below could take back something other
    // than the switch.
    ASSERT_FALSE(undoManager.canUndo());

    store->setCurrentTool(AnnotationType::rectangle, false);
    endEvent();
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF());
    EXPECT_EQ(store->currentTool(), AnnotationType::rectangle);

    store->undo();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { a.id, b.id }));
    // One undo has emptied the history, so the switch and the clearing did not leave separate
    // steps.
    EXPECT_FALSE(undoManager.canUndo());
    store->redo();
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
}

TEST_F(ToolsTest, SelectionIsClearedOnlyWhenLeavingTheMoveTool)
{
    // The tool being left decides, not whether the tool changes: move to move clears as well,
    // while arriving at move keeps the selection.
    const struct {
        AnnotationType from;
        AnnotationType to;
        bool clears;
    } cases[] = {
        { AnnotationType::move, AnnotationType::move, true },
        { AnnotationType::move, AnnotationType::pen, true },
        { AnnotationType::pen, AnnotationType::rectangle, false },
        { AnnotationType::text, AnnotationType::move, false },
    };
    for (const auto& c : cases) {
        store->assignCurrentTool(c.from);
        store->setSelectedAnnotations({ a.id });
        store->setCurrentTool(c.to, false);
        EXPECT_EQ(store->selectedAnnotations().isEmpty(), c.clears)
            << rawValue(c.from).toStdString() << " to " << rawValue(c.to).toStdString();
    }
}

TEST_F(ToolsTest, SwitchingDropsTheDrawingAndTheEditedTextAndLeavesColourPick)
{
    store->assignCurrentTool(AnnotationType::text);
    // A drawing still in progress, held apart from the board's items; the switch has to drop it
    // rather than add it.
    store->setCurrentAnnotation(makeRectangle(50, 50));
    store->setCurrentlyEditingTextAnnotation(a.id);
    store->setIsInColorPickMode(true);

    store->setCurrentTool(AnnotationType::rectangle, true);
    EXPECT_FALSE(store->currentAnnotation().has_value());
    EXPECT_FALSE(store->currentlyEditingTextAnnotation().has_value());
    EXPECT_FALSE(store->isInColorPickMode());
    EXPECT_TRUE(store->isFilled());
    EXPECT_EQ(store->annotations().size(), 2u); // nothing was committed
}

TEST_F(ToolsTest, EverySwitchAnnouncesRecordsTheStyleAndSavesNothing)
{
    saves->requests.clear();
    StateChangedNotifications notifications;
    StoreLog log;
    store->setCurrentTool(AnnotationType::pen, false);
    store->setCurrentTool(AnnotationType::pen, false);

    // Choosing the same tool again is announced like a real change, so two calls give two
    // notifications.
    EXPECT_EQ(notifications(), 2);
    // Both switches record the same style, yet it is listed once.
    EXPECT_EQ(store->recentColors(), std::vector<ColorStyle> { store->currentStyle() });
    EXPECT_TRUE(log.contains("Set current tool to pen. Is filled: false"));
    EXPECT_EQ(saveRequests(), 0u);
}

TEST_F(ToolsTest, ColourSelectorKeepsItsColourEditWhenTheToolChanges)
{
    // The store only holds the colour edit; any pointer that is never followed stands for one.
    const auto owner = std::make_shared<int>(0);
    // This shared_ptr constructor shares owner's lifetime but holds another pointer. No
    // ChangeColorContext is ever built, and what is freed at the end is the int.
    const std::shared_ptr<ChangeColorContext> edit(
        owner, reinterpret_cast<ChangeColorContext*>(owner.get()));

    store->interaction().startColorChange(edit);
    // While the selector is shown, the switch must leave the very same edit in place; once it is
    // hidden, the next switch drops it.
    palette.showsColorSelector = true;
    store->setCurrentTool(AnnotationType::pen, false);
    EXPECT_EQ(store->interaction().changeColorContext(), edit);

    palette.showsColorSelector = false;
    store->setCurrentTool(AnnotationType::pen, false);
    EXPECT_FALSE(store->interaction().changeColorContext());
}

TEST_F(ToolsTest, PresentationModeTogglesAndIsSavedEachTime)
{
    saves->requests.clear();
    StoreLog log;
    store->togglePresentationMode();
    EXPECT_TRUE(store->isPresentationModeEnabled());
    store->togglePresentationMode();
    EXPECT_FALSE(store->isPresentationModeEnabled());
    // One request for each toggle, in contrast to tool switches, which ask for none.
    EXPECT_EQ(saveRequests(), 2u);
    // Asserted rather than expected, because the next lines index into the log.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].endsWith("enabled"));
    EXPECT_TRUE(log.lines[1].endsWith("disabled"));
}

} // namespace
