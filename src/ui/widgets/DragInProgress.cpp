/*
 * Holds a flag and a queue: callbacks given during a drag wait in the queue until end() runs them.
 */
#include "ui/widgets/DragInProgress.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

bool isRunning_ = false;
std::vector<Waiting>& waiting()
{
    static std::vector<Waiting> list;
    return list;
}

} // namespace

void DragInProgress::begin()
{
    isRunning_ = true;
}

void DragInProgress::end()
{
    isRunning_ = false;
    // Emptied before anything runs, so a callback that begins another drag and queues more does
    // not change the list being walked.
    const std::vector<Waiting> ready = std::exchange(waiting(), {});
    for (const Waiting& entry : ready) {
        if (entry.context)
            entry.then();
    }
}

bool DragInProgress::isRunning()
{
    return isRunning_;
}

void DragInProgress::afterIt(QObject* context, std::function<void()> then)
{
    if (!isRunning_) {
        then();
        return;
    }
    waiting().push_back({ context, std::move(then) });
}
