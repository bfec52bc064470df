/*
 * Runs commands through the helper by id or by reference, and checks what a run leaves behind: the
 * command's run count, the success callback, the store's recent commands and the runner's signal.
 * A preview reports success but leaves none of the other traces.
 */
#include "CommandTestSupport.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRunner.h"
#include "store/AnnotationManagerTestSupport.h"

namespace {

class CommandHelperTest : public AnnotationManagerTest {
protected:
    InMemoryKeybindingsSource keybindings;
    // Declared after the keybindings because it is built from them; members are initialised in
    // declaration order.
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
};

TEST_F(CommandHelperTest, RunsThroughTheStoreAndRecordsTheRecentCommand)
{
    const auto bold = makeCommand("toggle_bold");
    registry.registerCommand(bold);
    int successes = 0;
    EXPECT_TRUE(CommandHelper::execute("toggle_bold", registry, false, [&] { ++successes; }));
    EXPECT_EQ(bold->runs, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(store->recentCommands(), QStringList { "toggle_bold" });
}

TEST_F(CommandHelperTest, APreviewRunsNothingButStillSucceeds)
{
    // This command is never registered: the overload taking a command needs the registry only for
    // its peers.
    TestCommand bold("toggle_bold");
    int successes = 0;
    EXPECT_TRUE(CommandHelper::execute(bold, registry, true, [&] { ++successes; }));
    EXPECT_EQ(bold.runs, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(store->recentCommands().isEmpty());
}

TEST_F(CommandHelperTest, InvisibleCommandsRunWithoutBeingRecorded)
{
    TestCommand insert(
        "insert_image", {}, CommandGroup { CommandGroup::Images, CommandGroup::InvisibleToUser });
    EXPECT_TRUE(CommandHelper::execute(insert, registry));
    EXPECT_EQ(insert.runs, 1);
    EXPECT_TRUE(store->recentCommands().isEmpty());
}

TEST_F(CommandHelperTest, RunsReachTheRegistryRunnersListenersButAPreviewDoesNot)
{
    TestCommand bold("toggle_bold");
    QStringList heard;
    // The listener sits on the registry's own runner, so a helper that ran commands through
    // another runner would leave the list empty.
    QObject::connect(&registry.runner(), &CommandRunner::commandRun,
        [&heard](const BaseCommand& command, CommandOrigin) { heard.append(command.id()); });
    EXPECT_TRUE(CommandHelper::execute(bold, registry));
    EXPECT_TRUE(CommandHelper::execute(bold, registry, true));
    EXPECT_EQ(heard, QStringList { "toggle_bold" });
    EXPECT_EQ(bold.runs, 1);
}

TEST_F(CommandHelperTest, AnUnknownIdRunsNothingAndFails)
{
    int successes = 0;
    EXPECT_FALSE(CommandHelper::execute("nothing", registry, false, [&] { ++successes; }));
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(store->recentCommands().isEmpty());
}

TEST_F(CommandHelperTest, ACommandThatUnregistersItselfLivesUntilItsRunEnds)
{
    std::weak_ptr<TestCommand> watched;
    {
        // The inner scope drops the test's own pointer. The callback captures the fixture and not
        // the command, since capturing the command would keep it alive for good and the weak
        // pointer could not expire.
        const auto combo = makeCommand("combo_mine", "Mine", CommandGroup { CommandGroup::Combos });
        combo->onExecute = [this] { registry.unregisterCommand("combo_mine"); };
        registry.registerCommand(combo);
        watched = combo;
    }
    EXPECT_TRUE(CommandHelper::execute("combo_mine", registry));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(store->recentCommands(), QStringList { "combo_mine" });
}

} // namespace
