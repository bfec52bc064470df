#pragma once

#include "store/StateCapture.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <vector>

class QWidget;
class StatePersistence;
class TextMeasurer;

// The board opened at the start, read, parsed and rebuilt on a worker thread while the
// interface comes up, so that the overlay shows without waiting for a large board. Until the
// board is open the overlay takes no input (pointer, wheel, keys, drops: nothing may change a
// board whose items are still to come), and what must find the board open waits in turn: the
// steps given to whenOpen() run once it is, in the order they were given. Main thread.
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

    bool isOpen() const { return isOpen_; }
    // Runs the step now when the board is open, else once it is.
    void whenOpen(std::function<void()> step);
    // Holds the input of this window and the widgets in it until the board is open.
    void holdInputOf(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    bool isHeld(QObject* receiver) const;

    Open open_;
    QFutureWatcher<ReadBoardState> reading_;
    bool isOpen_ = false;
    std::vector<std::function<void()>> waiting_;
    QPointer<QWidget> heldWindow_;
};
