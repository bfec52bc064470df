/*
 * Shows plain text that may grow in quick steps and keeps the widget exactly as tall as it.
 * setShownText only records the newest text and starts the frame timer; the timer calls flush,
 * which edits the document, and the layout's size change then runs fitHeight. A resize runs
 * fitHeight too, because a new width wraps the lines differently.
 */
#include "ui/StreamingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTimerEvent>
#include <QtMath>

StreamingTextView::StreamingTextView(QWidget* parent)
    : QTextEdit(parent)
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
    document()->setDocumentMargin(0);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &StreamingTextView::fitHeight);
    fitHeight();
}

void StreamingTextView::setShownText(const QString& text)
{
    pending_ = text;
    hasPending_ = pending_ != shown_;
    // A running timer is left alone: restarting it would let updates faster than a frame postpone
    // the display indefinitely.
    if (hasPending_ && !frame_.isActive())
        frame_.start(frameMs, this);
}

void StreamingTextView::flush()
{
    // QBasicTimer repeats until stopped.
    frame_.stop();
    if (!hasPending_)
        return;
    hasPending_ = false;
    // Going from "Hel" to "Hello" inserts just "lo". An empty shown text takes the other branch,
    // so the first text counts as a replacement.
    if (!shown_.isEmpty() && pending_.startsWith(shown_)) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(pending_.mid(shown_.size()));
    } else {
        setPlainText(pending_);
        ++replacements_;
    }
    shown_ = pending_;
}

QSize StreamingTextView::sizeHint() const
{
    return { QTextEdit::sizeHint().width(), height() };
}

QSize StreamingTextView::minimumSizeHint() const
{
    return { 0, height() };
}

void StreamingTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void StreamingTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == frame_.timerId())
        flush();
    else
        QTextEdit::timerEvent(event);
}

void StreamingTextView::fitHeight()
{
    // The width comes first, since the wrapped height read next depends on it.
    document()->setTextWidth(viewport()->width());
    const int wanted = qCeil(document()->size().height()) + 2 * frameWidth();
    if (wanted != height())
        setFixedHeight(wanted);
}
