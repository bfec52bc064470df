/*
 * Tests how a text item on the board is edited in place: opening the editor, typing, closing it,
 * and undoing and redoing each of these. An InPlaceTextEdit is built afresh around the store for
 * each call, so the open edit, the selection and the tool have to live in the store and carry over
 * from one call to the next. The tests put items on the board, drive the edit, call endEvent()
 * between actions that are undone apart, and then read the store back through stored() and ids().
 */
#include "store/InPlaceTextEdit.h"
#include "TextTestSupport.h"

namespace {

class TextEditingTest : public TextStoreTest { };

TEST_F(TextEditingTest, OpeningClosesTheOtherEditAndRemovesItWhenEmpty)
{
    const Annotation empty = makeText({ 10, 10 }, QString());
    const Annotation kept = makeText({ 10, 50 }, QStringLiteral("kept"));
    const Annotation next = makeText({ 10, 90 }, QStringLiteral("next"));
    put({ empty, kept, next });
    store->setCurrentTool(AnnotationType::pen, false);

    InPlaceTextEdit(*store).startEditingText(empty);
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), empty.id);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { empty.id });
    EXPECT_EQ(store->currentTool(), AnnotationType::move);

    // Nothing closes the first edit by hand; opening another text has to do it, and that is the
    // moment when the still empty first item goes.
    InPlaceTextEdit(*store).startEditingText(kept);
    EXPECT_FALSE(store->containsAnnotation(empty.id));
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), kept.id);

    InPlaceTextEdit(*store).startEditingText(next);
    EXPECT_TRUE(store->containsAnnotation(kept.id)); // not empty: stays
    EXPECT_EQ(stored(kept.id).name, QStringLiteral("kept"));
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), next.id);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { next.id });
}

TEST_F(TextEditingTest, OpeningRefusesWhatIsNoTextOnTheBoard)
{
    const Annotation rectangle = makeRectangle(0, 0);
    const Annotation text = makeText({ 10, 10 }, QStringLiteral("a"));
    // This one has the right type but is never put on the board, while the rectangle is on the
    // board but is no text. Neither attempt may disturb the edit that is already open.
    const Annotation elsewhere = makeText({ 10, 10 }, QStringLiteral("b"));
    put({ rectangle, text });
    InPlaceTextEdit(*store).startEditingText(text);
    InPlaceTextEdit(*store).startEditingText(rectangle);
    InPlaceTextEdit(*store).startEditingText(elsewhere);
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
}

TEST_F(TextEditingTest, ClosingAnEmptyTextRemovesItAndUndoPutsItBackAtItsIndex)
{
    const Annotation below = makeRectangle(0, 0);
    const Annotation text = makeText({ 10, 10 }, QStringLiteral("was here"));
    const Annotation above = makeRectangle(50, 0);
    put({ below, text, above });
    InPlaceTextEdit(*store).startEditingText(text);
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QString(), true, true);
    endEvent();
    InPlaceTextEdit(*store).stopEditingText(true);
    endEvent();
    EXPECT_EQ(ids(), (std::vector<QUuid> { below.id, above.id }));

    // One undo is enough to bring back the words from before the edit, although the item was
    // already empty when the close removed it. Its place between the two rectangles comes back as
    // well.
    store->undo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { below.id, text.id, above.id }));
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("was here"));
    EXPECT_EQ(stored(text.id).bounds, text.bounds);
}

// Emptiness is judged on the untrimmed text, so a single space counts as content, and the item's
// name follows the text just as literally.
TEST_F(TextEditingTest, ClosingATextOfOneSpaceKeepsIt)
{
    const Annotation text = makeText({ 10, 10 }, QString());
    put({ text });
    InPlaceTextEdit(*store).startEditingText(text);
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral(" "), true, true);
    InPlaceTextEdit(*store).stopEditingText(false);
    ASSERT_TRUE(store->containsAnnotation(text.id));
    EXPECT_EQ(stored(text.id).name, QStringLiteral(" "));
}

