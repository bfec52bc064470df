#include "main/BoardOpening.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// What a user does to a window: none of it reaches the overlay before its board is open.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

BoardOpening::BoardOpening(StatePersistence& persistence, const QUuid& boardId,
    const TextMeasurer& measurer, Open open, QObject* parent)
    : QObject(parent)
    , open_(std::move(open))
{
    connect(&reading_, &QFutureWatcher<ReadBoardState>::finished, this, &BoardOpening::finish);
    reading_.setFuture(QtConcurrent::run([&persistence, boardId, &measurer] {
        return readBoardState(persistence, boardId, measurer);
    }));
}

BoardOpening::~BoardOpening()
{
    // Once open the result has been taken, and the future holds nothing to wait for.
    if (!isOpen_)
        reading_.waitForFinished();
    qApp->removeEventFilter(this);
}

void BoardOpening::whenOpen(std::function<void()> step)
{
    if (isOpen_)
        step();
    else
        waiting_.push_back(std::move(step));
}

void BoardOpening::holdInputOf(QWidget* window)
{
    if (isOpen_ || !window)
        return;
    if (!heldWindow_)
        qApp->installEventFilter(this);
    heldWindow_ = window;
}

bool BoardOpening::isHeld(QObject* receiver) const
{
    if (!heldWindow_)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window() == heldWindow_;
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return window == heldWindow_->windowHandle();
    return false;
}

bool BoardOpening::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type()) && isHeld(watched)) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BoardOpening::finish()
{
    // Taken, not copied: a large board's items are many.
    open_(reading_.future().takeResult());
    isOpen_ = true;
    qApp->removeEventFilter(this);
    heldWindow_.clear();
    for (const std::function<void()>& step : std::exchange(waiting_, {}))
        step();
}
