#pragma once

#include <QObject>

class QWindow;
struct xcb_connection_t;

// A shown window that captures make invisible while it stays on the screen: fully transparent
// where a compositing manager draws the screen (the window's opacity, _NET_WM_WINDOW_OPACITY, at
// 0), shaped to nothing where the X server draws it itself (the SHAPE extension's empty bounding
// shape, which also lets the pointer through). The screen then shows what lies below the
// window, while the window stays mapped and stacked where it was, keeps the activation, and its
// widgets keep the keyboard focus. (An unmapped window hands both to another window and takes
// them back when it is mapped again: the keys typed meanwhile go elsewhere, and the focus comes
// back to a widget that may have given it up.) The last capture to end gives the window back
// its opacity or its own shape. The hold lives on the window as a child object, shared by every
// capture of it. Main thread only.
class X11TransparentHold final : public QObject {
    Q_OBJECT
public:
    // Makes the window invisible for a capture, which must end() the hold. False when it cannot
    // (no compositing manager, and an X server without the SHAPE extension).
    static bool begin(QWindow& window, xcb_connection_t* connection);
    // The end of a capture that began a hold on the window; nothing for a window that has gone.
    static void end(QWindow* window);

private:
    enum class Way { transparent, shapedToNothing };

    X11TransparentHold(QWindow& window, xcb_connection_t* connection, Way way);
    static X11TransparentHold* of(const QWindow& window);
    static bool shapes(xcb_connection_t* connection);
    void apply(QWindow& window);
    void undo(QWindow& window);

    xcb_connection_t* connection_;
    Way way_;
    double opacity_ = 1; // the window's own, given back
    int captures_ = 0;
};
