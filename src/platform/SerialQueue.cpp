/*
 * Runs work on one worker thread that sleeps while nothing is queued. async() adds items at the
 * back of the deque, and run() takes them from the front and calls them through perform(). sync()
 * and flush() build on async() and test isCurrent() first, since the worker would otherwise wait
 * for itself.
 */
#include "platform/SerialQueue.h"

#include <QLoggingCategory>
#include <QThread>

#include <exception>
#include <future>

Q_LOGGING_CATEGORY(lcSerialQueue, "app.lumivo.SerialQueue")

SerialQueue::SerialQueue(QString name)
    : name_(std::move(name))
{
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(name_);
    thread_->start();
}

SerialQueue::~SerialQueue()
{
    {
        // The flag changes under the mutex so that the worker cannot miss the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    Q_ASSERT_X(!isCurrent(), "SerialQueue", "a queue cannot be destroyed by its own work");
    thread_->wait();
    delete thread_;
}

void SerialQueue::async(std::function<void()> work)
{
    if (!work)
        return;
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::sync(std::function<void()> work)
{
    if (!work)
        return;
    if (isCurrent()) {
        perform(work, name_);
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    async([&work, &done, this] {
        perform(work, name_);
        // Reached even when the work throws, because perform() catches it; otherwise the caller
        // would wait forever.
        done.set_value();
    });
    finished.wait();
}

void SerialQueue::flush()
{
    if (isCurrent())
        return;
    sync([] {});
}

bool SerialQueue::isCurrent() const
{
    return QThread::currentThread() == thread_;
}

void SerialQueue::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty())
                return; // stopping, and everything has run
            work = std::move(pending_.front());
            pending_.pop_front();
        }
        // The lock is released by now, so the work itself can call async() on this queue.
        perform(work, name_);
    }
}

void SerialQueue::perform(const std::function<void()>& work, const QString& queueName)
{
    // One failing item must not take the worker down or reach another module.
    try {
        work();
    } catch (const std::exception& e) {
        qCWarning(lcSerialQueue) << "Work on queue" << queueName << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcSerialQueue) << "Work on queue" << queueName << "failed";
    }
}
