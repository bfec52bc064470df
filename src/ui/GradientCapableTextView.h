#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextEdit>

#include <functional>

class AnnotationManager;

// The Qt text widget behind the in-place text editor. It owns the edited document and its
// cursor and takes the keyboard and input methods (compose and dead keys, pre-edit text), but
// paints nothing itself: the canvas paints the text, turned and mirrored with its item, and the
// caret from this widget's cursor. It covers the canvas so that canvas view points are its own
// points; pointer presses reach it only when the canvas forwards them. Its own undo is off: the
// undo and redo keys run the store's history. Main thread.
class GradientCapableTextView : public QTextEdit {
    Q_OBJECT
public:
    GradientCapableTextView(AnnotationManager& annotationManager, QWidget* parent);

    // The text composed by an input method, not yet in the document.
    const QString& preeditText() const { return preedit_; }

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
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void caretChanged();

    AnnotationManager& annotationManager_;
    QString preedit_;
};
