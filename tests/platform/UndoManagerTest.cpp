/*
 * Checks an undo history that collects registered handlers into steps. Handlers registered during
 * one event form one step, closed when control returns to the event loop, so tests call
 * returnToEventLoop() to end a step. Undoing runs a step's handlers in reverse, and what they
 * register meanwhile becomes the redo step; redoing works the same way back. Explicit groups,
 * level limits, target lifetimes, availability signals and the pending-step hook are each tested
 * against these rules, mostly through a list of integers that shows which handlers ran.
 */
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The state a test edits and undoes: a list of values, as a store holds its items.
class Document : public QObject {
public:
    std::vector<int> items;
};

// The members are public because a test's local widget calls addItem() through a plain reference
// to this fixture.
class UndoManagerTest : public ::testing::Test {
public:
    // Ends the event being handled: control returns to the event loop.
    static void returnToEventLoop() { QCoreApplication::processEvents(); }

    // The store's pattern: undo removes the last item and registers the redo that adds it back,
    // which registers the undo again.
    void addItem(int value)
    {
        document.items.push_back(value);
        registerRemoval();
    }
    void registerRemoval()
    {
        // After addItem(5) an undo takes 5 off the list and keeps it in the redo handler; a redo
        // appends that 5 and calls this method again. Each run thus registers its own opposite,
        // and the pair can alternate without end.
        undo.registerUndo(&document, [this] {
            const int value = document.items.back();
            document.items.pop_back();
            undo.registerUndo(&document, [this, value] {
                document.items.push_back(value);
                registerRemoval();
            });
        });
    }

    Document document;
    // Declared after the document, so it is destroyed first, while its target still exists.
    UndoManager undo;
};

TEST_F(UndoManagerTest, ThreeRegistrationsInOneEventUndoAsOneStepInReverseOrder)
{
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i)
        undo.registerUndo(&document, [&ran, i] { ran.push_back(i); });
    returnToEventLoop();

    ASSERT_TRUE(undo.canUndo());
    undo.undo();

    EXPECT_EQ(ran, (std::vector<int> { 3, 2, 1 }));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, EachEventIsItsOwnStep)
{
    std::vector<int> ran;
    undo.registerUndo(&document, [&ran] { ran.push_back(1); });
    returnToEventLoop();
    undo.registerUndo(&document, [&ran] { ran.push_back(2); });
    returnToEventLoop();

    undo.undo();
    EXPECT_EQ(ran, (std::vector<int> { 2 }));
    undo.undo();
    EXPECT_EQ(ran, (std::vector<int> { 2, 1 }));
}

TEST_F(UndoManagerTest, InputEventsDeliveredBackToBackAreSeparateSteps)
{
    // A widget whose every key press is an edit, like a command run by a shortcut.
    class EditingWidget : public QWidget {
    public:
        explicit EditingWidget(UndoManagerTest& test)
            : test_(test)
        {
        }

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            // Two edits for each key press, so a step has to hold both of them and still stay
            // apart from the next press.
            test_.addItem(event->key());
            test_.addItem(event->key() + 1000);
        }

    private:
        UndoManagerTest& test_;
    };
    EditingWidget widget(*this);
    widget.show();

    // Both presses are handled before control returns to the loop.
    QTest::keyClick(&widget, Qt::Key_A);
    QTest::keyClick(&widget, Qt::Key_B);
    ASSERT_EQ(document.items.size(), 4u);

    // The list is 65, 1065, 66, 1066. One undo removes the last two, so the step boundary lies
    // between the two key events even though the loop was not reached.
    undo.undo();
    EXPECT_EQ(document.items, (std::vector<int> { Qt::Key_A, Qt::Key_A + 1000 }));
    undo.undo();
    EXPECT_TRUE(document.items.empty());
}

