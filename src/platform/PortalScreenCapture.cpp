/*
 * Turns the portal's picture of the whole desktop into the rectangle a caller asked for. A capture
 * is a chain of callbacks: captureBelow waits for the interface's version, then for the desktop's
 * permission, then takes the window off the screen; takePicture gets a file from the portal and
 * has a worker decode it; pictureTaken ends the hold, crops and completes. version_ and
 * pictureGiven_ are the gates on that path, and a capture stopped at one runs captureBelow again
 * from its top once the gate opens. The completion is moved along from step to step, so a new
 * branch has to either call it or pass it on.
 */
#include "platform/PortalScreenCapture.h"

#include "platform/AppIdentity.h"
#include "platform/CaptureHold.h"
#include "platform/PortalAppRegistration.h"
#include "platform/PortalRequest.h"
#include "platform/X11WindowSystem.h"

#include <QDBusArgument>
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
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcPortalCapture, "app.lumivo.PortalScreenCapture")

namespace {

Error refusedError()
{
    return ScreenCaptureError::make(ScreenCaptureError::refused,
        QStringLiteral("The desktop did not allow Lumivo to take a picture of the screen"));
}

Error notGivenError()
{
    return ScreenCaptureError::make(ScreenCaptureError::grabFailed,
        QStringLiteral("The desktop gave no picture of the screen (where it asks whether Lumivo "
                       "may take pictures of the screen, its privacy settings keep the answer)"));
}

// No picture when the desktop was asked: its answer, now or kept from before.
Error notAllowedError()
{
    return ScreenCaptureError::make(ScreenCaptureError::refused,
        QStringLiteral("The desktop did not allow Lumivo to take pictures of the screen (its "
                       "privacy settings can change that)"));
}

// The virtual desktop: every screen's geometry together.
QRect desktopRect()
{
    // A null rectangle adds nothing to a union, so the first screen sets the start. Screens of
    // 1920x1080 at 0,0 and 1280x1024 at 1920,0 give 3200x1080. A screen left of or above the
    // origin makes x or y negative, which cropToRect subtracts again.
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// Reads the portal's picture and removes its file, whatever the outcome. Runs on a worker.
Expected<QImage> readAndRemove(const QString& path)
{
    // Declared before the reader, so it is destroyed after it: the file is removed on each return
    // below, and only once the reader has let go of it.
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
    // Asks for the size before anything is decoded, so that an oversized picture is turned down
    // before memory is set aside for its pixels.
    const QSize size = reader.size();
    // The product is widened to 64 bits first: 65536 x 65536 is 2^32, more than an int holds, and
    // the limit could not be compared with it.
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
    // A probe under way serves later callers too: its one probed signal reaches all who connected
    // meanwhile.
    if (isProbing_)
        return;
    isProbing_ = true;
    PortalRequest::readVersion(
        bus_, QString::fromLatin1(interfaceName), this, [this](uint version) {
            // Set before probed is emitted, because the waiting captures run captureBelow again
            // from that signal and would queue up once more if they still found no version.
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
            // The fresh answer also counts for later captures. No probed signal goes out here, so
            // captures waiting for the first probe are left to that probe.
            version_ = version;
            if (version > 0) {
                done({});
                return;
            }
            done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
                QStringLiteral("the desktop portal offers no screenshots")));
        });
}

// Scales the rectangle from desktop units to picture pixels. With a 1920x1080 desktop at 0,0 and a
// 2880x1620 picture the scale is 1.5, so the rectangle 101,50 33x20 becomes pixel 151,75 (from
// 151.5 and 75) with a size of 50x30 (from 49.5 and 30).
QImage PortalScreenCapture::cropToRect(
    const QImage& desktopPicture, const QRect& desktop, const QRect& rect)
{
    if (desktopPicture.isNull() || desktop.isEmpty())
        return QImage();
    const double scaleX = double(desktopPicture.width()) / desktop.width();
    const double scaleY = double(desktopPicture.height()) / desktop.height();
    // A rectangle that sticks out is cut to the desktop: 100 units wide from x 1900 on a 1920 wide
    // desktop leaves 20, so the result can be smaller than what was asked for.
    const QRect wanted = rect.intersected(desktop);
    if (wanted.isEmpty())
        return QImage();
    const QRect pixels(int(std::floor((wanted.x() - desktop.x()) * scaleX)),
        int(std::floor((wanted.y() - desktop.y()) * scaleY)),
        int(std::ceil(wanted.width() * scaleX)), int(std::ceil(wanted.height() * scaleY)));
    // Keeps the copy within the picture, since QImage::copy fills whatever lies beyond the edge
    // with blank pixels.
    QImage part = desktopPicture.copy(pixels.intersected(desktopPicture.rect()));
    // An image has one ratio for both axes, and the horizontal scale is the one used.
    part.setDevicePixelRatio(scaleX);
    return part;
}

