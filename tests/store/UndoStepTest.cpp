/*
 * Checks that a step with an undo side and a redo side can be undone and redone in turn through
 * UndoManager. One int is the whole undoable state, and the sides that change it do so through
 * setValue, whose true result says that something changed. A test registers a step, closes the
 * event group and only then calls undo.
 */
#include "store/UndoStep.h"

#include "platform/UndoManager.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

class UndoStepTest : public ::testing::Test {
protected:
    // A value changed from 1 to 2, as one step.
    void changeValue()
    {
        value = 2;
        registerUndoStep(undoManager, &document,
            { [this] { return setValue(1); }, [this] { return setValue(2); } });
        undoManager.closeEventGroup();
    }

    bool setValue(int newValue)
    {
        value = newValue;
        return true;
    }

    UndoManager undoManager;
    QObject document;
    int value = 1;
};

TEST_F(UndoStepTest, UndoAndRedoAlternateForAsLongAsTheHistoryLasts)
{
    changeValue();
    for (int round = 0; round < 3; ++round) {
        undoManager.undo();
        EXPECT_EQ(value, 1);
        EXPECT_TRUE(undoManager.canRedo());
        undoManager.redo();
        EXPECT_EQ(value, 2);
        EXPECT_TRUE(undoManager.canUndo());
    }
}

TEST_F(UndoStepTest, ASideThatChangesNothingEndsTheStep)
{
    // The undo side reports false, so undoing registers no redo, even though the redo side would
    // report true.
    registerUndoStep(undoManager, &document, { [] { return false; }, [] { return true; } });
    undoManager.closeEventGroup();
    undoManager.undo();
    EXPECT_FALSE(undoManager.canRedo());
}

// A step whose undo was recorded by hand, with its redo as a reversed step.
TEST_F(UndoStepTest, AReversedStepRegisteredWhileUndoingIsTheRedo)
{
    const UndoStep step { [this] { return setValue(1); }, [this] { return setValue(2); } };
    value = 2;
    // The reversed step is registered while undo runs, so it becomes the redo: redo() calls
    // setValue(2), and the undo after it setValue(1).
    undoManager.registerUndo(&document, [this, step] {
        value = 1;
        registerUndoStep(undoManager, &document, reversed(step));
    });
    undoManager.closeEventGroup();
    undoManager.undo();
    EXPECT_EQ(value, 1);
    undoManager.redo();
    EXPECT_EQ(value, 2);
    undoManager.undo();
    EXPECT_EQ(value, 1);
}

} // namespace
