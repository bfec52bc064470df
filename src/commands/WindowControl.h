#pragma once

// What the window and passthrough commands ask of the overlay's window manager.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    // Shows the overlay when hidden, hides it when shown.
    virtual void toggleWindow() = 0;
    virtual bool isPassthroughMode() const = 0;
    // Applies the mode to the overlay at once.
    virtual void setIsPassthroughMode(bool passthrough) = 0;
};
