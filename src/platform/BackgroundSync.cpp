/*
 * Runs the sync function on one worker thread: request() raises a flag and wakes it, and finish()
 * stops and joins it before reading the first error.
 */
#include "platform/BackgroundSync.h"

#include <cerrno>
#include <unistd.h>

int BackgroundSync::syncData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

BackgroundSync::BackgroundSync(int fd, SyncFunction sync)
    : fd_(fd)
    , sync_(std::move(sync))
{
}

BackgroundSync::~BackgroundSync()
{
    finish();
}

void BackgroundSync::request()
{
    {
        const std::scoped_lock lock(mutex_);
        if (stopping_)
            return;
        pending_ = true;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

int BackgroundSync::finish()
{
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    // Read without the lock: after the join no other thread can write it.
    return firstError_;
}

void BackgroundSync::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_)
            return;
        pending_ = false;
        // Unlocked during the sync so that request() need not wait for the disk; three requests
        // made meanwhile set one flag and cost one more sync.
        lock.unlock();
        const int error = sync_(fd_);
        lock.lock();
        if (error != 0 && firstError_ == 0)
            firstError_ = error;
    }
}