void PortalScreenCapture::setQuestionFocus(QuestionFocus focus)
{
    // Whether take is set decides if captureBelow asks for permission beforehand; without it
    // captures go straight to the portal.
    questionFocus_ = std::move(focus);
}

void PortalScreenCapture::captureBelow(QWindow* window, const QRect& rect, Completion done)
{
    // The call is parked on probed and repeated whole, whatever the answer, so the checks below
    // see the version just stored. The single-shot connection keeps a later probe from repeating
    // the capture, and a window deleted meanwhile arrives as null, which means the screen as it
    // is.
    if (!version_) {
        connect(
            this, &PortalScreenCapture::probed, this,
            [this, guarded = QPointer<QWindow>(window), rect, done = std::move(done)](
                bool) mutable { captureBelow(guarded, rect, std::move(done)); },
            Qt::SingleShotConnection);
        // Comes after the connection, so that the signal cannot be missed however soon the answer
        // arrives.
        probe();
        return;
    }
    if (!isAvailable()) {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
            QStringLiteral("Screen capture needs the desktop portal's screenshot interface, and "
                           "this session has none")));
        return;
    }
    // Has to come before the hold begins, while the window is still on the screen. askPermission
    // sets pictureGiven_ before it reports a yes, so the repeated call passes this test instead of
    // asking again.
    if (questionFocus_.take && !pictureGiven_) {
        askPermission([this, guarded = QPointer<QWindow>(window), rect, done = std::move(done)](
                          Expected<void> given) mutable {
            if (!given) {
                done(given.error());
                return;
            }
            captureBelow(guarded, rect, std::move(done));
        });
        return;
    }
    // Without a hold nothing leaves the screen, so there is nothing to wait for. Null is passed on
    // so that pictureTaken does not end a hold this capture did not begin.
    if (!window || !CaptureHold::begin(*window)) {
        takePicture(nullptr, rect, std::move(done));
        return;
    }
    takePictureWhenWithdrawn(window, rect, std::move(done), maximumWithdrawnChecks);
}

// Polls with a timer instead of blocking, so the event loop keeps running while the window goes.
// 200 checks 10 ms apart make about two seconds at most, and the 60 ms of settling follow in every
// case. If the window is deleted on the way, the polling stops and the picture is still taken.
void PortalScreenCapture::takePictureWhenWithdrawn(
    QPointer<QWindow> window, QRect rect, Completion done, int checksLeft)
{
    // A busy window manager still shows the window's last frame, which the desktop's picture
    // would hold.
    if (window && checksLeft > 0 && X11WindowSystem::isWithdrawn(window) == false) {
        QTimer::singleShot(withdrawnCheckMilliseconds, this,
            [this, window, rect, done = std::move(done), checksLeft]() mutable {
                takePictureWhenWithdrawn(window, rect, std::move(done), checksLeft - 1);
            });
        return;
    }
    if (checksLeft == 0)
        qCWarning(lcPortalCapture) << "The window manager kept the hidden overlay; taking the "
                                      "picture all the same";
    QTimer::singleShot(
        settleMilliseconds, this, [this, window, rect, done = std::move(done)]() mutable {
            takePicture(window, rect, std::move(done));
        });
}

void PortalScreenCapture::askPermission(std::function<void(Expected<void>)> done)
{
    // Queued before the size is looked at: the caller that finds itself alone starts the question,
    // and those that come while it is open only wait for its answer.
    awaitingPermission_.push_back(std::move(done));
    if (awaitingPermission_.size() > 1)
        return;
    readKeptAnswer([this](bool allowed) {
        // A kept yes needs neither the focus nor a first picture. A kept no and a missing entry
        // both arrive as false and lead to the question.
        if (allowed) {
            pictureGiven_ = true;
            permissionAnswered({});
            return;
        }
        qCInfo(lcPortalCapture) << "Asking the desktop for a first picture, the screen as it is";
        questionFocus_.take([this] {
            askForPicture([this](Expected<QString> path) {
                // The focus goes back before any waiting capture resumes, since those may take
                // their window off the screen. giveBack may be unset, while take was checked in
                // captureBelow.
                if (questionFocus_.giveBack)
                    questionFocus_.giveBack();
                // Stored before the waiting captures are told, as they test it when they run
                // captureBelow again.
                pictureGiven_ = path.hasValue();
                qCInfo(lcPortalCapture)
                    << "The desktop" << (path ? "gave" : "gave no") << "first picture";
                if (!path) {
                    permissionAnswered(notAllowedError());
                    return;
                }
                // Only the answer counts: the picture shows the screen as it was, windows
                // that a capture takes off it included.
                QThreadPool::globalInstance()->start([file = *path] { QFile::remove(file); });
                permissionAnswered({});
            });
        });
    });
}

void PortalScreenCapture::permissionAnswered(const Expected<void>& given)
{
    // The queue is emptied before anyone is called. A callback may run captureBelow and so
    // askPermission, which would otherwise add to the vector being walked, and would find it
    // non-empty and start no new question.
    const auto waiting = std::exchange(awaitingPermission_, {});
    for (const auto& next : waiting)
        next(given);
}

