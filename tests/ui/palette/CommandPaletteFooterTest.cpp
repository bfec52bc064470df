/*
 * Checks the palette's row of page buttons at two levels. The first fixture fills a command
 * registry by hand and reads which toggles the footer would show and in what order. The second
 * opens the whole palette and works with the real buttons, which carry their command's id as
 * object name. Clicking the button of the shown page hides the palette, another button switches
 * the page, and the buttons are rebuilt after a switch.
 */
#include "ui/palette/CommandPaletteFooter.h"

#include "PaletteViewTestSupport.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "commands/Commands_Color.h"
#include "commands/Commands_PaletteToggles.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/AnnotationManagerTestSupport.h"
#include "ui/widgets/ToolbarButton.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page toggle with any group.
class LooseToggle final : public ToggleViewCommand {
public:
    // The id serves as the name too, and the page is the same for all, so tests differ only in id,
    // group and order.
    LooseToggle(const char* id, CommandGroup group, double order)
        : ToggleViewCommand(
            { QString::fromLatin1(id), QString::fromLatin1(id), {}, std::nullopt, group },
            CommandPaletteContent::ai, order, nullptr)
    {
    }
};

class CommandPaletteFooterTest : public AnnotationManagerTest {
protected:
    template <typename Command, typename... Arguments> void add(Arguments&&... arguments)
    {
        registry.registerCommand(std::make_shared<Command>(std::forward<Arguments>(arguments)...));
    }

    QStringList footerIds() const
    {
        // The ids are kept in the order returned, so one comparison checks both the choice and the
        // order.
        QStringList ids;
        for (const auto& command : CommandPaletteFooter::toggleViewCommands(registry))
            ids << command->id();
        return ids;
    }

    // Declared before the registry, which is built from it and has to be destroyed first.
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};

TEST_F(CommandPaletteFooterTest, ShowsEveryPageToggleButTheCornerRadiusEditorsInOrder)
{
    // Registered in another order than the expected one, so the order of registration cannot pass
    // for the footer's own.
    add<ToggleKeyboardShortcutsCommand>(nullptr);
    add<ToggleSettingsCommand>(nullptr);
    add<CheckForUpdatesCommand>(nullptr);
    add<ToggleCombosCommand>(nullptr);
    // Registered but missing from the expected list: this toggle gets no button.
    add<ToggleCornerRadiusEditorCommand>(nullptr, *store);
    add<ToggleColorSelectorCommand>(*store, &registry, nullptr);
    add<ToggleFontFamilyCommand>(nullptr);
    add<ToggleLayerSearchCommand>(nullptr);
    add<ToggleCommandPaletteCommand>(nullptr);
    add<ToggleBoardSearchCommand>(nullptr);

    // Check for Updates and Show/Hide Settings share their place: name order decides.
    EXPECT_EQ(footerIds(),
        QStringList({ "toggle_board_search", "toggle_command_palette", "toggle_layer_search",
            "toggle_font_family", "toggle_color_selector", "toggle_combos", "check_for_updates",
            "toggle_settings", "toggle_keyboard_shortcuts" }));
}

TEST_F(CommandPaletteFooterTest, LeavesOutWhatIsNotAPageToggleOfTheViewsGroupAlone)
{
    // The one toggle that qualifies, so an empty footer would fail the test too.
    add<ToggleBoardSearchCommand>(nullptr);
    // Its group is Views alone and it is still left out, so the group by itself does not decide.
    add<LooseToggle>("toggle_ai", CommandGroup { CommandGroup::Views }, 0);
    // A second group next to Views is enough to keep a toggle out.
    add<LooseToggle>(
        "invisible_toggle", CommandGroup { CommandGroup::Views, CommandGroup::InvisibleToUser }, 0);
    add<LooseToggle>("other_group_toggle", CommandGroup { CommandGroup::OtherCommands }, 0);
    registry.registerCommand(makeCommand(QStringLiteral("plain_views_command")));

    EXPECT_EQ(footerIds(), QStringList { "toggle_board_search" });
}

} // namespace

namespace {

class CommandPaletteFooterViewTest : public PaletteViewTest {
protected:
    QStringList buttonIds() const
    {
        QStringList ids;
        for (const ToolbarButton* button : view->footer().buttons())
            ids << button->objectName();
        return ids;
    }
    ToolbarButton* button(const QString& id) const
    {
        // Looked up afresh on each call, because a button kept from before a page switch may be
        // gone. The result is null when no button has the id.
        for (ToolbarButton* button : view->footer().buttons()) {
            if (button->objectName() == id)
                return button;
        }
        return nullptr;
    }
};

TEST_F(CommandPaletteFooterViewTest, TheRegisteredTogglesInOrderTheShownPageActive)
{
    open(CommandPaletteContent::fontFamily);
    EXPECT_EQ(buttonIds(),
        (QStringList { "toggle_board_search", "toggle_command_palette", "toggle_layer_search",
            "toggle_font_family", "toggle_color_selector", "toggle_combos", "check_for_updates",
            "toggle_settings", "toggle_keyboard_shortcuts" }));
    // Compares every button, so a second active one would fail as well as a missing one.
    for (const ToolbarButton* b : view->footer().buttons())
        EXPECT_EQ(b->isActive(), b->objectName() == QStringLiteral("toggle_font_family"));
}

TEST_F(CommandPaletteFooterViewTest, TheActiveButtonHidesThePaletteAnotherSwitchesThePage)
{
    open(CommandPaletteContent::fontFamily);
    QTest::mouseClick(button(QStringLiteral("toggle_command_palette")), Qt::LeftButton);
    EXPECT_EQ(manager.content(), CommandPaletteContent::commands);
    // The new buttons appear only after the event loop has turned; the lookup below has to wait
    // for them.
    settle();
    ASSERT_NE(button(QStringLiteral("toggle_command_palette")), nullptr);
    EXPECT_TRUE(button(QStringLiteral("toggle_command_palette"))->isActive())
        << "the buttons are built anew for the page";
    // The same button as before, but its page is now the shown one, so this click closes the
    // palette.
    QTest::mouseClick(button(QStringLiteral("toggle_command_palette")), Qt::LeftButton);
    EXPECT_EQ(manager.content(), CommandPaletteContent::hidden);
}

} // namespace
