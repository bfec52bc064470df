/*
 * Checks how the store runs commands and keeps its list of recent ones, newest first. FakeCommand
 * counts its runs, so a test can tell whether a command ran apart from whether it was recorded.
 * The list is built by executeCommand and addRecentCommand, or put in place by setRecentCommands.
 */
#include "AnnotationManagerTestSupport.h"

#include "models/BaseCommand.h"

namespace {

class FakeCommand final : public BaseCommand {
public:
    explicit FakeCommand(QString id, CommandGroup group = CommandGroup { CommandGroup::Views })
        : id_(std::move(id))
        , group_(group)
    {
    }
    QString id() const override { return id_; }
    QString name() const override { return QStringLiteral("Name of ") + id_; }
    QString description() const override { return {}; }
    CommandGroup commandGroup() const override { return group_; }
    void execute() override { ++runs; }

    int runs = 0;

private:
    QString id_;
    CommandGroup group_;
};

using CommandsTest = AnnotationManagerTest;

TEST_F(CommandsTest, KeepsTheThreeMostRecentAndMovesARepeatToTheFront)
{
    FakeCommand a("a"), b("b"), c("c"), d("d");
    // d runs last and ends up in front, while the fourth run pushes out a, the oldest entry.
    for (FakeCommand* command : { &a, &b, &c, &d })
        EXPECT_TRUE(store->executeCommand(*command));
    EXPECT_EQ(store->recentCommands(), (QStringList { "d", "c", "b" }));
    EXPECT_EQ(a.runs + b.runs + c.runs + d.runs, 4);

    store->setRecentCommands({ "c", "b", "a" });
    store->executeCommand(b);
    EXPECT_EQ(store->recentCommands(), (QStringList { "b", "c", "a" }));
}

TEST_F(CommandsTest, PaletteToggleAndInvisibleCommandsRunButAreNeverRecorded)
{
    FakeCommand paletteToggle("toggle_command_palette");
    FakeCommand invisible(
        "insert_image", CommandGroup { CommandGroup::Images, CommandGroup::InvisibleToUser });
    store->setRecentCommands({ "undo" });

    EXPECT_TRUE(store->executeCommand(paletteToggle));
    EXPECT_TRUE(store->executeCommand(invisible));
    // Adding by id involves no run, so the exclusion has to hold on this path too.
    store->addRecentCommand("toggle_command_palette");

    EXPECT_EQ(paletteToggle.runs, 1);
    EXPECT_EQ(invisible.runs, 1);
    EXPECT_EQ(store->recentCommands(), QStringList { "undo" });
}

TEST_F(CommandsTest, LongerRestoredListLosesAtMostOneEntryPerCall)
{
    store->setRecentCommands({ "a", "b", "c", "d", "e" });
    store->addRecentCommand("f");
    EXPECT_EQ(store->recentCommands(), (QStringList { "f", "a", "b", "c", "d" }));
    // b is already listed, so it moves to the front: b, f, a, c, d is still five entries, and
    // dropping one from the end leaves four. The list shrinks towards three one call at a time.
    store->addRecentCommand("b");
    EXPECT_EQ(store->recentCommands(), (QStringList { "b", "f", "a", "c" }));
}

TEST_F(CommandsTest, LogsTheDisplayNameAndSchedulesNoSave)
{
    FakeCommand a("a");
    StoreLog log;
    store->executeCommand(a);
    EXPECT_TRUE(log.contains("executing Name of a"));
    EXPECT_EQ(saveRequests(), 0u);
}

} // namespace
