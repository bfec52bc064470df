#pragma once

#include <memory>

class QEvent;

// Whether input held back earlier is being handed on now. What it stands for happened a while
// ago and is over, so it starts nothing that waits on the window system for more of the same
// gesture, such as a drag and drop waiting for the button's release. Main thread only.
class InputReplay {
public:
    InputReplay() = delete;

    static bool isRunning();

    // A copy of an input event, to hand on later. Qt's pointer events share their points' data
    // with the device's current points, which each later event of the device rewrites in place:
    // a plain copy kept for later would report where the pointer went next. The copy's points
    // have data of their own.
    static std::unique_ptr<QEvent> copyToHold(const QEvent& event);

    // Marks the hand-over of one held event for its lifetime.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool wasRunning_;
    };
};
