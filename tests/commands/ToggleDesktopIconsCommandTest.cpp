/*
 * Runs the command on a desktop without a usable switch and checks its warning, its description
 * and its shortcut.
 */
#include "commands/ToggleDesktopIconsCommand.h"

#include "models/DefaultKeybindings.h"
#include "platform/DesktopIcons.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ToggleDesktopIconsCommandTest, RunsTheDesktopsSwitchAndSaysWhenThereIsNone)
{
    TempHome home;
    DesktopIcons::Options options;
    // Starts from an empty environment so that the machine running the test cannot supply a
    // desktop of its own.
    options.environment = QProcessEnvironment();
    options.environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    DesktopIcons icons(options);
    // Attached before the command runs, since a spy records only what is emitted afterwards.
    QSignalSpy warnings(&icons, &DesktopIcons::userWarning);
    ToggleDesktopIconsCommand command(&icons);

    command.execute();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().first().toString().contains("not available"));
    EXPECT_FALSE(QFileInfo::exists(DesktopIcons::stateFilePath()));

    EXPECT_EQ(command.id(), QStringLiteral("toggle_desktop_icons"));
    EXPECT_EQ(command.name(), QStringLiteral("Show/Hide Desktop Icons"));
    EXPECT_EQ(command.commandGroup(), CommandGroup { CommandGroup::WindowManagement });
    EXPECT_EQ(command.visualAid(), VisualAid::icon(QStringLiteral("square.stack")));
    EXPECT_EQ(command.keybinding(), DefaultKeybindings::builtInKeybinding("toggle_desktop_icons"));
    // Needed beside the comparison above, which two empty keybindings would also satisfy.
    EXPECT_FALSE(command.keybinding().isEmpty());
}

} // namespace
