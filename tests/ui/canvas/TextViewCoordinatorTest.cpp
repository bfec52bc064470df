/*
 * Checks how typing is gathered into undo steps, how an edit ends, and which changes are not
 * stored. The fixture stores an empty text annotation and opens it for editing; the tests then
 * report texts to the coordinator as a text view would and read the result back from the store.
 * Time comes from a ManualClock, so the pauses between keys are exact.
 */
#include "ui/canvas/TextViewCoordinator.h"

#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/InPlaceTextEdit.h"
#include "utils/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

class TextViewCoordinatorTest : public AnnotationManagerTest {
protected:
    // The coordinator is already built when this body runs, but it was given only the annotation's
    // id, which the body leaves alone. calculateOBBPoints() receives the whole annotation, so
    // points, text properties and bounds are filled in first.
    TextViewCoordinatorTest()
    {
        text.type = AnnotationType::text;
        text.points = { QPointF(10, 10) };
        text.textProperties = TextProperties {};
        text.bounds = calculateTextBounds(
            store->textMeasurer(), text.points.front(), *text.textProperties, false, false);
        text.obbPoints = calculateOBBPoints(text);
        store->setAnnotations({ text });
        InPlaceTextEdit(*store).startEditingText(text);
        endEvent();
    }

    QString storedText() const { return store->getAnnotationById(text.id)->textProperties->text; }

    // Types one more letter at the given time, as its own event.
    void typeAt(double seconds, const QString& typed)
    {
        // textDidChange() is not told the time, so the clock has to be set before the call.
        clock.setUptime(seconds);
        coordinator.textDidChange(typed);
        endEvent();
    }

    // Declared in the order of use: the coordinator is built from the edit, the clock and the id,
    // so it comes last.
    Annotation text;
    ManualClock clock;
    InPlaceTextEdit editing { *store };
    TextViewCoordinator coordinator { editing, clock, text.id, QString() };
};

TEST_F(TextViewCoordinatorTest, KeysWithinTheQuietTimeOfTheLastStepJoinIt)
{
    typeAt(0, QStringLiteral("a"));
    typeAt(0.3, QStringLiteral("ab"));
    typeAt(0.6, QStringLiteral("abc"));
    typeAt(1.4, QStringLiteral("abcd")); // 1.4 s after the last step
    EXPECT_EQ(storedText(), QStringLiteral("abcd"));

    // The first three letters form one step and the fourth its own, so the first undo removes only
    // "d" and the second removes "abc".
    store->undo();
    EXPECT_EQ(storedText(), QStringLiteral("abc"));
    store->undo();
    EXPECT_EQ(storedText(), QString());
}

TEST_F(TextViewCoordinatorTest, AChangeExactlyAtTheQuietTimeJoinsTheStep)
{
    typeAt(0, QStringLiteral("a"));
    typeAt(0.7, QStringLiteral("ab"));
    // One undo clears both letters, so a pause of exactly 0.7 s still belongs to the step.
    store->undo();
    EXPECT_EQ(storedText(), QString());
}

TEST_F(TextViewCoordinatorTest, ReturnStoresWhatIsNewAndEndsTheEditSelected)
{
    typeAt(0, QStringLiteral("a"));
    // The "b" was never reported through textDidChange(), so commit() has to store it itself.
    coordinator.commit(QStringLiteral("ab"));
    endEvent();
    EXPECT_EQ(storedText(), QStringLiteral("ab"));
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });
    // The final text and the close are one step: undo opens the edit again on the earlier text.
    store->undo();
    EXPECT_EQ(storedText(), QStringLiteral("a"));
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
}

TEST_F(TextViewCoordinatorTest, EscapeEndsTheEditWithoutStoringTheText)
{
    typeAt(0, QStringLiteral("a"));
    coordinator.cancel();
    // Cancelling takes nothing back: the "a" was stored as it was typed and stays.
    EXPECT_EQ(storedText(), QStringLiteral("a"));
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
}

TEST_F(TextViewCoordinatorTest, TheViewsOwnWritesAndUnchangedTextsAreNotReported)
{
    coordinator.ignoreUpdates = true;
    typeAt(0, QStringLiteral("a"));
    coordinator.ignoreUpdates = false;
    // The ignored "a" must not count as the last known text. The text is still empty for the
    // coordinator, so this empty one is no change and makes no undo step.
    typeAt(0.1, QString());
    EXPECT_EQ(storedText(), QString());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(TextViewCoordinatorTest, AFirstEditDuringARedoIsHeldBackForAMoment)
{
    // The outer action runs on undo and registers the inner one, which thereby becomes the redo
    // action. So redo() calls textDidBeginEditing() while a redo is in progress.
    undoManager.registerUndo(store.get(), [this] {
        undoManager.registerUndo(store.get(), [this] { coordinator.textDidBeginEditing(); });
    });
    endEvent();
    store->undo();
    store->redo();
    EXPECT_TRUE(coordinator.isIgnoringAfterRedo());
    coordinator.textDidChange(QStringLiteral("a"));
    EXPECT_EQ(storedText(), QString());
    clock.advance(TextViewCoordinator::redoGuardInterval);
    EXPECT_FALSE(coordinator.isIgnoringAfterRedo());
    // The same text is reported again and stored this time, so the change held back earlier was
    // not remembered as already known.
    coordinator.textDidChange(QStringLiteral("a"));
    EXPECT_EQ(storedText(), QStringLiteral("a"));
}

} // namespace