TEST_F(TextEditingTest, UndoOfAClosedEditReopensTheEditorAndRedoClosesIt)
{
    const Annotation text = makeText({ 10, 10 }, QStringLiteral("a"));
    put({ text });
    InPlaceTextEdit(*store).startEditingText(text);
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral("ab"), true, true);
    endEvent();
    InPlaceTextEdit(*store).stopEditingText(false);
    endEvent();
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());

    store->undo(); // the close
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("ab"));

    // Redoing the close shuts the editor again but leaves the text selected.
    store->redo();
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });

    store->undo(); // the close again
    store->undo(); // the typing
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("a"));
    // Typing and closing are separate steps, so this brings back the typing alone.
    store->redo();
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("ab"));
}

TEST_F(TextEditingTest, TypingMeasuresAgainKeepingTheAnchorOrTheCentreOfATurnedText)
{
    // Unturned: the anchor stays and the box grows away from it (19 characters: 80 wide).
    const Annotation trailing = makeText({ 200, 50 }, QStringLiteral("a"), TextAlignment::trailing);
    // Turned a quarter, fixed 80 wide: typing two lines' worth keeps the centre.
    useBaseLineHeight(19);
    Annotation turned = makeText(
        { 100, 50 }, QStringLiteral("a"), TextAlignment::leading, QRectF(100, 50, 80, 20));
    turned.textProperties->width = 80;
    turned.rotation = 90;
    put({ trailing, turned });

    InPlaceTextEdit(*store).updateAnnotationText(
        trailing.id, QString(19, QLatin1Char('x')), false, false);
    // A trailing text hangs from its right edge: 120 + 80 = 200, the x of the anchor.
    EXPECT_EQ(stored(trailing.id).points.front(), QPointF(200, 50));
    EXPECT_EQ(stored(trailing.id).bounds, QRectF(120, 50, 80, 21));

    InPlaceTextEdit(*store).updateAnnotationText(
        turned.id, QString(38, QLatin1Char('x')), false, false);
    const Annotation grown = stored(turned.id);
    // The box was 20 high with its centre at y = 60. At 40 high it has to start at 60 - 20 = 40,
    // while x stays because the width is fixed.
    EXPECT_EQ(grown.bounds, QRectF(100, 40, 80, 40));
    EXPECT_EQ(grown.obbPoints, calculateOBBPoints(grown));
}

TEST_F(TextEditingTest, ATextStepUndoesToTheTextBeforeItsRegisteringCall)
{
    const Annotation text = makeText({ 10, 10 }, QString());
    put({ text });
    InPlaceTextEdit(*store).startEditingText(text);
    // This call makes a step that remembers the empty text. The next call passes false and changes
    // the text without a step of its own, so "ab" is undone together with "a".
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral("a"), true, true);
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral("ab"), false, true);
    endEvent();
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral("abc"), true, true);
    endEvent();
    InPlaceTextEdit(*store).updateAnnotationText(
        text.id, QStringLiteral("abc"), true, true); // same: no step
    endEvent();

    // Had the repeated "abc" made a step, this undo would still show "abc".
    store->undo();
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("ab"));
    store->undo();
    EXPECT_EQ(stored(text.id).textProperties->text, QString());
    store->redo(); // back to the text from before the undo
    EXPECT_EQ(stored(text.id).textProperties->text, QStringLiteral("ab"));
}

TEST_F(TextEditingTest, UndoingATextChangeWithNoEditOpenOpensTheEditor)
{
    const Annotation text = makeText({ 10, 10 }, QStringLiteral("a"));
    put({ text });
    InPlaceTextEdit(*store).updateAnnotationText(text.id, QStringLiteral("b"), true, false);
    endEvent();
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    store->undo();
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
}

TEST_F(TextEditingTest, ClosingWithNothingEditedStillEndsOnTheMoveTool)
{
    StoreLog log;
    const Annotation rectangle = makeRectangle(0, 0);
    put({ rectangle }, { rectangle.id });
    store->setCurrentTool(AnnotationType::pen, false);
    const int counter = store->textNeedsUpdateCounter();
    InPlaceTextEdit(*store).stopEditingText(true);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to find text annotation being edited")));
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    // The counter moves on even though there was no text to close.
    EXPECT_EQ(store->textNeedsUpdateCounter(), counter + 1);
}

} // namespace
