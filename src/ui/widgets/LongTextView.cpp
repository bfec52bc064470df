#include "ui/widgets/LongTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

LongTextView::LongTextView(int maximumHeight, QWidget* parent)
    : QPlainTextEdit(parent)
    , maximumHeight_(maximumHeight)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box behind it is painted by its parent.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Nothing is ever undone here; an undo history would keep every slice.
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &LongTextView::fitHeight);
    fitHeight();
}

void LongTextView::setText(const QString& text)
{
    if (text == text_)
        return;
    frame_.stop();
    text_ = text;
    handedOver_ = 0;
    clear();
    if (isVisible())
        handOverMore();
    fitHeight();
}

QSize LongTextView::sizeHint() const
{
    return { QPlainTextEdit::sizeHint().width(), height() };
}

void LongTextView::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (!isComplete() && !frame_.isActive())
        handOverMore();
}

void LongTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != frame_.timerId()) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    frame_.stop();
    handOverMore();
}

void LongTextView::handOverMore()
{
    if (isComplete())
        return;
    qsizetype size = std::min(charactersPerFrame, text_.size() - handedOver_);
    // Never between the two halves of a surrogate pair.
    if (handedOver_ + size < text_.size() && text_.at(handedOver_ + size - 1).isHighSurrogate())
        ++size;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringView(text_).sliced(handedOver_, size).toString());
    handedOver_ += size;
    // The view stays at the top while the rest arrives.
    if (handedOver_ == size)
        verticalScrollBar()->setValue(0);
    if (!isComplete() && isVisible())
        frame_.start(frameMs, this);
}

void LongTextView::fitHeight()
{
    // The plain text layout counts lines, and a block not laid out yet as one.
    const double lines = std::max(1.0, document()->documentLayout()->documentSize().height());
    const QMargins margins = contentsMargins();
    const int wanted = int(std::ceil(lines * fontMetrics().lineSpacing())) + margins.top()
        + margins.bottom() + 2 * frameWidth();
    const int height = std::min(wanted, maximumHeight_);
    if (height != this->height())
        setFixedHeight(height);
}
