#include "main/BoardOpening.h"

#include "platform/InputReplay.h"
#include "platform/ProcessStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcBoardOpening, "app.lumivo.BoardOpening")

namespace {

// How long after the board opened its longest main-thread block is still looked for: the
// board's first picture, painted on a worker, is shown within it.
constexpr int blockWatchAfterOpenMilliseconds = 1000;

// What a user does to a window: none of it reaches the overlay before its board is open.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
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
        return true;
    default:
        return false;
    }
}

// A drag's data belongs to the drag, which is over before the board opens: it is not held but
// refused, so that the program dragging it goes on offering it and a later move, once the board
// is open, is taken. Taken here and dropped, its drop went to a window that never saw it enter.
bool isDrag(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

bool isMove(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::TabletMove || type == QEvent::TouchUpdate;
}

} // namespace

BoardOpening::BoardOpening(StatePersistence& persistence, const QUuid& boardId,
    const TextMeasurer& measurer, Open open, QObject* parent)
    : QObject(parent)
    , open_(std::move(open))
{
    readingThread_.setMaxThreadCount(1);
    connect(&reading_, &QFutureWatcher<ReadBoardState>::finished, this, &BoardOpening::finish);
    reading_.setFuture(QtConcurrent::run(&readingThread_, [&persistence, boardId, &measurer] {
        return readBoardState(persistence, boardId, measurer);
    }));
}

BoardOpening::~BoardOpening()
{
    // Once open the result has been taken, and the future holds nothing to wait for.
    if (!isOpen_)
        reading_.waitForFinished();
    stopHolding();
}

void BoardOpening::whenOpen(std::function<void()> step)
{
    if (isOpen_ && !isRunningSteps_)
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
    if (!InputReplay::isRunning() && isInput(event->type()) && isHeld(watched)) {
        if (isDrag(event->type())) {
            event->ignore();
            return true;
        }
        hold(watched, *event);
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BoardOpening::hold(QObject* receiver, const QEvent& event)
{
    if (held_.size() >= mostHeldInputs) {
        HeldInput& last = held_.back();
        if (isMove(event.type()) && last.event->type() == event.type()
            && last.receiver == receiver) {
            last.event = InputReplay::copyToHold(event);
            return;
        }
        if (held_.size() >= 2 * mostHeldInputs)
            return;
    }
    held_.push_back({ receiver, InputReplay::copyToHold(event) });
}

void BoardOpening::finish()
{
    isOpen_ = true;
    isRunningSteps_ = true;
    blocks_.start();
    // Taken, not copied: a large board's items are many.
    open_(reading_.future().takeResult());
    // What waits for the board runs on later turns of the event loop, one step a turn: the
    // frame the board asked for comes first, and no turn holds the main thread for all of it.
    QMetaObject::invokeMethod(this, &BoardOpening::runNextWaitingStep, Qt::QueuedConnection);
}

void BoardOpening::runNextWaitingStep()
{
    if (!waiting_.empty()) {
        const std::function<void()> step = std::move(waiting_.front());
        waiting_.pop_front();
        step();
        QMetaObject::invokeMethod(this, &BoardOpening::runNextWaitingStep, Qt::QueuedConnection);
        return;
    }
    isRunningSteps_ = false;
    if (const std::optional<qint64> elapsed = millisecondsSinceProcessStart())
        qCInfo(lcBoardOpening) << "Board open and taking input" << *elapsed
                               << "ms after the process started";
    QTimer::singleShot(blockWatchAfterOpenMilliseconds, this, &BoardOpening::logLongestBlock);
    // Input that comes while the held input is handed on waits behind it.
    if (held_.empty()) {
        stopHolding();
        return;
    }
    qCInfo(lcBoardOpening) << "Held" << held_.size() << "input events until the board was open";
    QMetaObject::invokeMethod(this, &BoardOpening::replayNext, Qt::QueuedConnection);
}

void BoardOpening::logLongestBlock()
{
    blocks_.stop();
    qCInfo(lcBoardOpening)
        << "Longest main-thread block from the board's arrival to a second after it opened:"
        << blocks_.longestBlockMilliseconds() << "ms";
}

void BoardOpening::replayNext()
{
    if (held_.empty()) {
        stopHolding();
        return;
    }
    const HeldInput input = std::move(held_.front());
    held_.pop_front();
    if (input.receiver) {
        const InputReplay::Scope replaying;
        QCoreApplication::sendEvent(input.receiver, input.event.get());
    }
    // Its handling may have put a filter of its own on the application (a held key opened the
    // palette), which would see input that comes now before the hold does: a Return would
    // overtake the name typed before it. The hold goes first again.
    if (heldWindow_) {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }
    // Asked after the event was handled: what its handling queued runs first.
    QMetaObject::invokeMethod(this, &BoardOpening::replayNext, Qt::QueuedConnection);
}

void BoardOpening::stopHolding()
{
    qApp->removeEventFilter(this);
    heldWindow_.clear();
    held_.clear();
}
