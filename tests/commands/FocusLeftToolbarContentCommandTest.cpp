/*
 * Checks the commands that move the keyboard focus to the boards list or the layers list of the
 * left toolbar. Each test first puts the interface into the opposite state, then runs a command
 * and checks that the toolbar, the focus and the cursor have followed.
 */
#include "commands/FocusLeftToolbarContentCommand.h"

#include "BoardCommandsTestSupport.h"

#include "commands/CommandRegistration.h"

namespace {

class FocusLeftToolbarContentCommandTest : public BoardCommandsTest {
protected:
    // Declared before both commands, which take it by reference when they are built.
    LeftToolbarManager left { ui };
    FocusBoardExplorerCommand focusBoards { *store, ui, *boards, &palette, left };
    FocusLayersExplorerCommand focusLayers { left, ui };
};

TEST_F(FocusLeftToolbarContentCommandTest, FocusingTheBoardsPutsTheCursorOnTheOpenBoard)
{
    // Two folders deep, so that both "a" and "a/b" must be expanded before the board can be seen.
    const Board deep = create(QStringLiteral("a/b/Deep"));
    open(deep);
    ui.setNavigationFocus(std::nullopt);
    ui.setExpandedFolders({});
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    palette.show(CommandPaletteContent::commands);
    store->selectAllAnnotations();

    focusBoards.execute();
    EXPECT_TRUE(cursorIsOn(deep));
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a", "a/b" }));
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_EQ(left.content(), LeftToolbarContent::boards);
    EXPECT_TRUE(store->selectedAnnotations().empty());

    // A cursor in place stays.
    ui.setNavigationFocus(ExplorerItem::board(mainBoard));
    focusBoards.execute();
    EXPECT_TRUE(cursorIsOn(mainBoard));
}

TEST_F(FocusLeftToolbarContentCommandTest, FocusingTheLayersShowsTheInterface)
{
    ui.setIsUIVisible(false);
    focusLayers.execute();
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_EQ(left.content(), LeftToolbarContent::layers);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_EQ(focusLayers.order(), 2);
    EXPECT_EQ(focusBoards.order(), 1);
    EXPECT_EQ(focusBoards.content(), LeftToolbarContent::boards);
}

} // namespace
