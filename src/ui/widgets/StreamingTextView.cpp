/*
 * Feeds a text edit from a callback, in slices paced by a timer. sourceChanged() only sets
 * changed_ and starts the timer; timerEvent(), showEvent() and flush() lead to showMore(), which
 * compares the source's text with shown_ and then appends or replaces. When the document's size
 * changes, the layout's signal runs fitHeight(), and the fixed height set there is what both size
 * hints report.
 */
#include "ui/widgets/StreamingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTimerEvent>
#include <QtMath>

#include <limits>

StreamingTextView::StreamingTextView(Source source, QWidget* parent)
    : QTextEdit(parent)
    , source_(std::move(source))
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box behind it is painted by its parent.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // Nothing is ever undone here; an undo history would grow with every piece.
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &StreamingTextView::fitHeight);
    fitHeight();
}

void StreamingTextView::sourceChanged()
{
    changed_ = true;
    // A hidden view reads its source when shown.
    if (isVisible() && !frame_.isActive())
        frame_.start(frameMs, this);
}

void StreamingTextView::flush()
{
    frame_.stop();
    if (changed_)
        showMore(std::numeric_limits<qsizetype>::max());
}

// With a limit of 8192, a first text of 20000 characters goes in as 8192 by setPlainText(), then
// as appends of 8192 and 3616 (if no cut meets a surrogate pair): three frames, one replacement
// counted. flush() passes the largest limit, so nothing is cut.
void StreamingTextView::showMore(qsizetype limit)
{
    const QString text = source_ ? source_() : QString();
    changed_ = false;
    if (text == shown_)
        return;
    const bool extends = !shown_.isEmpty() && text.startsWith(shown_);
    QStringView piece = QStringView(text).sliced(extends ? shown_.size() : 0);
    if (piece.size() > limit) {
        // Never between the two halves of a surrogate pair.
        piece = piece.first(piece.at(limit - 1).isHighSurrogate() ? limit + 1 : limit);
        changed_ = true;
    }
    if (extends) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece.toString());
        shown_.append(piece);
    } else {
        setPlainText(piece.toString());
        shown_ = piece.toString();
        ++replacements_;
    }
    if (changed_ && isVisible())
        frame_.start(frameMs, this);
}

QSize StreamingTextView::sizeHint() const
{
    return { QTextEdit::sizeHint().width(), height() };
}

QSize StreamingTextView::minimumSizeHint() const
{
    return { 0, height() };
}

void StreamingTextView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    if (changed_)
        showMore(charactersPerFrame);
}

void StreamingTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void StreamingTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == frame_.timerId()) {
        // A QBasicTimer repeats until stopped; showMore() starts it again only while text is left.
        frame_.stop();
        if (changed_)
            showMore(charactersPerFrame);
    } else {
        QTextEdit::timerEvent(event);
    }
}

// Setting the height resizes the view, which comes back here through resizeEvent(). Width and
// height are each compared before they are set, so the chain ends once both match.
void StreamingTextView::fitHeight()
{
    // A new width lays the whole text out again: set only when it changed.
    if (document()->textWidth() != viewport()->width())
        document()->setTextWidth(viewport()->width());
    const int wanted = qCeil(document()->size().height()) + 2 * frameWidth();
    if (wanted != height())
        setFixedHeight(wanted);
}
