#pragma once

#include "platform/ScreenCapture.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>

// Screen capture through the desktop portal's Screenshot interface, for Wayland sessions, where
// an X11 grab through XWayland gives a black picture. Each capture asks the portal for a
// picture of the whole desktop without a dialog ("interactive" false); the file the portal
// wrote is read on a worker, removed at once (also when it cannot be read), and the picture is
// cropped to the rectangle, mapping the virtual desktop onto the picture's pixels. A desktop
// may ask the user once whether Lumivo may take pictures (GNOME keeps the answer); a refusal
// fails the capture as refused.
//
// GNOME shows that question only while the asking program is its focused application, and
// otherwise refuses at once, asking nothing; a capture below the overlay that takes the overlay
// off the screen first would leave no window of Lumivo's with the focus. So where the session
// says how to give Lumivo that focus (setQuestionFocus, under GNOME), the first capture of a run
// first reads whether the portal keeps a yes for Lumivo; without one it gives Lumivo the focus,
// every window left where it is, asks the portal for a picture of the screen (GNOME asks now,
// above every window), drops that picture, gives the focus back, and only then goes on as
// below. Captures asked for meanwhile wait for the answer; a picture the desktop refuses later
// makes the next capture ask in that way again.
//
// captureBelow() takes a shown window off the screen first and brings it back afterwards, unless
// its owner hid it meanwhile (CaptureHold).
// captureWindow() reads the window's own pixels through the given capture of its window
// system (none: unavailable). Lives on the main thread.
class PortalScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    // Time the compositor gets to take a hidden window off the screen before the picture.
    static constexpr int settleMilliseconds = 60;
    // How often, and how many times at most, an X11 window manager is asked whether it has let a
    // hidden window go (a busy one takes its time).
    static constexpr int withdrawnCheckMilliseconds = 10;
    static constexpr int maximumWithdrawnChecks = 200;
    // The portal's file is not read beyond this size, nor a picture beyond these pixels.
    static constexpr qint64 maximumFileBytes = 512LL << 20;
    static constexpr qint64 maximumPixels = 16384LL * 16384;

    static constexpr const char* interfaceName = "org.freedesktop.portal.Screenshot";
    static constexpr const char* permissionStore = "org.freedesktop.impl.portal.PermissionStore";
    static constexpr const char* permissionStorePath
        = "/org/freedesktop/impl/portal/PermissionStore";

    PortalScreenCapture(QDBusConnection bus, std::unique_ptr<ScreenCapture> windowCapture);
    ~PortalScreenCapture() override;

    // Asks the portal for its version. Until it has answered, captures wait for the answer and
    // isAvailable() holds the capture possible.
    void probe();
    bool isProbed() const { return version_.has_value(); }

    bool isAvailable() const override { return version_.value_or(1) > 0; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override;
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override;
    void setQuestionFocus(QuestionFocus focus) override;
    // Reads the interface's version anew and takes no picture: GNOME asks the user whether
    // Lumivo may take pictures at the first one, a one-pixel check included.
    void checkWorks(std::function<void(Expected<void>)> done) override;
    // The interface's version, 0 when it is missing; nothing until the portal has answered.
    std::optional<uint> version() const { return version_; }

    // The part of a picture of the whole virtual desktop that shows the rectangle (both in
    // desktop coordinates); the picture's device pixel ratio tells its scale. Null when the
    // rectangle lies outside the desktop.
    static QImage cropToRect(const QImage& desktopPicture, const QRect& desktop, const QRect& rect);

signals:
    void probed(bool available);

private:
    using PictureFile = std::function<void(Expected<QString> path)>;

    // The portal's picture of the whole desktop as a file, or why there is none.
    void askForPicture(PictureFile done);
    // Makes sure the desktop allows pictures, asking its question where it keeps no yes; the
    // captures that wait for the answer go on then.
    void askPermission(std::function<void(Expected<void>)> done);
    void permissionAnswered(const Expected<void>& given);
    // Whether the portal's permission store keeps a yes for Lumivo's pictures.
    void readKeptAnswer(std::function<void(bool allowed)> done);
    void takePicture(QPointer<QWindow> window, QRect rect, Completion done);
    // Takes the picture once the window is off the screen: under XWayland, once the window
    // manager has let it go; then after the compositor's settling time.
    void takePictureWhenWithdrawn(
        QPointer<QWindow> window, QRect rect, Completion done, int checksLeft);
    void pictureTaken(
        QPointer<QWindow> window, QRect rect, Completion done, Expected<QImage> picture);

    QDBusConnection bus_;
    std::unique_ptr<ScreenCapture> windowCapture_;
    std::optional<uint> version_;
    bool isProbing_ = false;
    QuestionFocus questionFocus_;
    // The desktop gave a picture in this run, or keeps a yes: no question is asked.
    bool pictureGiven_ = false;
    std::vector<std::function<void(Expected<void>)>> awaitingPermission_;
};
