/*
 * Drives the text editor that lies over the canvas and checks that each keystroke, composition and
 * pointer move ends up in the right place. A test puts a text on the canvas, opens an edit on it
 * through the store, and sends events to the editor or to the window. It then compares the stored
 * text with the caret the text view reports, and in places with the painted picture. Composed text
 * and the placeholder space of an empty text show in the caret or the editor but must not reach
 * the stored text, so many checks look at both sides.
 */
#include "ui/canvas/TextView.h"

#include "ContentViewTestSupport.h"
#include "store/InPlaceTextEdit.h"
#include "store/ItemRemoval.h"
#include "ui/canvas/TextCaretView.h"
#include "utils/TextMeasurer.h"

#include "CanvasTestSupport.h"
#include "utils/TextOutline.h"

#include <QInputMethodEvent>
#include <QTextCursor>

namespace {

// A caret (and selection) without composed text.
TextCaret plainCaret(int position, int anchor)
{
    // The caret's end comes first and the fixed end of the selection second: plainCaret(1, 0)
    // selects the first character with the caret behind it, while two equal numbers select
    // nothing.
    return TextCaret { position, anchor, {}, 0 };
}

// Texts are read back from the store rather than from the editor, so a keystroke counts only once
// it has travelled the whole way.
class TextViewTest : public ContentViewTest {
protected:
    // The returned annotation is a copy from before the edit. Its id stays good, but its text and
    // bounds go stale with the first key, so tests read the store again for those. Empty content
    // gives the state of a newly made text.
    Annotation placeText(const QString& content, std::optional<double> width = std::nullopt)
    {
        Annotation text;
        text.type = AnnotationType::text;
        text.points = { QPointF(100, 100) };
        TextProperties properties;
        properties.text = content;
        properties.width = width;
        text.textProperties = properties;
        // Measured with the store's own measurer. The bounds are filled in before
        // calculateOBBPoints() is handed the annotation, and both before the text is drawn.
        text.bounds = calculateTextBounds(
            store->textMeasurer(), text.points.front(), properties, false, false);
        text.obbPoints = calculateOBBPoints(text);
        draw(text);
        return text;
    }

    QString storedText(const QUuid& id) const
    {
        // Dereferences the annotation and its text properties unchecked, so the text must still be
        // in the store. Tests in which it may have gone look it up themselves first.
        return store->getAnnotationById(id)->textProperties->text;
    }

    // Asked for anew at each use instead of being kept, and asserted after an edit opens, since
    // the helpers send events to whatever it returns.
    GradientCapableTextView* editor() const { return view->textView().editor(); }

    // The view point on the caret at a text position of the stored text (zoom 1: canvas points
    // are view points).
    QPoint pointAt(const QUuid& id, int position) const
    {
        // Reads the stored annotation afresh and takes the middle of the caret's bounding box,
        // rounded to a whole pixel. Position 1 thus lies on the boundary between the first and
        // second character, not on either of them.
        const Annotation stored = *store->getAnnotationById(id);
        return TextCaretView(stored, plainCaret(position, position))
            .caretPolygon()
            .boundingRect()
            .center()
            .toPoint();
    }

    // The pixmap is turned into an image because only QImage gives access to single pixels.
    QImage canvasPicture() { return canvas().grab().toImage(); }

    // Return as Qt delivered it under real input (tests/fixtures/input), through the window.
    void pressRecordedReturn()
    {
        // The recording types "ab" before its Return. Starting from the Return keeps those two
        // letters out of the text under test.
        RecordedInput::load(
            RecordedInput::platforms().value(0), QStringLiteral("return-closes-field"))
            .keysFrom(Qt::Key_Return)
            .replayThroughWindow(*view->windowHandle(), {}, {});
        endEvent();
    }

