#pragma once

#include <QObject>

#include <functional>

class QWindow;

// A shown window that captures have taken off the screen for their pictures. When the last of
// them ends, the window comes back to the front, unless its owner hid it meanwhile: the owner's
// latest wish wins over the captures' restoring. While captures hold it and nobody hid it, the
// window counts as shown to its owner, so that a toggle hides it rather than showing it. An owner
// whose window needs more than a plain show to come back as it was (a state the window system
// applies only once the window is mapped) says how to show it again.
//
// The hold lives on the window, as a child object: every capture of the window and its owner
// share it, and it goes with the window. Main thread only.
class CaptureHold final : public QObject {
    Q_OBJECT
public:
    // Takes a shown window off the screen for a capture, which must end() the hold. A window
    // that is not shown is left alone: false.
    static bool begin(QWindow& window);
    // The end of a capture that began a hold on the window: the last one shows the window
    // again (in its owner's way, setShowAgain), unless keepHidden() was called since. Nothing for
    // a window that has gone.
    static void end(QWindow* window);
    // Whether captures hold the window off the screen while its owner still wants it shown.
    static bool holdsShown(const QWindow& window);
    // The window's owner hides it: the captures that hold it now do not bring it back.
    static void keepHidden(QWindow& window);
    // How the window's owner shows it again when the last capture ends; by default it is shown,
    // raised and activated.
    static void setShowAgain(QWindow& window, std::function<void()> showAgain);
    // What the window's owner does to the shown window just before a capture hides it (a
    // window manager may ease a window of some kinds out, and the picture would hold it).
    static void setBeforeHide(QWindow& window, std::function<void()> beforeHide);

private:
    explicit CaptureHold(QWindow& window);
    static CaptureHold* of(const QWindow& window);
    static CaptureHold& on(QWindow& window);

    int captures_ = 0;
    bool keptHidden_ = false;
    std::function<void()> showAgain_;
    std::function<void()> beforeHide_;
};
