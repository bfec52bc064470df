#include "platform/ScreenCapture.h"

#include "platform/X11ScreenCapture.h"

ScreenCapture::~ScreenCapture() = default;

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
    if (std::unique_ptr<X11ScreenCapture> x11 = X11ScreenCapture::create())
        return x11;
    return std::make_unique<UnavailableScreenCapture>();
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
