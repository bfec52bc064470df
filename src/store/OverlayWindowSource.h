#pragma once

class QWindow;

// The overlay window as the AI assistant sees it: the screen it shows on is what a prompt
// captures. The window manager provides it.
class OverlayWindowSource {
public:
    virtual ~OverlayWindowSource() = default;
    // The overlay's window; null before the overlay is set up.
    virtual QWindow* overlayWindowHandle() const = 0;
};
