#include "ui/canvas/TextView.h"

#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "ui/canvas/GradientCapableTextView.h"
#include "ui/canvas/TextCaretView.h"
#include "ui/canvas/TextViewCoordinator.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <cmath>

namespace {

QString textOf(const Annotation& annotation)
{
    return annotation.textProperties ? annotation.textProperties->text : QString();
}

// The document wraps like the painted text, so that moving by lines with the arrow keys goes
// where the eye expects.
void layOutLikeThePaintedText(QTextDocument& document, const TextProperties& properties)
{
    const QFont font = createFont(properties);
    const double scale = QtTextMeasurer::layoutScale(font);
    document.setDefaultFont(QtTextMeasurer::layoutFont(font));
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setUseDesignMetrics(true);
    if (const std::optional<double> width = fixedTextWidth(properties)) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setTextWidth(*width / scale);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        document.setTextWidth(-1);
    }
    document.setDefaultTextOption(option);
}

} // namespace

TextView::TextView(const AnnotationReader& board, InPlaceTextEditing& editing, const Clock& clock,
    QWidget& canvas, std::function<QTransform()> canvasToView)
    : QObject(&canvas)
    , board_(board)
    , editing_(editing)
    , clock_(clock)
    , canvas_(canvas)
    , canvasToView_(std::move(canvasToView))
{
    connect(&board.changes(), &BoardChanges::currentlyEditingTextAnnotationChanged, this,
        &TextView::followEditing);
    connect(&board.changes(), &BoardChanges::annotationsChanged, this, &TextView::followStoredText);
    connect(&board.changes(), &BoardChanges::textNeedsUpdateCounterChanged, this,
        &TextView::followStoredText);
    canvas.installEventFilter(this);
}

bool TextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &canvas_ || !editor_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The editor covers the canvas, so that the canvas's points are its own.
        editor_->setGeometry(canvas_.rect());
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The pointer stays with the canvas, which the press reached first; the drag of a press
        // the editor took is the editor's.
        if (editor_->isSelecting()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QWidget* target = editor_->viewport();
            QMouseEvent forwarded(mouse->type(), target->mapFrom(&canvas_, mouse->position()),
                mouse->scenePosition(), mouse->globalPosition(), mouse->button(), mouse->buttons(),
                mouse->modifiers(), mouse->pointingDevice());
            QCoreApplication::sendEvent(target, &forwarded);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TextView::~TextView()
{
    // The view goes with its canvas, whose own part is already destroyed by then: a caret
    // change would reach a canvas that is only a QWidget any more.
    closeEditor();
}

std::optional<TextCaret> TextView::caret() const
{
    if (!editor_ || !coordinator_)
        return std::nullopt;
    const QTextCursor cursor = editor_->textCursor();
    return TextCaret { cursor.position(), cursor.anchor(), editor_->preeditText(),
        editor_->preeditCursor() };
}

void TextView::followEditing()
{
    const std::optional<QUuid>& editing = board_.currentlyEditingTextAnnotation();
    if (coordinator_ && (!editing || *editing != coordinator_->annotationId()))
        close();
    if (editing && !coordinator_)
        open(*editing);
}

bool TextView::takesTyping(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget)
        || qobject_cast<const QPlainTextEdit*>(&widget)
        || qobject_cast<const QAbstractSpinBox*>(&widget);
}

