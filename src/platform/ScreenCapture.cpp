/*
 * Chooses the capture that fits the session and holds the behaviour captures share unless they
 * override it. The default check runs through the virtual captureBelow, so it tests the very path
 * real captures take.
 */
#include "platform/ScreenCapture.h"

#include "platform/DesktopSession.h"
#include "platform/PortalScreenCapture.h"
#include "platform/X11ScreenCapture.h"

#include <QDBusConnection>

ScreenCapture::~ScreenCapture() = default;

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
    // Tested first, since a Wayland session may offer an X11 display as well, and that one would
    // otherwise be chosen.
    if (DesktopSession::current().isWayland) {
        auto portal = std::make_unique<PortalScreenCapture>(
            QDBusConnection::sessionBus(), X11ScreenCapture::create());
        // Started here so that the version may already be known when the first capture comes.
        portal->probe();
        return portal;
    }
    if (std::unique_ptr<X11ScreenCapture> x11 = X11ScreenCapture::create())
        return x11;
    return std::make_unique<UnavailableScreenCapture>();
}

void ScreenCapture::setQuestionFocus(QuestionFocus)
{
}

void ScreenCapture::checkWorks(std::function<void(Expected<void>)> done)
{
    captureBelow(nullptr, QRect(0, 0, 1, 1), [done = std::move(done)](Expected<QImage> picture) {
        // A null picture reported as a success still counts as a failure, so done gets a yes only
        // for real pixels.
        if (!picture)
            done(picture.error());
        else if (picture->isNull())
            done(ScreenCaptureError::make(
                ScreenCaptureError::grabFailed, QStringLiteral("The picture was empty")));
        else
            done({});
    });
}

Error ScreenCaptureError::make(Code code, const QString& message)
{
    return Error { QString::fromLatin1(domain), int(code), message };
}

namespace {

Error unavailableError()
{
    return ScreenCaptureError::make(ScreenCaptureError::unavailable,
        QStringLiteral("Screen capture needs an X11 display, and this session has none"));
}

} // namespace

void UnavailableScreenCapture::captureBelow(QWindow*, const QRect&, Completion done)
{
    done(unavailableError());
}

void UnavailableScreenCapture::captureWindow(QWindow*, const QRect&, Completion done)
{
    done(unavailableError());
}