    // Sends composed text without a commit string, so the stored text must stay as it was. The
    // attributes can place the caret inside the composed text.
    void compose(const QString& preedit, QList<QInputMethodEvent::Attribute> attributes = {})
    {
        QInputMethodEvent composing(preedit, attributes);
        QCoreApplication::sendEvent(editor(), &composing);
        endEvent();
    }
};

// Shift+Return breaks the line and keeps the edit open, whereas plain Return closes it and leaves
// the text selected.
TEST_F(TextViewTest, TypingGoesToTheStoreAndReturnEndsTheEdit)
{
    const Annotation text = placeText(QString());
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("Hi"));
    EXPECT_EQ(storedText(text.id), QStringLiteral("Hi"));
    // Position 2, not 3: the first letter replaced the placeholder space instead of being typed
    // next to it.
    EXPECT_EQ(view->textView().caret(), plainCaret(2, 2));

    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_X);
    EXPECT_EQ(storedText(text.id), QStringLiteral("Hi\nx"));
    EXPECT_TRUE(store->currentlyEditingTextAnnotation());

    pressRecordedReturn();
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    // With the edit closed there is no caret at all, rather than one at some last position.
    EXPECT_FALSE(view->textView().caret());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });
}

// Composed text lives in the caret's preedit until it is committed, and only the commit changes
// the store.
TEST_F(TextViewTest, AnInputMethodComposesAtTheCaretAndCommitsIntoTheText)
{
    const Annotation text = placeText(QStringLiteral("a"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    QInputMethodEvent composing(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(editor(), &composing);
    EXPECT_EQ(view->textView().caret()->preedit, QStringLiteral("e"));
    EXPECT_EQ(storedText(text.id), QStringLiteral("a"));

    // A new event has an empty preedit, so this one both ends the composition and inserts its
    // commit string. The "e" is dropped, which makes the result "aé" and not "aeé".
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(editor(), &committed);
    EXPECT_EQ(storedText(text.id), QStringLiteral("aé"));
    EXPECT_TRUE(view->textView().caret()->preedit.isEmpty());
}

// The text view is a child of the canvas and goes when the canvas does, after the canvas's own
// part is destroyed: an edit still open then closes without a caret change, which would reach
// the half-destroyed canvas.
TEST_F(TextViewTest, GoingAwayWithItsCanvasClosesTheEditSilently)
{
    const Annotation text = placeText(QStringLiteral("a"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    int caretChanges = 0;
    QObject::connect(
        &view->textView(), &TextView::caretChanged, [&caretChanges] { ++caretChanges; });
    // From here on the view is gone and must not be used. The counter is a local of the test and
    // outlives the connection, which ends with its sender.
    view.reset();
    EXPECT_EQ(caretChanges, 0);
}

// The platform uses this rectangle to place the input method's window, so it has to match the
// caret on the canvas and not one laid out by the editor itself.
TEST_F(TextViewTest, TheInputMethodFindsTheCaretWhereItIsPainted)
{
    Annotation text = placeText(QStringLiteral("abc"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    const QRectF caret = editor()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const Annotation stored = *store->getAnnotationById(text.id);
    const QPolygonF painted = TextCaretView(stored, *view->textView().caret()).caretPolygon();
    EXPECT_EQ(caret, painted.boundingRect()); // zoom 1, no offset: canvas points are view points
}

// Ctrl+Z in the editor must change the stored text too, otherwise the editor and the canvas would
// drift apart.
TEST_F(TextViewTest, UndoInTheEditorFollowsTheStoreHistory)
{
    const Annotation text = placeText(QString());
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    // Both letters are typed before endEvent(), and the single undo below takes both away again.
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    endEvent();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedText(text.id), QString());
    // Undoing back to the empty text must not close the edit, so the editor is checked again
    // before it is read.
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral(" ")) << "the placeholder is back";
    EXPECT_EQ(view->textView().caret(), plainCaret(1, 0));
}

// The editor holds a space that the store doesn't know of. Because it is selected, with the caret
// at 1 and the anchor at 0, ordinary typing overwrites it without special treatment.
TEST_F(TextViewTest, AnEmptyTextShowsOneSelectedSpaceThatTheFirstKeyReplaces)
{
    const Annotation text = placeText(QString());
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral(" "));
    EXPECT_EQ(view->textView().caret(), plainCaret(1, 0));
    EXPECT_EQ(storedText(text.id), QString()) << "the placeholder is not the text";

    // The selection's tint covers the space's width in the text's box.
    const Annotation stored = *store->getAnnotationById(text.id);
    // The stored text is empty and has no width to tint, so the text is taken as shown, with the
    // placeholder. Its one character gives two cursor positions, its left and its right edge.
    const Annotation shown = TextCaretView::composedText(stored, *view->textView().caret());
    const TextLineGeometry line = textLineGeometry(shown).front();
    ASSERT_EQ(line.cursorX.size(), 2u);
    // Halfway between those edges and halfway down the line, then mapped from the text's frame to
    // the canvas. At zoom 1 the result can be used directly as a pixel position.
    const QPointF middle = textFrame(shown).frameToCanvas.map(
        QPointF((line.cursorX[0] + line.cursorX[1]) / 2, line.top + line.height / 2));
    const QColor tinted = canvasPicture().pixelColor(middle.toPoint());
    // White or grey has equal channels and would fail here, so the margin of 20 shows a real blue
    // tint.
    EXPECT_GT(tinted.blue(), tinted.red() + 20) << "the selection's blue";

    QTest::keyClick(editor(), Qt::Key_A);
    EXPECT_EQ(storedText(text.id), QStringLiteral("a"));
    EXPECT_EQ(view->textView().caret(), plainCaret(1, 1));
}

// An edit that ends with nothing typed removes its text. What counts is whether something was
// typed, not how it looks: a space from the keyboard is kept although the placeholder looks the
// same.
TEST_F(TextViewTest, AnEmptyTextLeftWithoutTypingGoesAway)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        QString stored; // empty: the text is gone
    };
    // In the last row the Right key must not deselect the placeholder. If it did, the result would
    // be a space followed by "b" instead of "b" alone.
    const Case cases[] = {
        { "Return at once", { Qt::Key_Return }, {} },
        { "Escape at once", { Qt::Key_Escape }, {} },
        { "Backspace, then Return", { Qt::Key_Backspace, Qt::Key_Return }, {} },
        { "a typed space is kept", { Qt::Key_Space, Qt::Key_Return }, QStringLiteral(" ") },
        { "a key after the caret moved", { Qt::Key_Right, Qt::Key_B, Qt::Key_Return },
            QStringLiteral("b") },
    };
    for (const Case& c : cases) {
        const Annotation text = placeText(QString());
        InPlaceTextEdit(*store).startEditingText(text);
        ASSERT_TRUE(editor()) << c.what;
        // Through the window, as the platform hands keys to Qt: a key that ends the edit has
        // its release go to the widget that has the keyboard then.
        for (const int key : c.keys) {
            // Return is replayed from the recording and the other keys are synthesized. Both go to
            // the window, so Qt picks the receiving widget.
            if (key == Qt::Key_Return)
                pressRecordedReturn();
            else
                QTest::keyClick(view->windowHandle(), Qt::Key(key));
        }
        EXPECT_FALSE(store->currentlyEditingTextAnnotation()) << c.what;
        const std::optional<Annotation> left = store->getAnnotationById(text.id);
        // The text must be there exactly when the row names a stored text. The next check then
        // reads it only if it exists.
        EXPECT_EQ(left.has_value(), !c.stored.isEmpty()) << c.what;
        if (left) {
            EXPECT_EQ(left->textProperties->text, c.stored) << c.what;
        }
        // Each case starts on an empty canvas, so a text kept by one row can't affect the next.
        ItemRemoval(*store).clearAnnotations();
        endEvent();
    }
}

// In a new, empty text, keys that move the caret and a click on it leave the placeholder space
// selected: "ab" typed after them, then Return, as recorded on each platform, stores "ab".
TEST_F(TextViewTest, MovingTheCaretInAnEmptyTextKeepsThePlaceholderOutOfTheTypedText)
{
    struct Case {
        const char* what;
        std::function<void()> move;
    };
    // The functions ask for the editor only when they run, by which time the round's own edit is
    // open. One fetched while this list is built would not belong to it.
    const std::vector<Case> cases {
        { "End", [&] { QTest::keyClick(editor(), Qt::Key_End); } },
        { "Home", [&] { QTest::keyClick(editor(), Qt::Key_Home); } },
        { "Right", [&] { QTest::keyClick(editor(), Qt::Key_Right); } },
        { "Left", [&] { QTest::keyClick(editor(), Qt::Key_Left); } },
        { "Shift+Right", [&] { QTest::keyClick(editor(), Qt::Key_Right, Qt::ShiftModifier); } },
        { "a click behind the space",
            [&] {
                // The newest annotation is the text just placed. A point 40 to the right of its
                // middle lies behind the single space, and is mapped to the viewport because the
                // click is sent there.
                const QPoint at = editor()->viewport()->mapFrom(&canvas(),
                    store->annotations().back().bounds.center().toPoint() + QPoint(40, 0));
                QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, at);
            } },
    };
    for (const QString& platform : RecordedInput::platforms()) {
        const RecordedInput typed
            = RecordedInput::load(platform, QStringLiteral("return-closes-field"));
        for (const Case& c : cases) {
            SCOPED_TRACE(platform.toStdString() + ": " + c.what);
            const Annotation text = placeText(QString());
            InPlaceTextEdit(*store).startEditingText(text);
            ASSERT_TRUE(editor());
            c.move();
            // Checked before typing, so a failure points to the caret move and not to the replayed
            // keys.
            EXPECT_EQ(view->textView().caret(), plainCaret(1, 0));
            typed.replayThroughWindow(*view->windowHandle(), {}, {});
            endEvent();
            EXPECT_FALSE(store->currentlyEditingTextAnnotation());
            // Must stop the test if the text has gone, since storedText() would dereference
            // nothing.
            ASSERT_TRUE(store->getAnnotationById(text.id));
            EXPECT_EQ(storedText(text.id), QStringLiteral("ab"));
            ItemRemoval(*store).clearAnnotations();
            endEvent();
        }
    }
}

// An edit opens with the caret at the end of the text, so position 0 can only come from the press.
TEST_F(TextViewTest, ClickingInTheEditedTextMovesTheCaret)
{
    const Annotation text = placeText(QStringLiteral("abcdef"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    // One point inside the left edge of the box, nearer to the start of "a" than to its end.
    const QPointF start = store->getAnnotationById(text.id)->bounds.topLeft() + QPointF(1, 5);
    QMouseEvent press(QEvent::MouseButtonPress, start, editor()->mapToGlobal(start), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor()->viewport(), &press);
    EXPECT_EQ(view->textView().caret()->position, 0);
}

// Follows one drag from press to release: the press sets both ends of the selection, each move
// shifts only the caret's end, and the release fixes the result.
TEST_F(TextViewTest, DraggingAcrossTheEditedTextSelectsWhatThePointerCrosses)
{
    const Annotation text = placeText(QStringLiteral("abcdef"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    moveTo(pointAt(text.id, 1));
    press(pointAt(text.id, 1));
    EXPECT_EQ(view->textView().caret(), plainCaret(1, 1));
    moveTo(pointAt(text.id, 3));
    // The caret went to 3 while the anchor stayed at 1, so "bc" is selected.
    EXPECT_EQ(view->textView().caret(), plainCaret(3, 1)) << "the selection follows";
    moveTo(pointAt(text.id, 4));
    release(pointAt(text.id, 4));
    EXPECT_EQ(view->textView().caret(), plainCaret(4, 1));
    moveTo(pointAt(text.id, 2));
    EXPECT_EQ(view->textView().caret(), plainCaret(4, 1)) << "the drag ended";

    // Shift with a press extends the selection from its anchor.
    press(pointAt(text.id, 5), Qt::LeftButton, Qt::ShiftModifier);
    release(pointAt(text.id, 5), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->textView().caret(), plainCaret(5, 1));
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
    EXPECT_EQ(storedText(text.id), QStringLiteral("abcdef"));
    EXPECT_TRUE(store->annotations().size() == 1) << "no drag of the canvas drew anything";
}

// Takes one picture while "XYZ" is composed and one after it is committed, then compares them
// pixel by pixel. They may differ only where the composed text is underlined.
TEST_F(TextViewTest, ComposedTextPushesTheTextAfterTheCaretAside)
{
    // A fixed width keeps the box (and the selection's frame) as it is while the text grows.
    const Annotation text = placeText(QStringLiteral("abcd"), 300);
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    // textCursor() returns a copy, so moving it has no effect until it is set again. Position 2 is
    // between "b" and "c".
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(2);
    editor()->setTextCursor(cursor);
    compose(QStringLiteral("XYZ"));
    EXPECT_EQ(storedText(text.id), QStringLiteral("abcd"));
    const QImage composing = canvasPicture();
    // Has to be taken while the composition is open, because the commit empties the preedit that
    // this layout is built from.
    const Annotation shown = TextCaretView::composedText(
        *store->getAnnotationById(text.id), *view->textView().caret());
    const TextLineGeometry line = textLineGeometry(shown).front();

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("XYZ"));
    QCoreApplication::sendEvent(editor(), &committed);
    endEvent();
    ASSERT_EQ(storedText(text.id), QStringLiteral("abXYZcd"));
    // The caret moves from 2 by the three committed characters to 5.
    ASSERT_EQ(view->textView().caret(), plainCaret(5, 5));
    const QImage typed = canvasPicture();

    // Composing looks like the typed text with the caret after it, but for the underline of
    // the composed text.
    const QRectF underline = textFrame(shown).frameToCanvas.mapRect(QRectF(line.cursorX[2],
        line.underlineTop, line.cursorX[5] - line.cursorX[2], line.underlineThickness));
    // Widened by a pixel on each side, because an underline at a fractional position also colours
    // the pixels along its edges.
    const QRect band = underline.toAlignedRect().adjusted(-1, -1, 1, 1);
    ASSERT_EQ(composing.size(), typed.size());
    int differingOutside = 0;
    int differingInside = 0;
    for (int y = 0; y < typed.height(); ++y) {
        for (int x = 0; x < typed.width(); ++x) {
            // Channel differences of up to 24 are ignored, so slight variations in smoothing don't
            // count as a change.
            if (channelDistance(composing.pixelColor(x, y), typed.pixelColor(x, y)) <= 24)
                continue;
            // The condition picks which of the two counters is raised.
            ++(band.contains(x, y) ? differingInside : differingOutside);
        }
    }
    EXPECT_EQ(differingOutside, 0);
    // More pixels than the underline is wide means that at least a full row's worth of them
    // changed, not just a few stray ones.
    EXPECT_GT(differingInside, underline.width()) << "the composed text is underlined";
}

TEST_F(TextViewTest, TheCaretStandsWhereTheInputMethodPutsItInItsText)
{
    const Annotation text = placeText(QStringLiteral("ab"));
    InPlaceTextEdit(*store).startEditingText(text);
    ASSERT_TRUE(editor());
    // The first 1 is the caret's place within the composed text, and the second, being nonzero,
    // makes it visible.
    compose(QStringLiteral("xyz"), { { QInputMethodEvent::Cursor, 1, 1 } });
    // Position and anchor stay at 2, the place in the stored text. The place within "xyz" is kept
    // apart from them as the last field.
    EXPECT_EQ(view->textView().caret(), (TextCaret { 2, 2, QStringLiteral("xyz"), 1 }));
    // The input method's window goes to the caret after "abx".
    Annotation typed = *store->getAnnotationById(text.id);
    // Changes only this local copy, to lay the text out as if it had been committed. The caret is
    // then at 2 + 1 = 3.
    typed.textProperties->text = QStringLiteral("abxyz");
    EXPECT_EQ(editor()->inputMethodQuery(Qt::ImCursorRectangle).toRectF(),
        TextCaretView(typed, plainCaret(3, 3)).caretPolygon().boundingRect());
}

} // namespace
