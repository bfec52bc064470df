/*
 * Checks the palette's page, its hover flag and its drag offset, and what their changes do to the
 * shared UI state. The manager works on a UIManager, so opening or closing a page moves the
 * application's focus, and hovering changes the UI's flags. Signal spies count the changes and a
 * captured log shows which calls were acted on; repeating a value is expected to emit nothing.
 */
#include "services/CommandPaletteManager.h"

#include "platform/ManualClock.h"
#include "store/UIManager.h"
#include "support/CategoryLog.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class CommandPaletteManagerTest : public ::testing::Test {
protected:
    CommandPaletteManagerTest()
    {
        // These rules are global to the process and replace those set by an earlier setFilterRules
        // call.
        QLoggingCategory::setFilterRules(
            QStringLiteral("app.lumivo.CommandPaletteManager.debug=true"));
    }

    // The order matters: each object refers to one above it, and destruction in reverse takes the
    // spies down before what they watch.
    ManualClock clock;
    UIManager ui { clock };
    CommandPaletteManager palette { ui };
    QSignalSpy contentChanges { &palette, &CommandPaletteManager::contentChanged };
    QSignalSpy focusChanges { &ui, &UIManager::focusedElementChanged };
};

TEST_F(CommandPaletteManagerTest, ShowingAPageOpensThePaletteOnceWithTheFocus)
{
    const CategoryLog log("app.lumivo.CommandPaletteManager");
    ui.setRenamingState(RenamingState { RenamableItem::board(QUuid::createUuid()) });
    // Drops focus signals from starting the rename, so the count of one below belongs to show().
    focusChanges.clear();

    palette.show(CommandPaletteContent::commands);
    EXPECT_EQ(palette.content(), CommandPaletteContent::commands);
    EXPECT_EQ(contentChanges.count(), 1);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::commandPalette);
    EXPECT_FALSE(ui.renamingState()) << "the palette taking the focus ends a rename";
    EXPECT_EQ(log.lines(), QStringList { "Showing command palette with content: commands" });

    palette.show(CommandPaletteContent::commands);
    EXPECT_EQ(contentChanges.count(), 1);
    EXPECT_EQ(focusChanges.count(), 1);
    EXPECT_EQ(log.lines().size(), 1) << "showing the page shown logs nothing";
}

TEST_F(CommandPaletteManagerTest, HidingClosesThePaletteAndLeavesNoFocus)
{
    ui.setFocusedElement(FocusedElement::boardExplorer);
    palette.show(CommandPaletteContent::boardSelection);
    // Captured only after show(), so the line for hiding is the only one expected. The two content
    // changes are one for opening and one for closing.
    const CategoryLog log("app.lumivo.CommandPaletteManager");

    palette.hide();
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
    EXPECT_EQ(contentChanges.count(), 2);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none) << "the explorer does not get it back";
    EXPECT_EQ(log.lines(), QStringList { "Hiding command palette" });
}

TEST_F(CommandPaletteManagerTest, HidingAClosedPaletteDoesNothing)
{
    // The focus belongs to another panel here; an unconditional reset in hide() would take it
    // away.
    ui.setFocusedElement(FocusedElement::layersExplorer);
    focusChanges.clear();
    const CategoryLog log("app.lumivo.CommandPaletteManager");

    palette.hide();
    EXPECT_EQ(contentChanges.count(), 0);
    EXPECT_EQ(focusChanges.count(), 0);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(CommandPaletteManagerTest, SwitchingPagesKeepsTheFocusAndChangesOnce)
{
    palette.show(CommandPaletteContent::commands);
    contentChanges.clear();
    focusChanges.clear();
    const CategoryLog log("app.lumivo.CommandPaletteManager");

    palette.show(CommandPaletteContent::boardSelection);
    EXPECT_EQ(palette.content(), CommandPaletteContent::boardSelection);
    EXPECT_EQ(contentChanges.count(), 1);
    EXPECT_EQ(focusChanges.count(), 0);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::commandPalette);
    EXPECT_EQ(log.lines(), QStringList { "Showing command palette with content: boardSelection" });
}

TEST_F(CommandPaletteManagerTest, ShowingHiddenClosesTheOpenPalette)
{
    palette.show(CommandPaletteContent::settings);
    const CategoryLog log("app.lumivo.CommandPaletteManager");

    // Hiding by way of show() has the same effect on the focus as hide() but logs the showing
    // line.
    palette.show(CommandPaletteContent::hidden);
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    EXPECT_EQ(log.lines(), QStringList { "Showing command palette with content: hidden" });
}

TEST_F(CommandPaletteManagerTest, HoverIsMirroredIntoTheUIState)
{
    QSignalSpy hoverChanges { &palette, &CommandPaletteManager::isHoveredChanged };
    QSignalSpy uiHoverWrites { &ui, &UIManager::isUIHoveredChanged };
    ui.setIsAnnotating(true);

    palette.setIsHovered(true);
    EXPECT_TRUE(ui.isUIHovered());
    EXPECT_FALSE(ui.isAnnotating()) << "reaching for the palette ends drawing";
    palette.setIsHovered(true);
    EXPECT_EQ(hoverChanges.count(), 1);
    EXPECT_EQ(uiHoverWrites.count(), 1) << "a repeated value writes nothing to the UI state";

    // Another panel cleared the flag while the pointer stayed over the palette.
    ui.setIsUIHovered(false);
    // The palette's own value is already true, so comparing with that alone would leave the UI
    // flag cleared. The call has to check the UI state too, yet hoverChanges gains nothing: its
    // two changes are the first true and the final false.
    palette.setIsHovered(true);
    EXPECT_TRUE(ui.isUIHovered());

    palette.setIsHovered(false);
    EXPECT_FALSE(palette.isHovered());
    EXPECT_FALSE(ui.isUIHovered());
    EXPECT_EQ(hoverChanges.count(), 2);
}

TEST_F(CommandPaletteManagerTest, TheDragOffsetOutlivesHiding)
{
    QSignalSpy offsetChanges { &palette, &CommandPaletteManager::dragOffsetChanged };
    EXPECT_EQ(palette.dragOffset(), QSizeF(0, 0));
    palette.show(CommandPaletteContent::commands);
    palette.setDragOffset(QSizeF(120, -40));
    // Setting an equal offset emits nothing, hence one signal for two calls; hiding and showing do
    // not emit it either.
    palette.setDragOffset(QSizeF(120, -40));
    palette.hide();
    palette.show(CommandPaletteContent::commands);
    EXPECT_EQ(palette.dragOffset(), QSizeF(120, -40));
    EXPECT_EQ(offsetChanges.count(), 1);
}

TEST_F(CommandPaletteManagerTest, TheStoreOpensAndReadsTheColorSelectorPage)
{
    // Goes through the CommandPaletteState interface, where the answer follows the current page:
    // moving to fontFamily turns it false without a separate call.
    CommandPaletteState& state = palette;
    EXPECT_FALSE(state.isShowingColorSelector());
    state.showColorSelector();
    EXPECT_EQ(palette.content(), CommandPaletteContent::colorSelector);
    EXPECT_TRUE(state.isShowingColorSelector());
    palette.show(CommandPaletteContent::fontFamily);
    EXPECT_FALSE(state.isShowingColorSelector());
}

} // namespace
