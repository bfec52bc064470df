#pragma once

// Whether input held back earlier is being handed on now. What it stands for happened a while
// ago and is over, so it starts nothing that waits on the window system for more of the same
// gesture, such as a drag and drop waiting for the button's release. Main thread only.
class InputReplay {
public:
    InputReplay() = delete;

    static bool isRunning();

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
