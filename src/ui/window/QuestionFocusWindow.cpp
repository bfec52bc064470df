/*
 * Runs a callback once a small window of its own has the keyboard focus, or once the deadline
 * passes. take() stores the callback, starts the timer and shows the window; eventFilter()
 * requests activation on exposure and queues focusCame() on focus, which the timer calls too.
 * While no callback is stored, the window's events have no effect here.
 */
#include "ui/window/QuestionFocusWindow.h"

#include "platform/X11WindowSystem.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

Q_LOGGING_CATEGORY(lcQuestionFocus, "app.lumivo.WindowManager.questionFocus")

QuestionFocusWindow::QuestionFocusWindow(QObject* parent)
    : QObject(parent)
    , deadline_(new QTimer(this))
{
    deadline_->setSingleShot(true);
    deadline_->setInterval(focusDeadlineMilliseconds);
    connect(deadline_, &QTimer::timeout, this, [this] {
        qCInfo(lcQuestionFocus) << "The focus did not come: the desktop is asked all the same";
        focusCame();
    });
}

QuestionFocusWindow::~QuestionFocusWindow()
{
    // The window has no parent that would delete it.
    delete window_;
}

void QuestionFocusWindow::take(std::function<void()> held)
{
    held_ = std::move(held);
    if (!window_) {
        // A plain top-level window: no tool window, no dialog of the overlay's, so that the
        // desktop lists it as Lumivo's.
        window_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window_->setAttribute(Qt::WA_TranslucentBackground);
        window_->setWindowTitle(QStringLiteral("Lumivo — screen capture permission"));
        window_->resize(1, 1);
        // Creates the native window now: before the first show, windowHandle() would otherwise be
        // null.
        window_->winId();
        window_->windowHandle()->installEventFilter(this);
    }
    deadline_->start();
    qCInfo(lcQuestionFocus) << "Taking the focus for the desktop's question";
    window_->show();
    window_->activateWindow();
}

bool QuestionFocusWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (window_ && watched == window_->windowHandle() && held_) {
        // Mapped: asked for the focus as a pager asks, which the window manager grants whatever
        // input it saw last.
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed())
            X11WindowSystem::requestActivation(quint32(window_->winId()));
        // Queued, so the callback runs outside the focus event; if giveBack() comes first,
        // focusCame() finds nothing to run.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, &QuestionFocusWindow::focusCame);
    }
    return QObject::eventFilter(watched, event);
}

void QuestionFocusWindow::focusCame()
{
    deadline_->stop();
    // Emptied before the call, so each callback runs at most once and may itself call take().
    if (std::function<void()> held = std::exchange(held_, {}))
        held();
}

void QuestionFocusWindow::giveBack()
{
    deadline_->stop();
    held_ = {};
    if (window_)
        window_->hide();
}
