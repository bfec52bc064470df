#pragma once

#include <QPoint>

#include <memory>
#include <optional>

class QScreen;
class QWindow;

// The program's windows as surfaces of the compositor's layer shell (zwlr_layer_shell_v1, which
// sway, labwc and the other wlroots compositors offer): the overlay covers a whole output above
// every window and panel, and the program's other top-level windows (dialogs, message boxes)
// open above it. The surface is made anew at each show of its window, from what was set here:
// set while the window is hidden, it holds from the next show; while it is shown, from its next
// frame. Main thread only.
class LayerShell {
public:
    virtual ~LayerShell();

    // The overlay: on the overlay layer, anchored to every edge and kept clear of no other
    // surface's exclusive zone, so that it covers its whole output. Makes the window's native
    // window; before the window is first shown.
    virtual void makeOverlay(QWindow& overlay) = 0;
    // The output the window opens on at its next show: its screen (QWindow::screen()), or, with
    // false, the output the compositor chooses.
    virtual void setOutputFromScreen(QWindow& window, bool fromScreen) = 0;
    // Whether the surface takes the keyboard while it is shown (the compositor gives it the
    // keyboard and keeps it there), or never takes it.
    virtual void setTakesKeyboard(QWindow& window, bool takes) = 0;
    // Another top-level window, above the overlay on the overlay layer, on its screen's output:
    // with a place (its top left corner, from the output's), there, else centred on the output.
    // It takes the keyboard unless setTakesKeyboard says otherwise. Makes the window's native
    // window; before the window is first shown.
    virtual void makeAboveOverlay(QWindow& window, std::optional<QPoint> placeOnOutput) = 0;

    // LayerShellQt's, where the program was built with it and runs as a native Wayland client
    // of a compositor that offers the layer shell; null elsewhere.
    static std::unique_ptr<LayerShell> create();
};
