/*
 * Keeps one flag that tells whether held input is being handed on, raised and restored by Scope,
 * and makes the copies of events that can be held until then.
 */
#include "platform/InputReplay.h"

#include <QEvent>
#include <QEventPoint>
#include <QPointerEvent>
// The private header uses QWindow without including it.
#include <QWindow>
#include <private/qeventpoint_p.h>

namespace {

bool running = false;

} // namespace

bool InputReplay::isRunning()
{
    return running;
}

std::unique_ptr<QEvent> InputReplay::copyToHold(const QEvent& event)
{
    std::unique_ptr<QEvent> copy(event.clone());
    if (copy->isPointerEvent()) {
        auto& pointer = static_cast<QPointerEvent&>(*copy);
        for (qsizetype i = 0; i < pointer.pointCount(); ++i)
            QMutableEventPoint::detach(pointer.point(i));
    }
    return copy;
}

// Remembers the earlier value, so when an inner scope ends inside an outer one the flag stays
// true.
InputReplay::Scope::Scope()
    : wasRunning_(running)
{
    running = true;
}

InputReplay::Scope::~Scope()
{
    running = wasRunning_;
}
