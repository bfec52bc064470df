/*
 * Checks how CommandRunner runs commands and what each run leaves behind: the recents list in the
 * store, the log line and the commandRun signal. Plain runs hand the runner a command object
 * directly. Typed calls such as SelectBoard carry an argument and reach their command through the
 * registry, so those tests register a fake under the call's id first. The fakes count plain runs
 * apart from the typed arguments they receive, which lets a test tell which way a command was
 * reached.
 */
#include "commands/CommandRunner.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "models/BaseCommand.h"
#include "store/AnnotationManagerTestSupport.h"
#include "support/CategoryLog.h"

#include <QObject>

#include <memory>
#include <vector>

namespace {

// Counts its plain runs and builds its name from its id, so the two can be told apart in the log.
class RunnerFakeCommand : public BaseCommand {
public:
    explicit RunnerFakeCommand(
        QString id, CommandGroup group = CommandGroup { CommandGroup::Views })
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

// Takes the board and folder calls: the boards it was handed, and an answer for the copy.
class RunnerFakeBoardCommand final : public RunnerFakeCommand,
                                     public CommandTaking<SelectBoard>,
                                     public CommandTaking<CopyExplorerItem> {
public:
    using RunnerFakeCommand::execute;
    using RunnerFakeCommand::RunnerFakeCommand;
    void execute(const SelectBoard& call) override
    {
        // The run is recorded before the command works with its argument.
        recentsWhenRun = recents ? *recents : QStringList();
        selected.push_back(call.boardId);
    }
    // The answer depends on the argument alone, so one registered fake can give both true and
    // false.
    bool execute(const CopyExplorerItem& call) override { return !call.targetPath.isEmpty(); }

    // Points at the store's own list instead of a copy, so the command sees the list as it stands
    // during the run. While it is null, recentsWhenRun stays empty.
    const QStringList* recents = nullptr;
    QStringList recentsWhenRun;
    std::vector<QUuid> selected;
};

class CommandRunnerTest : public AnnotationManagerTest {
protected:
    InMemoryKeybindingsSource keybindings;
    // Declared after keybindings, which its constructor is handed, and before runner, which is
    // bound to it. Members are initialised in this order.
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    CommandRunner& runner = registry.runner();
};

TEST_F(CommandRunnerTest, KeepsTheThreeMostRecentAndMovesARepeatToTheFront)
{
    RunnerFakeCommand a("a"), b("b"), c("c"), d("d");
    for (RunnerFakeCommand* command : { &a, &b, &c, &d })
        runner.run(*command);
    // Newest first: a, b and c give c, b, a; then d goes in front and a, the oldest, drops off.
    EXPECT_EQ(store->recentCommands(), (QStringList { "d", "c", "b" }));
    EXPECT_EQ(a.runs + b.runs + c.runs + d.runs, 4);

    store->setRecentCommands({ "c", "b", "a" });
    // A repeat is moved, not added a second time, so b leaves the middle and nothing drops off the
    // end.
    runner.run(b);
    EXPECT_EQ(store->recentCommands(), (QStringList { "b", "c", "a" }));
}

TEST_F(CommandRunnerTest, PaletteToggleAndInvisibleCommandsRunButAreNeverRecorded)
{
    RunnerFakeCommand paletteToggle("toggle_command_palette");
    RunnerFakeCommand invisible(
        "insert_image", CommandGroup { CommandGroup::Images, CommandGroup::InvisibleToUser });
    // An entry put there beforehand shows both that nothing is added and that nothing is pushed
    // out.
    store->setRecentCommands({ "undo" });

    runner.run(paletteToggle);
    runner.run(invisible);
    // Recording the id directly is refused as well, so the exclusion does not depend on going
    // through run().
    runner.addRecentCommand("toggle_command_palette");

    EXPECT_EQ(paletteToggle.runs, 1);
    EXPECT_EQ(invisible.runs, 1);
    EXPECT_EQ(store->recentCommands(), QStringList { "undo" });
}

TEST_F(CommandRunnerTest, LongerRestoredListLosesAtMostOneEntryPerCall)
{
    store->setRecentCommands({ "a", "b", "c", "d", "e" });
    // Six entries with f in front, and only the last one, e, is dropped. The list is not cut to
    // three at once.
    runner.addRecentCommand("f");
    EXPECT_EQ(store->recentCommands(), (QStringList { "f", "a", "b", "c", "d" }));
    // Moving b to the front leaves five entries: b, f, a, c, d. One is dropped from the end, so a
    // repeat shortens a list that is too long.
    runner.addRecentCommand("b");
    EXPECT_EQ(store->recentCommands(), (QStringList { "b", "f", "a", "c" }));
}

TEST_F(CommandRunnerTest, LogsTheDisplayNameAndSchedulesNoSave)
{
    RunnerFakeCommand a("a");
    const CategoryLog log("app.lumivo.CommandRunner");
    runner.run(a);
    // The line carries name(), not id().
    EXPECT_EQ(log.count(QStringLiteral("executing Name of a")), 1);
    // The run changed the recents list, yet that change alone must not ask for a save.
    EXPECT_EQ(saveRequests(), 0u);
}

TEST_F(CommandRunnerTest, WithoutAStoreARunIsNotRecorded)
{
    RunnerFakeCommand a("a");
    CommandRunner alone(nullptr);
    alone.run(a);
    EXPECT_EQ(a.runs, 1);
    // The fixture's store is a different matter from the null one given to the runner; it must
    // stay untouched too.
    EXPECT_TRUE(store->recentCommands().isEmpty());
}

TEST_F(CommandRunnerTest, TellsWhereEachRunCameFromBeforeItRuns)
{
    RunnerFakeCommand a("a");
    std::vector<CommandOrigin> origins;
    std::vector<int> runsBefore;
    // Context object of the connection. It is declared after the vectors the lambda writes to, so
    // it is destroyed first and takes the connection with it.
    QObject listening;
    QObject::connect(&runner, &CommandRunner::commandRun, &listening,
        [&](const BaseCommand& command, CommandOrigin origin) {
            EXPECT_EQ(&command, &a);
            origins.push_back(origin);
            // Read while the signal is being delivered: 0 and then 1 shows that each signal comes
            // before execute() raises the count.
            runsBefore.push_back(a.runs);
        });
    runner.run(a, CommandOrigin::key);
    // Without an origin the run counts as CommandOrigin::call.
    runner.run(a);
    EXPECT_EQ(origins, (std::vector<CommandOrigin> { CommandOrigin::key, CommandOrigin::call }));
    EXPECT_EQ(runsBefore, (std::vector<int> { 0, 1 }));
}

TEST_F(CommandRunnerTest, ATypedCallHandsItsArgumentToTheCommandOfItsId)
{
    auto select = std::make_shared<RunnerFakeBoardCommand>(QString(CommandId::selectBoard));
    // Must be set before the run, since the fake reads the list through this pointer when it is
    // called.
    select->recents = &store->recentCommands();
    registry.registerCommand(select);
    const QUuid board = QUuid::createUuid();

    EXPECT_TRUE(runner.takes<SelectBoard>());
    EXPECT_TRUE(runner.run(SelectBoard { board }));

    EXPECT_EQ(select->selected, std::vector<QUuid> { board });
    EXPECT_EQ(select->runs, 0); // the plain run is not taken on the way
    // The id is already in the list while the command is executing, so recording does not wait for
    // the command to finish.
    EXPECT_EQ(select->recentsWhenRun, QStringList { "select_board" });
}

TEST_F(CommandRunnerTest, ATypedCallAnswersWhatTheCommandAnswers)
{
    const ExplorerItem folder = ExplorerItem::folder("Work", "Work", false);
    // Registered under the copy's id, it answers; under another id, no command takes the call.
    auto copy = std::make_shared<RunnerFakeBoardCommand>(QString(CommandId::copyExplorerItem));
    registry.registerCommand(copy);
    EXPECT_TRUE(runner.run(CopyExplorerItem { folder, QStringLiteral("Archive") }));
    // This false is the command's own answer to an empty target path; the call did find its
    // command.
    EXPECT_FALSE(runner.run(CopyExplorerItem { folder, QString() }));
}

TEST_F(CommandRunnerTest, ACallNoCommandTakesRunsNothingAndIsNotRecorded)
{
    struct Case {
        const char* what;
        std::shared_ptr<BaseCommand> registered;
    };
    // The order matters: the registry is shared by both passes, so the empty case has to come
    // before the one that registers a command.
    const Case cases[] = {
        { "nothing under the id", nullptr },
        { "a command under the id that does not take the call",
            std::make_shared<RunnerFakeCommand>(QString(CommandId::selectBoard)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.registered)
            registry.registerCommand(c.registered);
        int runs = 0;
        // Created anew in each pass, so the connection ends with the pass and a later signal would
        // not reach an old counter.
        QObject listening;
        QObject::connect(&runner, &CommandRunner::commandRun, &listening,
            [&runs](const BaseCommand&, CommandOrigin) { ++runs; });
        // Having the id is not enough: the second case registers a command under it that lacks
        // CommandTaking<SelectBoard>.
        EXPECT_FALSE(runner.takes<SelectBoard>());
        EXPECT_FALSE(runner.run(SelectBoard { QUuid::createUuid() }));
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(store->recentCommands().isEmpty());
    }
}

TEST_F(CommandRunnerTest, AnOperationIsHandedOverWithoutBeingLoggedOrRecorded)
{
    // Deleting a board from the explorer's row is the command's work, not a run of it.
    class RunnerFakeDeletion final : public RunnerFakeCommand, public CommandTaking<DeleteBoard> {
    public:
        using RunnerFakeCommand::execute;
        using RunnerFakeCommand::RunnerFakeCommand;
        void execute(const DeleteBoard& call) override { deleted.push_back(call.boardId); }
        std::vector<QUuid> deleted;
    };
    auto deletion = std::make_shared<RunnerFakeDeletion>(QString(CommandId::deleteActiveBoard));
    registry.registerCommand(deletion);
    int runs = 0;
    QObject listening;
    QObject::connect(&runner, &CommandRunner::commandRun, &listening,
        [&runs](const BaseCommand&, CommandOrigin) { ++runs; });
    const CategoryLog log("app.lumivo.CommandRunner");
    const QUuid board = QUuid::createUuid();

    // The command's execute() returns nothing here, so true only says that a command took the
    // call.
    EXPECT_TRUE(runner.run(DeleteBoard { board }));

    EXPECT_EQ(deletion->deleted, std::vector<QUuid> { board });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(store->recentCommands().isEmpty());
}

} // namespace
