/*
 * Turns keys, input method events and forwarded pointer events into changes of a QTextEdit's
 * document and cursor, and tells the owner through the callbacks it has set. Cursor signals,
 * selection signals and input method events all end in caretChanged(), since whoever draws the
 * caret has to learn of each of them. isSelecting_ ties a press, its moves and its release into
 * one drag. Without positionAt, presses and moves are ignored.
 */
#include "ui/canvas/GradientCapableTextView.h"

#include "platform/UndoManager.h"
#include "store/InPlaceTextEditing.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

GradientCapableTextView::GradientCapableTextView(InPlaceTextEditing& editing, QWidget* parent)
    : QTextEdit(parent)
    , editing_(editing)
{
    setObjectName(QStringLiteral("inPlaceTextEditor"));
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Set on both because QTextEdit gets its pointer events through the viewport, which is a
    // widget of its own.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Both signals are needed: a selection can be dropped while the caret stays put. One action
    // may raise both, so onCaretChanged must bear repeated calls.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { caretChanged(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { caretChanged(); });
}

QVariant GradientCapableTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method places its windows at the caret as painted, not as this widget lays out.
    if ((query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) && caretViewRect)
        return caretViewRect();
    return QTextEdit::inputMethodQuery(query);
}

void GradientCapableTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    UndoManager& undo = editing_.undoManager();
    // With nothing to undo or redo the key falls through to QTextEdit, whose own history is off.
    if (control && event->key() == Qt::Key_Z) {
        if (!shift && undo.canUndo())
            return editing_.undo();
        if (shift && undo.canRedo())
            return editing_.redo();
    }
    if (control && !shift && event->key() == Qt::Key_A)
        return selectAll();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (shift)
            return insertPlainText(QStringLiteral("\n"));
        // Without a handler the key is still swallowed, so Return alone adds no line break.
        if (onReturn)
            onReturn();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        return;
    }
    // A key held with Super is a shortcut on this desktop, never typing (the editor would take
    // Super+Alt+R as an "r"); while the text is edited it does nothing.
    if ((modifiers & Qt::MetaModifier) && !event->text().isEmpty())
        return event->accept();
    QTextEdit::keyPressEvent(event);
}

void GradientCapableTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Stored before the base class runs, because its handling can emit cursor signals whose
    // listeners may read the composed text.
    preedit_ = event->preeditString();
    // Without a caret of its own the input method's caret follows its text.
    preeditCursor_ = int(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        // With five composed characters, a start of 9 becomes 5.
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, int(preedit_.size()));
    }
    QTextEdit::inputMethodEvent(event);
    caretChanged();
}

void GradientCapableTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (onFocusIn)
        onFocusIn();
}

void GradientCapableTextView::paintEvent(QPaintEvent*)
{
    // The canvas paints the text and the caret.
}

void GradientCapableTextView::mousePressEvent(QMouseEvent* event)
{
    if (!positionAt || event->button() != Qt::LeftButton)
        return event->ignore();
    QTextCursor cursor = textCursor();
    // With anchor and caret at 2, a Shift press at 7 selects 2 to 7.
    cursor.setPosition(clampedPositionAt(event->position()),
        (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                 : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    setFocus(Qt::MouseFocusReason);
    isSelecting_ = true;
    event->accept();
}

void GradientCapableTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSelecting_ || !positionAt)
        return event->ignore();
    // A release this editor never heard (the pointer grabbed elsewhere) ends the drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        isSelecting_ = false;
        return event->ignore();
    }
    QTextCursor cursor = textCursor();
    // The anchor stays where the press left it: pressed at 3, dragged to 8 and back to 1, the
    // selection is 1 to 3.
    cursor.setPosition(clampedPositionAt(event->position()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    event->accept();
}

void GradientCapableTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isSelecting_)
        return event->ignore();
    isSelecting_ = false;
    event->accept();
}

void GradientCapableTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The event's own position is not read: the word is the one at the caret, where the preceding
    // press put it.
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
    event->accept();
}

// Callers check positionAt first, as calling an empty std::function throws. The clamp matters
// because QTextCursor refuses a position outside the document and stays where it was: for a text
// of 5 characters, 9 becomes 5, the place after the last one.
int GradientCapableTextView::clampedPositionAt(QPointF viewPoint) const
{
    return std::clamp(positionAt(viewPoint), 0, int(toPlainText().size()));
}

void GradientCapableTextView::caretChanged()
{
    if (onCaretChanged)
        onCaretChanged();
}
