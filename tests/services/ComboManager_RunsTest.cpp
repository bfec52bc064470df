/*
 * Checks when each step of a combo runs and which steps are passed over. The fixture gives
 * ComboManager a fake timer and a registry of recording commands, so a run leaves pairs of time
 * and id in one shared log. The first step runs inside the call that starts the combo; later ones
 * wait until advance() moves the clock or windowBecameKey() stands in for a window.
 */
#include "services/ComboManager.h"

#include "ComboTestSupport.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/SerialQueue.h"
#include "services/ComboCommand.h"
#include "store/AnnotationManagerTestSupport.h"
#include "support/CategoryLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using Log = RecordingCommand::Log;

std::pair<int, QString> at(int time, const char* id)
{
    return { time, QString::fromUtf8(id) };
}

} // namespace

// Runs on a fake timer: every registered step records its id and the time it ran.
class ComboRunsTest : public AnnotationManagerTest {
protected:
    ComboRunsTest()
    {
        combos = std::make_unique<ComboManager>(queue, timer);
        registry = makeComboRegistry(*combos, *store, keybindings);
        for (const char* id : { "escape", "change_color_red", "set_transparency_level_6",
                 "change_tool_pen", "set_size_level_7", "import_image", "a", "b" })
            record(id);
    }

    void record(const char* id)
    {
        registry->registerCommand(
            std::make_shared<RecordingCommand>(QString::fromUtf8(id), *timer, log));
    }

    Combo combo(const char* id, QStringList steps)
    {
        return Combo { QString::fromUtf8(id), QString::fromUtf8(id), std::move(steps),
            QStringLiteral("star") };
    }

    void run(const Combo& combo) { combos->executeCombo(combo, *registry, *store); }

    TempHome home;
    SerialQueue queue { QStringLiteral("combo runs test") };
    std::shared_ptr<FakeStepTimer> timer = std::make_shared<FakeStepTimer>();
    InMemoryKeybindingsSource keybindings;
    std::unique_ptr<ComboManager> combos;
    std::unique_ptr<CommandRegistry> registry;
    Log log;
};

TEST_F(ComboRunsTest, NestedCombosInterleaveATenthOfASecondApart)
{
    registry->getCommand(QStringLiteral("combo_red_highlighter"))->execute();
    timer->advance(1000);

    const Log expected { at(0, "escape"), at(100, "change_color_red"),
        at(200, "set_transparency_level_6"), at(300, "change_tool_pen"),
        at(400, "set_size_level_7") };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(timer->idle());
}

TEST_F(ComboRunsTest, StepsThatNameNoCommandCostNoTime)
{
    struct Case {
        const char* name;
        QStringList steps;
        Log expected;
    };
    const Case cases[] = {
        { "empty", {}, {} },
        { "leading unknown ids", { "nothing", "combo_nothing", "a" }, { at(0, "a") } },
        { "unknown between", { "a", "nothing", "b" }, { at(0, "a"), at(100, "b") } },
        { "twice in a row", { "a", "a" }, { at(0, "a"), at(100, "a") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The clock can go back to zero because advance(1000) has already run the booked steps;
        // one left over would keep a due time from the previous case.
        timer->now = 0;
        run(combo("c", c.steps));
        timer->advance(1000);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ComboRunsTest, TheSameComboRunTwiceRunsEveryStepOfBoth)
{
    const Combo both = combo("c", { "a", "b" });
    // This run logs a at 0 and books b for 100; the second starts at 50 and books its own b for
    // 150, so neither cancels or delays the other.
    run(both);
    timer->advance(50);
    run(both);
    timer->advance(1000);

    const Log expected { at(0, "a"), at(50, "a"), at(100, "b"), at(150, "b") };
    EXPECT_EQ(log, expected);
}

TEST_F(ComboRunsTest, AfterAnImportTheNextStepWaitsForTheProgramsWindow)
{
    run(combo("c", { "import_image", "a" }));
    timer->advance(5000);
    EXPECT_EQ(log, Log { at(0, "import_image") });

    // The window arrives at 5000 and the usual 100 ms count from there: at 5099 nothing more has
    // run, at 5100 a runs. The second window finds no wait left, so a is not repeated.
    timer->windowBecameKey();
    timer->advance(99);
    EXPECT_EQ(log.size(), 1u);
    timer->advance(1);
    timer->windowBecameKey();
    timer->advance(1000);

    const Log expected { at(0, "import_image"), at(5100, "a") };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(timer->idle());
}

TEST_F(ComboRunsTest, AnImportAsTheLastStepEndsAtTheWindow)
{
    run(combo("c", { "a", "import_image" }));
    timer->advance(200);
    timer->windowBecameKey();
    timer->advance(1000);

    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(timer->idle());
}

TEST_F(ComboRunsTest, AComboThatReachesItselfRunsOnceAndSaysSo)
{
    const Combo a = combo("ca", { "a", "combo_cb" });
    const Combo b = combo("cb", { "b", "combo_ca" });
    // Both are saved so that combo_cb and combo_ca resolve. The chain runs a at 0, enters cb, runs
    // b at 100, then refuses combo_ca because ca is still running.
    combos->saveCombo(a);
    combos->saveCombo(b);
    CategoryLog skips("app.lumivo.ComboManager");
    run(a);
    timer->advance(5000);

    const Log expected { at(0, "a"), at(100, "b") };
    EXPECT_EQ(log, expected);
    // "ca" has no UUID, so the log names it by a digest of it.
    EXPECT_EQ(
        skips.count(QStringLiteral("Skipped combo '…#69590970': already running in this chain")),
        1);
    EXPECT_TRUE(timer->idle());

    log.clear();
    // Only the log was cleared, so the clock stands at 5000. The skipped step takes no time: b
    // runs at 5100, not 5200.
    run(combo("self", { "a", "combo_self", "b" }));
    timer->advance(5000);
    EXPECT_EQ(log, (Log { at(5000, "a"), at(5100, "b") }));
}

TEST_F(ComboRunsTest, ACommandBuiltBeforeAnEditRunsTheOldSteps)
{
    const Combo first = combo("c", { "a" });
    combos->saveCombo(first);
    // This command keeps the steps it was built with, while a fresh lookup sees the edit. Both log
    // time 0 because a first step needs no advance.
    const auto built = registry->getCommand(QStringLiteral("combo_c"));
    combos->saveCombo(combo("c", { "b" }));

    built->execute();
    registry->getCommand(QStringLiteral("combo_c"))->execute();
    EXPECT_EQ(log, (Log { at(0, "a"), at(0, "b") }));
}

TEST_F(ComboRunsTest, AStepUnregisteredAfterTheRunStartedIsSkipped)
{
    run(combo("c", { "a", "b", "a" }));
    // Ids are looked up as the run reaches them: a has run at 0, b is gone when its turn comes,
    // and the last a takes the slot at 100.
    registry->unregisterCommand(QStringLiteral("b"));
    timer->advance(1000);
    EXPECT_EQ(log, (Log { at(0, "a"), at(100, "a") }));
}
