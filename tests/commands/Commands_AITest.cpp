/*
 * Checks the two AI commands: one toggles the AI page of the command palette, the other reaches
 * that toggle through the registry. The generating command is built with the registry but not
 * registered, so each test decides whether a toggle can be found. The palette's content shows the
 * outcome.
 */
#include "commands/Commands_AI.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "platform/ManualClock.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"

#include <gtest/gtest.h>

namespace {

using Page = CommandPaletteContent;

class AICommandsTest : public AnnotationManagerTest {
protected:
    ManualClock clock;
    UIManager uiManager { clock };
    CommandPaletteManager palette { uiManager };
    CountingKeybindings keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    // Needs the registry declared above it, where it looks for the toggle when executed.
    AIGenerateAnnotationsCommand generate { registry };
};

TEST_F(AICommandsTest, TheToggleIsAViewWithoutDefaultShortcut)
{
    ToggleAICommand toggle(&palette);
    EXPECT_EQ(toggle.id(), QStringLiteral("toggle_ai"));
    EXPECT_EQ(toggle.name(), QStringLiteral("Show/Hide AI Prompt"));
    EXPECT_EQ(toggle.content(), Page::ai);
    EXPECT_EQ(toggle.order(), 7);
    EXPECT_EQ(toggle.commandGroup().rawValue(), CommandGroup::Views);
    EXPECT_TRUE(toggle.keybinding().isEmpty());
    EXPECT_EQ(generate.id(), QStringLiteral("generate_ai_annotations"));
    EXPECT_EQ(generate.name(), QStringLiteral("Generate Annotations with AI"));
    EXPECT_EQ(generate.commandGroup().rawValue(), CommandGroup::OtherCommands);
}

TEST_F(AICommandsTest, GenerateShowsOrHidesTheAIPageThroughTheToggle)
{
    registry.registerCommand(std::make_shared<ToggleAICommand>(&palette));
    generate.execute();
    EXPECT_EQ(palette.content(), Page::ai);
    generate.execute();
    EXPECT_EQ(palette.content(), Page::hidden);

    // With another page showing, the first run switches to the AI page instead of hiding the
    // palette.
    palette.show(Page::commands);
    generate.execute();
    EXPECT_EQ(palette.content(), Page::ai);
    // A separate toggle object hides the page too, as what is shown is kept in the palette and not
    // in the command.
    ToggleAICommand(&palette).execute();
    EXPECT_EQ(palette.content(), Page::hidden);
}

TEST_F(AICommandsTest, GenerateDoesNothingWithoutTheToggle)
{
    palette.show(Page::commands);
    generate.execute();
    EXPECT_EQ(palette.content(), Page::commands);

    // Right id, wrong type: the command found must be the real toggle, so this one is not run and
    // the palette stays as it was.
    const auto other = makeCommand(QStringLiteral("toggle_ai"));
    registry.registerCommand(other);
    generate.execute();
    EXPECT_EQ(palette.content(), Page::commands);
    EXPECT_EQ(other->runs, 0);
}

} // namespace
