#include "platform/PortalScreenCapture.h"

#include "platform/CaptureHold.h"
#include "platform/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <cmath>

Q_LOGGING_CATEGORY(lcPortalCapture, "app.lumivo.PortalScreenCapture")

namespace {

Error refusedError()
{
    return ScreenCaptureError::make(ScreenCaptureError::refused,
        QStringLiteral("The desktop did not allow Lumivo to take a picture of the screen"));
}

// The virtual desktop: every screen's geometry together.
QRect desktopRect()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// Reads the portal's picture and removes its file, whatever the outcome. Runs on a worker.
Expected<QImage> readAndRemove(const QString& path)
{
    const auto removed = qScopeGuard([&path] { QFile::remove(path); });
    const auto failure = [](const QString& why) {
        return ScreenCaptureError::make(ScreenCaptureError::grabFailed,
            QStringLiteral("The desktop's picture of the screen could not be read: %1").arg(why));
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return failure(QStringLiteral("it is not a file"));
    if (info.size() > PortalScreenCapture::maximumFileBytes)
        return failure(QStringLiteral("it is too large"));
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid()
        || qint64(size.width()) * size.height() > PortalScreenCapture::maximumPixels)
        return failure(QStringLiteral("its size is missing or too large"));
    QImage picture = reader.read();
    if (picture.isNull())
        return failure(reader.errorString());
    return picture;
}

} // namespace

PortalScreenCapture::PortalScreenCapture(
    QDBusConnection bus, std::unique_ptr<ScreenCapture> windowCapture)
    : bus_(std::move(bus))
    , windowCapture_(std::move(windowCapture))
{
}

PortalScreenCapture::~PortalScreenCapture() = default;

void PortalScreenCapture::probe()
{
    if (isProbing_)
        return;
    isProbing_ = true;
    PortalRequest::readVersion(
        bus_, QString::fromLatin1(interfaceName), this, [this](uint version) {
            version_ = version;
            isProbing_ = false;
            qCInfo(lcPortalCapture) << "The desktop portal's screenshot interface:"
                                    << (isAvailable() ? "available" : "missing");
            emit probed(isAvailable());
        });
}

void PortalScreenCapture::checkWorks(std::function<void(Expected<void>)> done)
{
    // The portal may have started, or gone, since the last answer.
    PortalRequest::readVersion(bus_, QString::fromLatin1(interfaceName), this,
        [this, done = std::move(done)](uint version) {
            version_ = version;
            if (version > 0) {
                done({});
                return;
            }
            done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
                QStringLiteral("the desktop portal offers no screenshots")));
        });
}

QImage PortalScreenCapture::cropToRect(
    const QImage& desktopPicture, const QRect& desktop, const QRect& rect)
{
    if (desktopPicture.isNull() || desktop.isEmpty())
        return QImage();
    const double scaleX = double(desktopPicture.width()) / desktop.width();
    const double scaleY = double(desktopPicture.height()) / desktop.height();
    const QRect wanted = rect.intersected(desktop);
    if (wanted.isEmpty())
        return QImage();
    const QRect pixels(int(std::floor((wanted.x() - desktop.x()) * scaleX)),
        int(std::floor((wanted.y() - desktop.y()) * scaleY)),
        int(std::ceil(wanted.width() * scaleX)), int(std::ceil(wanted.height() * scaleY)));
    QImage part = desktopPicture.copy(pixels.intersected(desktopPicture.rect()));
    part.setDevicePixelRatio(scaleX);
    return part;
}

void PortalScreenCapture::captureBelow(QWindow* window, const QRect& rect, Completion done)
{
    if (!version_) {
        connect(
            this, &PortalScreenCapture::probed, this,
            [this, guarded = QPointer<QWindow>(window), rect, done = std::move(done)](
                bool) mutable { captureBelow(guarded, rect, std::move(done)); },
            Qt::SingleShotConnection);
        probe();
        return;
    }
    if (!isAvailable()) {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
            QStringLiteral("Screen capture needs the desktop portal's screenshot interface, and "
                           "this session has none")));
        return;
    }
    if (!window || !CaptureHold::begin(*window)) {
        takePicture(nullptr, rect, std::move(done));
        return;
    }
    QTimer::singleShot(settleMilliseconds, this,
        [this, guarded = QPointer<QWindow>(window), rect, done = std::move(done)]() mutable {
            takePicture(guarded, rect, std::move(done));
        });
}

void PortalScreenCapture::takePicture(QPointer<QWindow> window, QRect rect, Completion done)
{
    const QVariantMap options { { QStringLiteral("interactive"), false },
        { QStringLiteral("modal"), false } };
    PortalRequest::call(bus_, QString::fromLatin1(interfaceName), QStringLiteral("Screenshot"),
        { QString(), options },
        [this, self = QPointer(this), window, rect, done = std::move(done)](
            uint response, const QVariantMap& results) mutable {
            if (!self)
                return;
            const QUrl uri(results.value(QStringLiteral("uri")).toString());
            if (response != PortalRequest::success || !uri.isLocalFile()) {
                if (uri.isLocalFile())
                    QFile::remove(uri.toLocalFile());
                // Cancelled is the user's no; anything else is a failure of the desktop's.
                pictureTaken(window, rect, std::move(done),
                    response == PortalRequest::cancelled
                        ? Expected<QImage>(refusedError())
                        : Expected<QImage>(ScreenCaptureError::make(ScreenCaptureError::grabFailed,
                            QStringLiteral("The desktop gave no picture of the screen"))));
                return;
            }
            auto* watcher = new QFutureWatcher<Expected<QImage>>(this);
            connect(watcher, &QFutureWatcherBase::finished, this,
                [this, watcher, window, rect, done = std::move(done)]() mutable {
                    watcher->deleteLater();
                    pictureTaken(window, rect, std::move(done), watcher->result());
                });
            watcher->setFuture(
                QtConcurrent::run([path = uri.toLocalFile()] { return readAndRemove(path); }));
        });
}

void PortalScreenCapture::pictureTaken(
    QPointer<QWindow> window, QRect rect, Completion done, Expected<QImage> picture)
{
    CaptureHold::end(window);
    if (!picture) {
        done(std::move(picture));
        return;
    }
    QImage part = cropToRect(*picture, desktopRect(), rect);
    if (part.isNull()) {
        done(ScreenCaptureError::make(ScreenCaptureError::grabFailed,
            QStringLiteral("The rectangle lies outside the screen")));
        return;
    }
    done(std::move(part));
}

void PortalScreenCapture::captureWindow(QWindow* window, const QRect& rect, Completion done)
{
    if (!windowCapture_) {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
            QStringLiteral("The window's own pixels cannot be read in this session")));
        return;
    }
    windowCapture_->captureWindow(window, rect, std::move(done));
}
