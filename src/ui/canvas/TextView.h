#pragma once

#include "ui/canvas/CanvasScene.h"
#include "ui/canvas/GradientCapableTextView.h"

#include <QObject>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class InPlaceTextEditing;
class AnnotationReader;
class Clock;
class TextViewCoordinator;
class QWidget;

// The in-place text editor of the canvas: while the store edits a text item, a
// GradientCapableTextView holds its text and takes the keyboard, and a TextViewCoordinator
// reports the typing to the store. The document follows the store when the store changes the
// text (undo, redo); the canvas paints the item and caret() over it. A press on the edited text
// reaches the editor through the canvas's host; the moves and release that follow stay with the
// canvas, and this view hands them to the editor while it drags a selection. An empty text shows
// one selected space while it is edited, so that the first key replaces it. Main thread.
class TextView : public QObject {
    Q_OBJECT
public:
    // The view follows the board through its read side; the editor and its coordinator write
    // through the store's text editing. Both and the clock must outlive the view; the canvas is
    // the editor's parent. canvasToView maps canvas points to the canvas widget's points.
    TextView(const AnnotationReader& board, InPlaceTextEditing& editing, const Clock& clock,
        QWidget& canvas, std::function<QTransform()> canvasToView);
    ~TextView() override;

    // The caret of the open edit; nothing while none is open.
    std::optional<TextCaret> caret() const;
    GradientCapableTextView* editor() const { return editor_; }
    TextViewCoordinator* coordinator() const { return coordinator_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The caret, the selection or the composed text moved.
    void caretChanged();

private:
    void followEditing();
    void followStoredText();
    // Whether the widget is one the user types into (a field, a text box), which keeps the keys.
    static bool takesTyping(const QWidget& widget);
    void open(const QUuid& id);
    void close();
    // Closes the editor without telling anyone; true when one was open.
    bool closeEditor();
    // Writes the text into the document without reporting it as typing; caret at the end. An
    // empty text shows one selected space instead, which the first key typed replaces.
    void showText(const QString& text);
    // Selects the placeholder again after the caret moved while it shows.
    void keepPlaceholderSelected();
    // The edited text: the document's, without the placeholder space.
    QString editedText() const;
    QRectF caretViewRect() const;
    int positionAt(QPointF viewPoint) const;

    const AnnotationReader& board_;
    InPlaceTextEditing& editing_;
    const Clock& clock_;
    QWidget& canvas_;
    std::function<QTransform()> canvasToView_;
    QPointer<GradientCapableTextView> editor_;
    std::unique_ptr<TextViewCoordinator> coordinator_;
    bool showsPlaceholder_ = false;
};
