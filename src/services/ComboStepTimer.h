#pragma once

#include <QObject>

#include <functional>
#include <memory>

// When the later steps of a running combo happen: after a delay, or once a window of the
// program becomes the active one again (after an import dialog). Tests give a timer of their
// own and move its time by hand. Main thread only.
class ComboStepTimer {
public:
    virtual ~ComboStepTimer() = default;

    // Runs the step once, the given milliseconds from now, unless the context is gone by then.
    virtual void after(int milliseconds, QObject* context, std::function<void()> step) = 0;
    // Runs the step once, the next time a window of this program that is not a dialog gets the
    // focus, unless the context is gone by then. There is no time limit.
    virtual void whenWindowBecomesKey(QObject* context, std::function<void()> step) = 0;

    // Single-shot Qt timers and the application's focus-window changes.
    static std::shared_ptr<ComboStepTimer> system();
};
