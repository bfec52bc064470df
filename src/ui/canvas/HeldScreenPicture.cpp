/*
 * Serves parts of one held desktop picture to callers that ask for rectangles of it. A request is
 * answered at once when a picture is held; otherwise it joins waiting_, and the first one starts a
 * capture. round_ counts the calls of forget(), which is how a capture that ends late is known to
 * be stale.
 */
#include "ui/canvas/HeldScreenPicture.h"

#include "platform/PortalScreenCapture.h"
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>

#include <utility>

Q_LOGGING_CATEGORY(lcHeldScreenPicture, "app.lumivo.ContentView.screenPicture")

namespace {

// Screens left of or above the primary one give a negative origin: 1920×1080 at 0,0 beside
// 1280×1024 at -1280,0 makes 3200×1080 from -1280,0.
QRect virtualDesktop()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

} // namespace

HeldScreenPicture::HeldScreenPicture(ScreenCapture& capture, QObject* parent)
    : QObject(parent)
    , capture_(capture)
{
}

ColorSampler::Grab HeldScreenPicture::grab()
{
    return [self = QPointer(this)](const QRect& rect, std::function<void(QImage)> done) {
        if (!self) {
            done(QImage());
            return;
        }
        self->take(rect, std::move(done));
    };
}

void HeldScreenPicture::forget()
{
    picture_.reset();
    // A picture still being taken belongs to the time before, and so do the grabs waiting for
    // it: they get none.
    ++round_;
    // The list is emptied before any callback runs, so a callback may ask for another grab without
    // disturbing the loop.
    const std::vector<Waiting> waiting = std::exchange(waiting_, {});
    for (const Waiting& entry : waiting)
        entry.done(QImage());
}

void HeldScreenPicture::take(const QRect& rect, std::function<void(QImage)> done)
{
    if (picture_) {
        done(part(rect));
        return;
    }
    waiting_.push_back({ rect, std::move(done) });
    if (!taking_)
        startPicture();
}

void HeldScreenPicture::startPicture()
{
    // Set before the capture is asked for, so that an answer arriving during the call could still
    // clear it.
    taking_ = true;
    desktop_ = virtualDesktop();
    qCDebug(lcHeldScreenPicture) << "Taking a picture of the screen for the color picker";
    capture_.captureBelow(
        nullptr, desktop_, [self = QPointer(this), round = round_](Expected<QImage> picture) {
            if (!self)
                return;
            if (picture)
                self->pictureTaken(round, std::move(picture).value(), QString());
            else
                self->pictureTaken(round, std::nullopt, picture.error().message);
        });
}

void HeldScreenPicture::pictureTaken(
    std::uint64_t round, std::optional<QImage> picture, const QString& why)
{
    taking_ = false;
    // Started in round 0 and forgotten once, a capture comes back with 0 against 1: its result is
    // dropped, even a failure.
    if (round != round_) {
        // Forgotten meanwhile: the grabs asked for since wait for a new picture.
        if (!waiting_.empty())
            startPicture();
        return;
    }
    // A failure is held as a null image, so later grabs get that at once instead of asking the
    // desktop again until forget().
    picture_ = picture.value_or(QImage());
    if (!picture) {
        qCInfo(lcHeldScreenPicture).noquote() << "No picture of the screen:" << why;
        emit failed(why);
    }
    const std::vector<Waiting> waiting = std::exchange(waiting_, {});
    for (const Waiting& entry : waiting)
        entry.done(part(entry.rect));
}

QImage HeldScreenPicture::part(const QRect& rect) const
{
    if (!picture_ || picture_->isNull())
        return QImage();
    return PortalScreenCapture::cropToRect(*picture_, desktop_, rect);
}