void TextView::open(const QUuid& id)
{
    const std::optional<Annotation> text = board_.getAnnotationById(id);
    if (!text)
        return;
    coordinator_ = std::make_unique<TextViewCoordinator>(editing_, clock_, id, textOf(*text));
    auto* editor = new GradientCapableTextView(editing_, &canvas_);
    editor_ = editor;
    editor->setGeometry(canvas_.rect());
    editor->caretViewRect = [this] { return caretViewRect(); };
    editor->positionAt = [this](QPointF viewPoint) { return positionAt(viewPoint); };
    TextViewCoordinator* coordinator = coordinator_.get();
    editor->onReturn = [this, coordinator] { coordinator->commit(editedText()); };
    editor->onEscape = [coordinator] { coordinator->cancel(); };
    editor->onFocusIn = [coordinator] { coordinator->textDidBeginEditing(); };
    editor->onCaretChanged = [this] { emit caretChanged(); };
    if (text->textProperties)
        layOutLikeThePaintedText(*editor->document(), *text->textProperties);
    showText(textOf(*text));
    // Connected once the document holds the text: setting it up is no typing. The placeholder
    // goes as the document changes, before the caret moves: a space typed first is the text's
    // own, not the placeholder to keep selected and replace by the next key.
    connect(editor->document(), &QTextDocument::contentsChange, this,
        [this](int, int removed, int added) {
            if (coordinator_ && !coordinator_->ignoreUpdates && (removed > 0 || added > 0))
                showsPlaceholder_ = false;
        });
    connect(editor, &QTextEdit::textChanged, this, [this] {
        if (!coordinator_ || !editor_ || coordinator_->ignoreUpdates)
            return;
        // Any key that changes the document takes the placeholder's place.
        showsPlaceholder_ = false;
        coordinator_->textDidChange(editor_->toPlainText());
    });
    // Keys that move the caret (End, Home, the arrows) or a click leave the placeholder
    // selected, so that the first key typed still takes its place.
    for (auto moved : { &QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged })
        connect(editor, moved, this, &TextView::keepPlaceholderSelected);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // A panel's field that took the keys during the edit gives them up when its own edit ends
    // (Return, Escape, a press elsewhere, its page or row field closing): to no widget, or to the
    // next one of the overlay, which takes no typing. They come back to the text, which the
    // canvas leaves every key to while it is edited. Another window (a dialog) keeps them.
    connect(qApp, &QApplication::focusChanged, editor, [editor](QWidget*, QWidget* now) {
        if (!editor->isVisible() || now == editor)
            return;
        if (!now || (now->window() == editor->window() && !takesTyping(*now)))
            editor->setFocus(Qt::OtherFocusReason);
    });
    emit caretChanged();
}

void TextView::close()
{
    if (closeEditor())
        emit caretChanged();
}

bool TextView::closeEditor()
{
    coordinator_.reset();
    showsPlaceholder_ = false;
    if (!editor_)
        return false;
    // Closing may run inside the editor's own key handling.
    editor_->hide();
    editor_->deleteLater();
    editor_.clear();
    return true;
}

void TextView::followStoredText()
{
    if (!coordinator_ || !editor_)
        return;
    const std::optional<Annotation> text = board_.getAnnotationById(coordinator_->annotationId());
    if (!text)
        return;
    if (text->textProperties) {
        coordinator_->ignoreUpdates = true;
        layOutLikeThePaintedText(*editor_->document(), *text->textProperties);
        coordinator_->ignoreUpdates = false;
    }
    const QString stored = textOf(*text);
    if (stored != editedText())
        showText(stored);
}

void TextView::showText(const QString& text)
{
    coordinator_->ignoreUpdates = true;
    showsPlaceholder_ = text.isEmpty();
    editor_->setPlainText(showsPlaceholder_ ? QStringLiteral(" ") : text);
    QTextCursor cursor = editor_->textCursor();
    if (showsPlaceholder_) {
        cursor.setPosition(0);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    editor_->setTextCursor(cursor);
    coordinator_->noteTextFromStore(text);
    coordinator_->ignoreUpdates = false;
}

void TextView::keepPlaceholderSelected()
{
    // Mid-way through a key that replaces it, the document no longer holds the space alone.
    if (!showsPlaceholder_ || !editor_ || editor_->toPlainText() != QLatin1String(" "))
        return;
    const QTextCursor current = editor_->textCursor();
    if (current.anchor() == 0 && current.position() == 1)
        return;
    QTextCursor cursor(editor_->document());
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
}

QString TextView::editedText() const
{
    return showsPlaceholder_ || !editor_ ? QString() : editor_->toPlainText();
}

QRectF TextView::caretViewRect() const
{
    const std::optional<TextCaret> current = caret();
    if (!current)
        return {};
    const std::optional<Annotation> text = board_.getAnnotationById(coordinator_->annotationId());
    if (!text)
        return {};
    return canvasToView_().map(TextCaretView(*text, *current).caretPolygon()).boundingRect();
}

int TextView::positionAt(QPointF viewPoint) const
{
    const std::optional<Annotation> text
        = coordinator_ ? board_.getAnnotationById(coordinator_->annotationId()) : std::nullopt;
    if (!text)
        return 0;
    bool invertible = false;
    const QTransform toCanvas = canvasToView_().inverted(&invertible);
    return invertible ? TextCaretView::positionAt(*text, toCanvas.map(viewPoint)) : 0;
}