TEST_F(UndoManagerTest, UndoAndRedoAlternateForAsLongAsWanted)
{
    addItem(1);
    returnToEventLoop();
    addItem(2);
    returnToEventLoop();

    // Repeating shows that a step moved between undo and redo is neither lost, doubled nor merged
    // with the step of item 1 below it.
    for (int round = 0; round < 50; ++round) {
        undo.undo();
        ASSERT_EQ(document.items, (std::vector<int> { 1 })) << "round " << round;
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        ASSERT_EQ(document.items, (std::vector<int> { 1, 2 })) << "round " << round;
        ASSERT_FALSE(undo.canRedo());
    }

    // The whole history is still there underneath.
    undo.undo();
    undo.undo();
    EXPECT_TRUE(document.items.empty());
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    undo.redo();
    EXPECT_EQ(document.items, (std::vector<int> { 1, 2 }));
}

TEST_F(UndoManagerTest, RegistrationAfterUndoClearsRedo)
{
    addItem(1);
    returnToEventLoop();
    addItem(2);
    returnToEventLoop();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());

    addItem(3);
    // Redo is dropped at the registration itself, before the event ends. Its handler would
    // otherwise add 2 back to a list that has since gained 3.
    EXPECT_FALSE(undo.canRedo());
    returnToEventLoop();

    undo.redo(); // nothing to redo: changes nothing
    EXPECT_EQ(document.items, (std::vector<int> { 1, 3 }));
    undo.undo();
    EXPECT_EQ(document.items, (std::vector<int> { 1 }));
}

TEST_F(UndoManagerTest, FlagsAreSetOnlyWhileTheirHandlersRun)
{
    struct Seen {
        bool undoing = false;
        bool redoing = false;
    };
    Seen inUndo, inRedo;
    undo.registerUndo(&document, [&] {
        inUndo = { undo.isUndoing(), undo.isRedoing() };
        // Registered while undoing, so this becomes the redo handler, and the redo below runs it.
        undo.registerUndo(&document, [&] { inRedo = { undo.isUndoing(), undo.isRedoing() }; });
    });
    EXPECT_FALSE(undo.isUndoing());
    returnToEventLoop();

    undo.undo();
    EXPECT_TRUE(inUndo.undoing);
    EXPECT_FALSE(inUndo.redoing);
    EXPECT_FALSE(undo.isUndoing());

    undo.redo();
    EXPECT_FALSE(inRedo.undoing);
    EXPECT_TRUE(inRedo.redoing);
    EXPECT_FALSE(undo.isRedoing());
}

TEST_F(UndoManagerTest, UndoInTheMiddleOfAnEventUndoesThatEventsStep)
{
    addItem(1);
    returnToEventLoop();
    addItem(2);
    addItem(3);
    // No return to the loop: the step in progress is closed and undone first.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(document.items, (std::vector<int> { 1 }));

    // Registrations later in the same event form a new step.
    addItem(4);
    returnToEventLoop();
    undo.undo();
    EXPECT_EQ(document.items, (std::vector<int> { 1 }));
    undo.undo();
    EXPECT_TRUE(document.items.empty());
}

