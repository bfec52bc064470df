#pragma once

#include "platform/EventLoopBlockWatch.h"
#include "store/StateCapture.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QWidget;
class StatePersistence;
class TextMeasurer;

// The board opened at the start, read, parsed and rebuilt on a worker thread while the
// interface comes up, so that the overlay shows without waiting for a large board. Until the
// board is open the overlay's input (pointer, wheel, keys) is held, not handled: nothing may
// change a board whose items are still to come, and what a user who starts drawing at once does
// must not be lost. Once the board's items are in the store, what must find them there runs:
// the steps given to whenOpen(), in the order they were given, each on a later turn of the
// event loop of its own (the frame that shows the board comes first), then the held input,
// event by event in the order it came, each on a turn of the event loop of its own as if it had
// just arrived (an undo step still ends with the input that made it). Drags are refused until
// then: what they carry is gone by the time the board opens. The longest time the main thread
// was held from the board's arrival to a second after it opened is logged. Main thread.
class BoardOpening : public QObject {
    Q_OBJECT
public:
    // Opens what was read on the store, on the main thread.
    using Open = std::function<void(ReadBoardState read)>;

    // Starts reading the board. The persistence object and the measurer must outlive this.
    BoardOpening(StatePersistence& persistence, const QUuid& boardId, const TextMeasurer& measurer,
        Open open, QObject* parent = nullptr);
    // Waits for the worker when the board is still being read: it reads through the measurer.
    ~BoardOpening() override;
    BoardOpening(const BoardOpening&) = delete;
    BoardOpening& operator=(const BoardOpening&) = delete;

    // How many input events are held before the board is open. A pointer reports a few hundred
    // moves a second, and a large board opens within a second or two: this holds several
    // seconds of drawing. Past it, a move takes the place of a move held last, so that a stroke
    // still ends where the pointer was; the rarer presses, releases, keys and wheel turns are
    // still held, up to twice as many events in all, and dropped after that.
    static constexpr std::size_t mostHeldInputs = 4096;

    // The board's items are in the store.
    bool isOpen() const { return isOpen_; }
    // Runs the step now when the board is open and what waited for it has run, else after.
    void whenOpen(std::function<void()> step);
    // Holds the input of this window and the widgets in it until the board is open.
    void holdInputOf(QWidget* window);
    // Whether input is still held or handed on: the input held until the board opened is
    // replayed one event a turn, and input that comes meanwhile waits behind it.
    bool isHoldingInput() const { return !heldWindow_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An input event that came before the board, with the object it was sent to.
    struct HeldInput {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    void finish();
    // Runs the oldest step waiting for the board, and asks for the next on a later turn; once
    // none is left, the board is open and the held input is handed on.
    void runNextWaitingStep();
    bool isHeld(QObject* receiver) const;
    void hold(QObject* receiver, const QEvent& event);
    // Hands the oldest held event to its receiver, and asks for the next on a later turn.
    void replayNext();
    void stopHolding();
    void logLongestBlock();

    Open open_;
    // The board is read on a thread of its own, not on one of Qt's shared pool: the reading
    // waits on the persistence queue for most of its time, while the shared pool's threads are
    // what the raster engine splits its fills over and the parse its parts (a two-core machine
    // has two), and the overlay's first frame waited for one.
    QThreadPool readingThread_;
    QFutureWatcher<ReadBoardState> reading_;
    bool isOpen_ = false;
    // From the board open until the steps that waited for it have run: a step given meanwhile
    // waits behind them.
    bool isRunningSteps_ = false;
    std::deque<std::function<void()>> waiting_;
    QPointer<QWidget> heldWindow_;
    std::deque<HeldInput> held_;
    // While a held event is handed on, the filter lets it and what it becomes pass.
    EventLoopBlockWatch blocks_;
};
