#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextEdit>

#include <functional>

class InPlaceTextEditing;

// The Qt text widget behind the in-place text editor. It owns the edited document and its
// cursor and takes the keyboard and input methods (compose and dead keys, pre-edit text), but
// paints nothing itself: the canvas paints the text, turned and mirrored with its item, and the
// caret from this widget's cursor. It covers the canvas so that canvas view points are its own
// points; pointer presses reach it only when the canvas forwards them, and so do the moves and
// the release of a press it took: a press places the caret (Shift extends the selection to it),
// and a drag from it selects from there to the pointer. Its own undo is off: the undo and redo
// keys run the store's history. Main thread.
class GradientCapableTextView : public QTextEdit {
    Q_OBJECT
public:
    GradientCapableTextView(InPlaceTextEditing& editing, QWidget* parent);

    // The text composed by an input method, not yet in the document, and the caret's place in it.
    const QString& preeditText() const { return preedit_; }
    int preeditCursor() const { return preeditCursor_; }
    // A press of the left button that this editor took is held: its moves select.
    bool isSelecting() const { return isSelecting_; }

    // Set by the owner: the caret's box in view points, the text position at a view point,
    // Return (true with Shift it inserts a line break instead and is not reported), Escape,
    // the keyboard coming in, and any change of the caret, selection or composed text.
    std::function<QRectF()> caretViewRect;
    std::function<int(QPointF viewPoint)> positionAt;
    std::function<void()> onReturn;
    std::function<void()> onEscape;
    std::function<void()> onFocusIn;
    std::function<void()> onCaretChanged;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void caretChanged();
    // The text position at a view point, within the text.
    int clampedPositionAt(QPointF viewPoint) const;

    InPlaceTextEditing& editing_;
    QString preedit_;
    int preeditCursor_ = 0;
    bool isSelecting_ = false;
};