void PortalScreenCapture::readKeptAnswer(std::function<void(bool allowed)> done)
{
    // The portal keeps the user's answer under the id it knows the program by, or under none
    // where it does not know it.
    PortalAppRegistration::whenRegistered(bus_, this, [this, done = std::move(done)]() mutable {
        // Worked out only after registration has run its course, then carried into the reply,
        // where it is the key to look up.
        const QString app = PortalAppRegistration::isRegistered(bus_)
            ? QString(AppIdentity::applicationId)
            : QString();
        QDBusMessage lookup = QDBusMessage::createMethodCall(QString::fromLatin1(permissionStore),
            QString::fromLatin1(permissionStorePath), QString::fromLatin1(permissionStore),
            QStringLiteral("Lookup"));
        lookup.setArguments({ QStringLiteral("screenshot"), QStringLiteral("screenshot") });
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(lookup), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, app, done = std::move(done)] {
                watcher->deleteLater();
                // No entry (an error) until the portal first asked anyone.
                const QDBusMessage reply = watcher->reply();
                const QList<QVariant> arguments = reply.arguments();
                // The reply is checked down to its signature, a map from program id to a list of
                // strings, before it is cast. Anything else counts as no kept yes, which costs a
                // question but never skips one.
                if (reply.type() != QDBusMessage::ReplyMessage || arguments.isEmpty()
                    || !arguments.front().canConvert<QDBusArgument>()
                    || arguments.front().value<QDBusArgument>().currentSignature()
                        != QLatin1String("a{sas}")) {
                    done(false);
                    return;
                }
                const auto kept = qdbus_cast<QMap<QString, QStringList>>(arguments.front());
                // A program without an entry yields an empty list, so only a list holding "yes"
                // gives true; "no" gives false.
                done(kept.value(app).contains(QStringLiteral("yes")));
            });
    });
}

void PortalScreenCapture::takePicture(QPointer<QWindow> window, QRect rect, Completion done)
{
    askForPicture([this, window, rect, done = std::move(done)](Expected<QString> path) mutable {
        // Refused now, perhaps after a change in the desktop's settings: the next capture asks
        // the desktop's question in its way again.
        pictureGiven_ = path.hasValue();
        // A failure also goes through pictureTaken, not straight to the completion, because the
        // window's hold has to be ended there.
        if (!path) {
            pictureTaken(window, rect, std::move(done), path.error());
            return;
        }
        auto* watcher = new QFutureWatcher<Expected<QImage>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, window, rect, done = std::move(done)]() mutable {
                // Deletion is deferred to the event loop, so the result can still be read on the
                // next line.
                watcher->deleteLater();
                pictureTaken(window, rect, std::move(done), watcher->result());
            });
        // Set after the connection, so that a worker that finishes quickly is still noticed. The
        // worker gets only the path and touches no member, so it can outlive this object and still
        // remove the file.
        watcher->setFuture(QtConcurrent::run([file = *path] { return readAndRemove(file); }));
    });
}

// On success the file belongs to the callback, which must remove it; a file that comes with any
// other response is removed here.
void PortalScreenCapture::askForPicture(PictureFile done)
{
    const QVariantMap options { { QStringLiteral("interactive"), false },
        { QStringLiteral("modal"), false } };
    PortalRequest::call(bus_, QString::fromLatin1(interfaceName), QStringLiteral("Screenshot"),
        { QString(), options },
        [self = QPointer(this), done = std::move(done)](uint response, const QVariantMap& results) {
            // The callbacks passed in hold a bare pointer to this object, so none may run once it
            // is gone.
            if (!self)
                return;
            // A missing uri becomes an empty URL, which is no local file and so ends as a failure
            // even when the response says success.
            const QUrl uri(results.value(QStringLiteral("uri")).toString());
            if (response == PortalRequest::success && uri.isLocalFile()) {
                done(uri.toLocalFile());
                return;
            }
            if (uri.isLocalFile())
                QFile::remove(uri.toLocalFile());
            // Cancelled is the user's no. The portal answers 2 when it refuses for the desktop
            // (a no the desktop kept from an earlier question, or a question it would not show)
            // as when the desktop fails to take the picture.
            done(response == PortalRequest::cancelled ? refusedError() : notGivenError());
        });
}

void PortalScreenCapture::pictureTaken(
    QPointer<QWindow> window, QRect rect, Completion done, Expected<QImage> picture)
{
    // Done before the outcome is looked at, so the window's hold ends after a failure too, and
    // before the completion runs.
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

// Bypasses the portal altogether, so neither the version nor the permission plays a part here.
void PortalScreenCapture::captureWindow(QWindow* window, const QRect& rect, Completion done)
{
    if (!windowCapture_) {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
            QStringLiteral("The window's own pixels cannot be read in this session")));
        return;
    }
    windowCapture_->captureWindow(window, rect, std::move(done));
}