TEST_F(UndoManagerTest, ExplicitGroupSpansEventsAndNestsInOneStep)
{
    undo.beginUndoGrouping();
    addItem(1);
    returnToEventLoop();
    // The inner group becomes part of the outer one: ending it closes no step of its own, and
    // neither do the returns to the event loop while the outer group is open.
    undo.beginUndoGrouping();
    addItem(2);
    undo.endUndoGrouping();
    returnToEventLoop();
    addItem(3);
    undo.endUndoGrouping();
    returnToEventLoop();
    EXPECT_EQ(undo.groupingLevel(), 0);

    undo.undo();
    EXPECT_TRUE(document.items.empty());
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(document.items, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(UndoManagerTest, GroupInsideAnEventKeepsTheEventsStepOpenUntilItEnds)
{
    addItem(1);
    undo.beginUndoGrouping();
    addItem(2);
    returnToEventLoop(); // the explicit group is still open: nothing closes
    // One level is the event's own step, opened by the first registration, and one is the explicit
    // group inside it.
    EXPECT_EQ(undo.groupingLevel(), 2);
    addItem(3);
    undo.endUndoGrouping();
    // With the explicit group ended, this return can close the event's step, which by now holds
    // all three items.
    returnToEventLoop();
    EXPECT_EQ(undo.groupingLevel(), 0);

    undo.undo();
    EXPECT_TRUE(document.items.empty());
}

TEST_F(UndoManagerTest, UndoWithNestedGroupsOpenIsRefused)
{
    addItem(1);
    returnToEventLoop();
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    // Has no effect while nested groups are open, so item 1 stays. The two empty groups then leave
    // no step behind, and the undo after them reaches item 1.
    undo.undo();
    EXPECT_EQ(document.items, (std::vector<int> { 1 }));
    undo.endUndoGrouping();
    undo.endUndoGrouping();

    undo.undo();
    EXPECT_TRUE(document.items.empty());
}

TEST_F(UndoManagerTest, EmptyGroupsLeaveNoStep)
{
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    returnToEventLoop();
    EXPECT_FALSE(undo.canUndo());

    // The level stays at 0 instead of dropping to -1, which would upset the next begin.
    undo.endUndoGrouping(); // without a begin: ignored
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(UndoManagerTest, UndoOrRedoFromAHandlerIsRefused)
{
    int undone = 0;
    undo.registerUndo(&document, [&] { ++undone; });
    returnToEventLoop();
    undo.registerUndo(&document, [&] {
        ++undone;
        // If this ran, the older step's handler would raise the count to 2. The refusal leaves
        // that step in place, so canUndo() is still true afterwards.
        undo.undo();
        undo.redo();
    });
    returnToEventLoop();

    undo.undo();
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(UndoManagerTest, RemoveAllActionsDropsOnlyThatTargetsHandlers)
{
    Document other;
    QStringList ran;
    undo.registerUndo(&document, [&] { ran << "document 1"; });
    undo.registerUndo(&other, [&] { ran << "other 1"; });
    returnToEventLoop();
    undo.registerUndo(&other, [&] { ran << "other 2"; });
    returnToEventLoop();

    // The first step mixes both targets and keeps the document's handler, while the second becomes
    // empty and has to vanish.
    undo.removeAllActions(&other);

    // The step that held only the other target's handler is gone.
    undo.undo();
    EXPECT_EQ(ran, QStringList { "document 1" });
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, HandlersOfADestroyedTargetAreDropped)
{
    int ran = 0;
    undo.registerUndo(&document, [&] { ++ran; });
    returnToEventLoop();
    auto doomed = std::make_unique<Document>();
    undo.registerUndo(doomed.get(), [&] { ++ran; });
    returnToEventLoop();

    // No call to removeAllActions() is needed: destroying the target drops its handlers. The undo
    // that follows therefore runs the document's older step.
    doomed.reset();
    undo.undo();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, LevelsKeepTheNewestStepsAndZeroIsUnlimited)
{
    for (int i = 1; i <= 5; ++i) {
        addItem(i);
        returnToEventLoop();
    }
    // Lowering the limit trims the existing history at once and from its oldest end. Of five steps
    // the last three remain, so undoing them all leaves 1 and 2.
    undo.setLevelsOfUndo(3);
    int undone = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(document.items, (std::vector<int> { 1, 2 }));

    undo.setLevelsOfUndo(0);
    int redone = 0;
    while (undo.canRedo()) {
        undo.redo();
        ++redone;
    }
    EXPECT_EQ(redone, 3);
    for (int i = 6; i <= 1000; ++i) {
        addItem(i);
        returnToEventLoop();
    }
    undone = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++undone;
    }
    // The three redone steps plus 995 new ones for 6 to 1000. Steps 1 and 2 were trimmed earlier,
    // and lifting the limit does not bring them back.
    EXPECT_EQ(undone, 998);
}

TEST_F(UndoManagerTest, LargestLevelCountMeansUnlimited)
{
    // The largest 64-bit count has to hold without wrapping into a small or negative limit.
    undo.setLevelsOfUndo(std::numeric_limits<qint64>::max());
    for (int i = 0; i < 10; ++i) {
        addItem(i);
        returnToEventLoop();
    }
    int undone = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 10);
}

TEST_F(UndoManagerTest, AvailabilitySignalsFireOncePerChange)
{
    QSignalSpy canUndoSpy(&undo, &UndoManager::canUndoChanged);
    QSignalSpy canRedoSpy(&undo, &UndoManager::canRedoChanged);

    addItem(1);
    addItem(2);
    returnToEventLoop();
    // The second item leaves the availability unchanged, so it sends no further signal.
    ASSERT_EQ(canUndoSpy.count(), 1);
    EXPECT_TRUE(canUndoSpy.at(0).at(0).toBool());
    EXPECT_EQ(canRedoSpy.count(), 0);

    // One undo that registers redo handlers inside: each signal once.
    undo.undo();
    ASSERT_EQ(canUndoSpy.count(), 2);
    EXPECT_FALSE(canUndoSpy.at(1).at(0).toBool());
    ASSERT_EQ(canRedoSpy.count(), 1);
    EXPECT_TRUE(canRedoSpy.at(0).at(0).toBool());

    addItem(3); // clears redo
    ASSERT_EQ(canRedoSpy.count(), 2);
    EXPECT_FALSE(canRedoSpy.at(1).at(0).toBool());
    // The new item makes undo available again, after the signals true and false from before.
    EXPECT_EQ(canUndoSpy.count(), 3);
}

TEST_F(UndoManagerTest, RegistrationWithoutTargetOrHandlerIsIgnored)
{
    undo.registerUndo(nullptr, [] {});
    undo.registerUndo(&document, {});
    // No step is left, and the level below shows that no group was opened either. A null target or
    // an empty handler is dropped before it changes anything.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.groupingLevel(), 0);
}

} // namespace

namespace {

// An owner whose step is pending until something else touches the history.
struct PendingStepCase {
    const char* name;
    std::function<void(UndoManager&, Document&)> touch;
    // Empty where the touch adds no newer step of its own; the check of a first undo is then
    // skipped.
    std::vector<int> undoneFirst; // which handlers the first undo runs
};

TEST_F(UndoManagerTest, APendingStepIsRegisteredBeforeAnythingNewerAndAsItsOwnStep)
{
    const std::vector<PendingStepCase> cases = {
        { "another registration",
            [](UndoManager& manager, Document& target) {
                manager.registerUndo(&target, [&target] { target.items.push_back(2); });
            },
            { 2 } },
        { "an undo", [](UndoManager& manager, Document&) { manager.undo(); }, {} },
    };
    for (const PendingStepCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        UndoManager manager;
        Document target;
        bool pending = true;
        manager.setPendingStepHook(&target, [&] {
            // The flag is taken down before registering, because registerUndo below touches the
            // history too and may call the hook again. Later calls return here without adding a
            // second step.
            if (!std::exchange(pending, false))
                return;
            manager.registerUndo(&target, [&target] { target.items.push_back(1); });
            // Ends the pending step here. The newer registration comes in the same event and would
            // otherwise join it.
            manager.closeEventGroup();
        });
        testCase.touch(manager, target);
        EXPECT_FALSE(pending);
        returnToEventLoop();
        if (!testCase.undoneFirst.empty()) {
            manager.undo();
            EXPECT_EQ(target.items, testCase.undoneFirst);
        }
        // In the registration case the first undo appended 2 and this one appends 1, giving 2, 1.
        // A shared step would have run both handlers at once and failed the check above.
        manager.undo();
        EXPECT_EQ(target.items.back(), 1); // the pending step came first, on its own
        EXPECT_FALSE(manager.canUndo());
    }
}

TEST_F(UndoManagerTest, APendingStepHookGoesWithItsOwner)
{
    int runs = 0;
    {
        Document owner;
        undo.setPendingStepHook(&owner, [&runs] { ++runs; });
        undo.registerUndo(&document, [] {});
        EXPECT_EQ(runs, 1);
    }
    // The owner is gone, so its hook must not run; the count stays at 1 although the history is
    // touched again.
    undo.registerUndo(&document, [] {});
    EXPECT_EQ(runs, 1);
}

} // namespace
