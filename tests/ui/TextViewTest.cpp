/*
 * Drives the canvas's text editor with synthetic keys, input method events and a mouse press, and
 * checks what reaches the store. Each test places a text, starts its edit through the store and
 * asserts that an editor exists before using it. Input then goes through the editor widget to the
 * stored annotation, while the caret is read back from the text view.
 */
#include "ui/TextView.h"

#include "ContentViewTestSupport.h"
#include "ui/TextCaretView.h"
#include "utils/TextMeasurer.h"

#include <QInputMethodEvent>

namespace {

class TextViewTest : public ContentViewTest {
protected:
    // The bounds come from the store's own measurer, and the corner points are computed from the
    // whole annotation, so they are set last. The returned value is a snapshot that later edits do
    // not change; tests use its id to read the current state.
    Annotation placeText(const QString& content)
    {
        Annotation text;
        text.type = AnnotationType::text;
        text.points = { QPointF(100, 100) };
        TextProperties properties;
        properties.text = content;
        text.textProperties = properties;
        text.bounds = calculateTextBounds(
            store->textMeasurer(), text.points.front(), properties, false, false);
        text.obbPoints = calculateOBBPoints(text);
        draw(text);
        return text;
    }

    QString storedText(const QUuid& id) const
    {
        // The id must name a stored text, since both lookups are dereferenced.
        return store->getAnnotationById(id)->textProperties->text;
    }

    GradientCapableTextView* editor() const { return view->textView().editor(); }
};

TEST_F(TextViewTest, TypingGoesToTheStoreAndReturnEndsTheEdit)
{
    const Annotation text = placeText(QString());
    store->startEditingText(text);
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("Hi"));
    EXPECT_EQ(storedText(text.id), QStringLiteral("Hi"));
    EXPECT_EQ(view->textView().caret(), (TextCaret { 2, 2, {} }));

    // Shift+Return adds a line break and keeps the edit open; the plain Return further down ends
    // it and leaves the text selected.
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_X);
    EXPECT_EQ(storedText(text.id), QStringLiteral("Hi\nx"));
    EXPECT_TRUE(store->currentlyEditingTextAnnotation());

    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    EXPECT_FALSE(view->textView().caret());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });
}

TEST_F(TextViewTest, AnInputMethodComposesAtTheCaretAndCommitsIntoTheText)
{
    const Annotation text = placeText(QStringLiteral("a"));
    store->startEditingText(text);
    ASSERT_TRUE(editor());
    // Text being composed shows only in the caret's preedit: the stored text stays "a" until a
    // commit string arrives.
    QInputMethodEvent composing(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(editor(), &composing);
    EXPECT_EQ(view->textView().caret()->preedit, QStringLiteral("e"));
    EXPECT_EQ(storedText(text.id), QStringLiteral("a"));

    // Its preedit is empty, so the one event both inserts the committed letter and ends the
    // composition.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(editor(), &committed);
    EXPECT_EQ(storedText(text.id), QStringLiteral("aé"));
    EXPECT_TRUE(view->textView().caret()->preedit.isEmpty());
}

TEST_F(TextViewTest, TheInputMethodFindsTheCaretWhereItIsPainted)
{
    Annotation text = placeText(QStringLiteral("abc"));
    store->startEditingText(text);
    ASSERT_TRUE(editor());
    const QRectF caret = editor()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // Read back from the store, so that the polygon is built from the annotation as it stands
    // during the edit.
    const Annotation stored = *store->getAnnotationById(text.id);
    const QPolygonF painted = TextCaretView(stored, *view->textView().caret()).caretPolygon();
    EXPECT_EQ(caret, painted.boundingRect()); // zoom 1, no offset: canvas points are view points
}

TEST_F(TextViewTest, UndoInTheEditorFollowsTheStoreHistory)
{
    const Annotation text = placeText(QString());
    store->startEditingText(text);
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    endEvent();
    // One undo takes back both letters, not just the last.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedText(text.id), QString());
    // Asked for again because the undo must leave the edit open, with the widget's text in step
    // with the store.
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QString());
}

TEST_F(TextViewTest, ClickingInTheEditedTextMovesTheCaret)
{
    const Annotation text = placeText(QStringLiteral("abcdef"));
    store->startEditingText(text);
    ASSERT_TRUE(editor());
    // Just inside the top left corner, near the left edge of the first letter, so the nearest
    // caret position is 0.
    const QPointF start = store->getAnnotationById(text.id)->bounds.topLeft() + QPointF(1, 5);
    QMouseEvent press(QEvent::MouseButtonPress, start, editor()->mapToGlobal(start), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, the child widget on which a scroll area receives its mouse events.
    QCoreApplication::sendEvent(editor()->viewport(), &press);
    EXPECT_EQ(view->textView().caret()->position, 0);
}

} // namespace
