#pragma once

#include <functional>

class QThreadPool;

// Runs task(0) … task(count − 1), each once, on the calling thread and on up to `helpers`
// threads of the pool at once (Qt's shared pool unless another is given), and returns when all
// have run. The calling thread takes tasks just as the helpers do and waits only for tasks
// already under way, so a call made from a thread of the same pool, or while every thread of
// the pool is busy, still finishes. Tasks must not throw.
void runSharedTasks(
    int count, const std::function<void(int)>& task, int helpers, QThreadPool* pool = nullptr);
