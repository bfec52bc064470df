#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QThread;

// A named worker that runs the work given to it one item at a time, in the order given, on a
// thread of its own: writes to one file never overlap and happen in order. Thread-safe. An
// exception thrown by an item is caught and logged and ends only that item, so work whose caller
// needs an outcome catches its own.
class SerialQueue {
public:
    explicit SerialQueue(QString name);
    // Runs everything still queued (also work queued by that work), then ends the worker
    // thread. Must not be called from the queue's own work.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& name() const { return name_; }

    // Queues the work and returns at once.
    void async(std::function<void()> work);
    // Runs the work on the queue, after everything queued before it, and waits for it. Called
    // from the queue's own work it runs at once instead, so it can never wait for itself.
    void sync(std::function<void()> work);
    // Waits until everything queued so far has run. From the queue's own work it cannot wait
    // for the work after itself, so it returns at once there.
    void flush();
    // True when called from work running on this queue.
    bool isCurrent() const;

private:
    void run();
    static void perform(const std::function<void()>& work, const QString& queueName);

    const QString name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> pending_;
    bool stopping_ = false;
    QThread* thread_ = nullptr;
};
