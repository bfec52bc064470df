#include "ui/shortcuts/KeyRecordingGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyRecordingGuard::KeyRecordingGuard(Handler handler, QWidget* grabber)
    : handler_(std::move(handler))
    , grabber_(grabber)
{
    QCoreApplication::instance()->installEventFilter(this);
    if (grabber_)
        grabber_->grabKeyboard();
}

KeyRecordingGuard::~KeyRecordingGuard()
{
    if (grabber_)
        grabber_->releaseKeyboard();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyRecordingGuard::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted: the key is an ordinary key press, not a shortcut.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Consumed at its first receiver (the window), so it is never forwarded and seen twice.
        // The handler may end the recording and delete this guard: it runs from a copy.
        const Handler handler = handler_;
        handler(static_cast<const QKeyEvent&>(*event));
        return true;
    }
    default:
        return false;
    }
}
