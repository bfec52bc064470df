/*
 * Runs the commands that turn the selection to a clock position or by a step of fifteen degrees.
 * Each test places one selected rectangle at a known angle, runs commands through CommandRunner
 * and reads the angle back from the store. An hour counts thirty degrees from twelve o'clock, so
 * level 3 means 90 and level 0 means 0. The commands share the fixture's gesture object, through
 * which a test presses Shift.
 */
#include "commands/Commands_Rotation.h"

#include "commands/CommandRunner.h"
#include "store/AnnotationManagerTestSupport.h"

#include <cmath>

namespace {

class RotationCommandsTest : public AnnotationManagerTest {
protected:
    // One rectangle on the board, selected, at the given turn, with no history.
    Annotation placeRectangle(double rotation)
    {
        Annotation rectangle = makeRectangle(0, 0, 100, 40);
        rectangle.rotation = rotation;
        store->setAnnotations({ rectangle });
        store->setSelectedAnnotations({ rectangle.id });
        // Drops whatever placing the item recorded, so that canUndo later speaks only of the
        // commands under test.
        undoManager.removeAllActions(store.get());
        return rectangle;
    }

    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    // Reads the first item, so the board must not be empty.
    double rotation() const { return store->annotations().front().rotation; }

    IncreaseRotationCommand increase { *store, &gesture };
    DecreaseRotationCommand decrease { *store, &gesture };
};

TEST_F(RotationCommandsTest, LevelsTurnTheFirstItemToTheirClockPosition)
{
    SetRotationLevelCommand three(3, *store, &gesture);
    SetRotationLevelCommand twelve(0, *store, &gesture);
    EXPECT_EQ(three.id(), QStringLiteral("set_rotation_level_3"));
    EXPECT_EQ(three.name(), QStringLiteral("Rotate to 3 o'clock"));
    EXPECT_EQ(three.description(), QStringLiteral("Set the rotation to 3 o'clock position (90°)"));
    EXPECT_EQ(twelve.name(), QStringLiteral("Rotate to 12 o'clock"));
    EXPECT_EQ(SetRotationLevelCommand::clockIcon(11), QStringLiteral("arrow.up.left"));
    // 13 is no position on the dial and falls back to the plain clock icon.
    EXPECT_EQ(SetRotationLevelCommand::clockIcon(13), QStringLiteral("clock"));

    const Annotation rectangle = placeRectangle(0);
    run(three);
    EXPECT_NEAR(rotation(), 90, 1e-9);
    // The item turns about its own centre, so the centre must not move.
    EXPECT_EQ(store->annotations().front().bounds.center(), rectangle.bounds.center());
    run(twelve);
    EXPECT_NEAR(rotation(), 0, 1e-9);

    placeRectangle(350);
    run(twelve); // by +10, not -350
    EXPECT_NEAR(rotation(), 0, 1e-9);
    // No finite turn leads from infinity to 90, and adding the difference would give NaN, so the
    // command has to reach the target another way.
    placeRectangle(INFINITY);
    run(three);
    EXPECT_NEAR(rotation(), 90, 1e-9);
}

TEST_F(RotationCommandsTest, StepsTurnByFifteenDegreesOrToTheNextMultipleWithShift)
{
    placeRectangle(350);
    run(increase);
    // 350 + 15 = 365, which wraps to 5. On the way back 5 - 15 = -10 wraps to 350.
    EXPECT_NEAR(rotation(), 5, 1e-9);
    run(decrease);
    EXPECT_NEAR(rotation(), 350, 1e-9);
    placeRectangle(7);
    gesture.setIsShiftKeyPressed(true);
    run(increase);
    // Shift goes to the next multiple of 15 above 7, not to 7 + 15 = 22.
    EXPECT_NEAR(rotation(), 15, 1e-9);
}

TEST_F(RotationCommandsTest, EachRunIsOneStepAndNothingSelectedDoesNothing)
{
    const Annotation rectangle = placeRectangle(0);
    run(increase);
    store->undo();
    // Compares the whole annotation, so one undo has to restore everything the turn changed and
    // not just the angle.
    EXPECT_EQ(store->annotations().front(), rectangle);
    EXPECT_FALSE(undoManager.canUndo());

    store->setSelectedAnnotations({});
    undoManager.removeAllActions(store.get());
    SetRotationLevelCommand three(3, *store, &gesture);
    for (BaseCommand* command :
        std::initializer_list<BaseCommand*> { &increase, &decrease, &three })
        run(*command);
    EXPECT_EQ(store->annotations().front(), rectangle);
    EXPECT_FALSE(undoManager.canUndo());
    // A run that finds nothing to turn must not leave the gesture marked as rotating either.
    EXPECT_FALSE(gesture.isRotating());
}

} // namespace
