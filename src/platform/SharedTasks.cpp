#include "platform/SharedTasks.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Kept alive by every helper: a helper the pool starts after the call returned finds no task
// left and touches nothing else.
struct Shared {
    const std::function<void(int)>* task = nullptr; // valid while a task is left to take
    int count = 0;
    std::atomic<int> next { 0 };
    QSemaphore finished;

    // Runs tasks until none is left to take.
    void work()
    {
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            (*task)(index);
            finished.release();
        }
    }
};

} // namespace

void runSharedTasks(int count, const std::function<void(int)>& task, int helpers, QThreadPool* pool)
{
    if (count <= 0)
        return;
    const auto shared = std::make_shared<Shared>();
    shared->task = &task;
    shared->count = count;
    QThreadPool& threads = pool ? *pool : *QThreadPool::globalInstance();
    const int started = std::clamp(helpers, 0, count - 1);
    for (int i = 0; i < started; ++i)
        threads.start([shared] { shared->work(); });
    shared->work();
    shared->finished.acquire(count);
}
