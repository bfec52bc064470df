/*
 * Checks how the command prepares and starts the renaming of a layer. It runs in two stages: the
 * selection, tool, focus and toolbar change at once, and the rename state follows after a short
 * delay. The tests step through that delay by waiting on the command's delayed steps. They also
 * cover the two cases in which no layer rename may start.
 */
#include "commands/RenameLayerCommand.h"

#include "BoardCommandsTestSupport.h"

#include "store/LeftToolbarManager.h"

namespace {

class RenameLayerCommandTest : public BoardCommandsTest {
protected:
    RenameLayerCommandTest()
    {
        for (const char* name : { "A", "B", "C" }) {
            Annotation annotation;
            annotation.type = AnnotationType::rectangle;
            annotation.name = QString::fromLatin1(name);
            // Inserting at the current size appends, so A, B and C get the indexes 0, 1 and 2, and
            // C ends up top-most.
            store->addAnnotation(annotation, qsizetype(store->annotations().size()));
        }
        // Any tool but move would do: it lets the tests tell whether the command switched tools.
        store->setCurrentTool(AnnotationType::pen, false);
        endEvent();
    }
    const Annotation& at(size_t index) const { return store->annotations()[index]; }

    LeftToolbarManager left { ui };
    RenameLayerCommand command { *store, ui, left, &palette, clock };
};

TEST_F(RenameLayerCommandTest, KeepsOneOfSeveralSelectedLayersAndRenamesItALittleLater)
{
    store->setSelectedAnnotations({ at(0).id, at(1).id, at(2).id });
    palette.shown = CommandPaletteContent::commands;
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    command.execute();
    endEvent();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { at(2).id }); // the top-most
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_EQ(ui.layersFocus(), at(2).id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_EQ(left.content(), LeftToolbarContent::layers);
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    // Everything above has already happened, but the rename itself must still be pending.
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    wait(command.delayedSteps(), 0.09);
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    // 0.09 and 0.01 add up to 0.1 seconds: the rename must not have begun after the first wait and
    // must have begun after the second.
    wait(command.delayedSteps(), 0.01);
    EXPECT_EQ(ui.renamingState(), RenamingState { RenamableItem::annotation(at(2).id) });
}

TEST_F(RenameLayerCommandTest, WithNothingSelectedOnlyShowsTheLayers)
{
    ui.setIsUIVisible(false);
    command.execute();
    // Waits far beyond the 0.1 second delay, to show that no rename follows later either.
    wait(command.delayedSteps(), 1);
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_EQ(left.content(), LeftToolbarContent::layers);
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
}

TEST_F(RenameLayerCommandTest, DuringABoardRenameItOnlyEndsIt)
{
    // With a board rename under way, the command only ends it: although a layer is selected, the
    // toolbar stays on the boards and the tool on the pen.
    ui.setRenamingState(RenamingState { RenamableItem::board(mainBoard.id) });
    store->setSelectedAnnotations({ at(0).id });
    command.execute();
    wait(command.delayedSteps(), 1);
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    EXPECT_EQ(left.content(), LeftToolbarContent::boards);
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
}

} // namespace
