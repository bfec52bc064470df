/*
 * Turns zoom and pan requests into one scale and offset, set at once or moved there over time.
 * executeZoomChanges() applies a change to the live state to learn where it ends, rewinds, and
 * leaves advance() to walk there tick by tick. The timer runs only while animation_ or dropTimes_
 * holds something, so code that alters either has to be followed by updateTimer(). Pictures of the
 * screen arrive through a callback and are matched to the current zoom by pictureGeneration_.
 */
#include "store/ZoomManager.h"

#include "platform/Clock.h"
#include "store/ZoomWindow.h"
#include "utils/GeometryMath.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcZoomManager, "app.lumivo.ZoomManager")

namespace {

// Durations are in seconds, the unit in which advance() compares them with the clock's uptime.
constexpr double toggleDuration = 0.3;
constexpr double offsetDuration = 0.4;
constexpr double toggleDefaultScale = 2;

QString sizeText(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height());
}

QString offsetText(const std::optional<QSizeF>& offset)
{
    return offset ? sizeText(*offset) : QStringLiteral("nil");
}

bool isFinite(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

bool ZoomPosition::isUnzoomed() const
{
    // The comparison is exact, so a scale of 1.0001 still counts as zoomed. Changes that end
    // unzoomed therefore assign their end value itself, not an eased approximation of it.
    return scale == 1 && offset.width() == 0 && offset.height() == 0;
}

QString ZoomPosition::description() const
{
    return QStringLiteral("scale %1, offset %2").arg(scale).arg(sizeText(offset));
}

ZoomManager::ZoomManager(ZoomWindow& window, const Clock& clock, QObject* parent)
    : QObject(parent)
    , window_(window)
    , clock_(clock)
{
    timer_.setTimerType(Qt::PreciseTimer);
    // A 60th of a second is 16.67 ms, which rounds to a 17 ms interval. Progress is computed from
    // the clock, so the rounding affects smoothness but not the duration.
    timer_.setInterval(int(std::lround(tickInterval * 1000)));
    connect(&timer_, &QTimer::timeout, this, &ZoomManager::advance);
}

ZoomManager::~ZoomManager() = default;

void ZoomManager::setZoomScale(double scale)
{
    if (zoomScale_ == scale)
        return;
    // Stored before the signal goes out, so a slot that reads zoomScale() sees the new value.
    zoomScale_ = scale;
    emit zoomScaleChanged(scale);
}

void ZoomManager::setZoomOffset(const QSizeF& offset)
{
    if (zoomOffset_ == offset)
        return;
    zoomOffset_ = offset;
    emit zoomOffsetChanged(offset);
}

double ZoomManager::settledZoomScale() const
{
    // Where the canvas will come to rest: the end of a running change, or the present value when
    // nothing moves.
    return animation_ ? animation_->end.scale : zoomScale_;
}

QSizeF ZoomManager::settledZoomOffset() const
{
    return animation_ ? animation_->end.offset : zoomOffset_;
}

void ZoomManager::setIsZoomOutDisabled(bool disabled)
{
    if (isZoomOutDisabled_ == disabled)
        return;
    isZoomOutDisabled_ = disabled;
    emit isZoomOutDisabledChanged(disabled);
}

void ZoomManager::setZoomEffectEnabled(bool enabled)
{
    if (zoomEffectEnabled_ == enabled)
        return;
    zoomEffectEnabled_ = enabled;
    emit zoomEffectEnabledChanged(enabled);
}

void ZoomManager::setCapturedBackgroundImage(std::shared_ptr<const QImage> picture)
{
    // Raised even when the same picture is assigned again, so that a capture still under way
    // becomes outdated. pictureTaken() calls publishPicture() directly, because its own result
    // must not count as a new generation.
    ++pictureGeneration_;
    publishPicture(std::move(picture));
}

void ZoomManager::publishPicture(std::shared_ptr<const QImage> picture)
{
    if (capturedBackgroundImage_ == picture)
        return;
    capturedBackgroundImage_ = std::move(picture);
    emit capturedBackgroundImageChanged();
}

void ZoomManager::setIsPerformanceModeActive(bool active)
{
    if (isPerformanceModeActive_ == active)
        return;
    isPerformanceModeActive_ = active;
    emit isPerformanceModeActiveChanged(active);
}

bool ZoomManager::isEnabled() const
{
    return !position().isUnzoomed();
}

std::optional<QSizeF> ZoomManager::windowFrameSize() const
{
    return window_.frameSize();
}

QSizeF ZoomManager::viewSize() const
{
    return window_.frameSize().value_or(windowlessViewSize);
}

void ZoomManager::assign(const ZoomPosition& position)
{
    setZoomScale(position.scale);
    setZoomOffset(position.offset);
}

void ZoomManager::updateOffset(const QSizeF& offset)
{
    executeZoomChanges(offsetDuration, [this, offset] { setZoomOffset(offset); });
}

// For a window 1000 wide at scale 2 the horizontal range is -1000 to 0: an offset of 50 becomes 0
// and -1200 becomes -1000. Below scale 1 the lower bound would turn positive, so it is capped at 0
// and the only offset left is 0.
QSizeF ZoomManager::clamped(const QSizeF& offset, double scale, const QSizeF& frame) const
{
    // The canvas is as large as the window: scaled, it may not leave part of the window empty.
    const double lowX = std::min(frame.width() - frame.width() * scale, 0.0);
    const double lowY = std::min(frame.height() - frame.height() * scale, 0.0);
    return { std::max(std::min(offset.width(), 0.0), lowX),
        std::max(std::min(offset.height(), 0.0), lowY) };
}

QSizeF ZoomManager::clampOffset(const QSizeF& offset) const
{
    const std::optional<QSizeF> frame = window_.frameSize();
    if (!isZoomOutDisabled_ || !frame || !window_.hasContentView())
        return offset;
    return clamped(offset, zoomScale_, *frame);
}

QSizeF ZoomManager::offsetWithout(double scale, const QSizeF& frame) const
{
    if (scale >= 1 || isZoomOutDisabled_) {
        // The canvas point under the pointer stays under it.
        const QPointF pointer = window_.pointerPosition();
        // Needs the scale and offset from before the change, so it has to run before assign().
        // With the pointer at x 300, going from scale 1 and offset 0 to scale 2 gives 300 + 2 * (0
        // - 300) = -300, and canvas point 300 is still shown at 2 * 300 - 300 = 300.
        const double factor = scale / usableZoomScale(zoomScale_);
        return { pointer.x() + factor * (zoomOffset_.width() - pointer.x()),
            pointer.y() + factor * (zoomOffset_.height() - pointer.y()) };
    }
    // Zoomed out, the canvas sits in the middle of the window.
    return { (frame.width() - scale * frame.width()) * 0.5,
        (frame.height() - scale * frame.height()) * 0.5 };
}

void ZoomManager::setZoomLevel(double level, std::optional<QSizeF> offset)
{
    qCDebug(lcZoomManager).noquote() << QStringLiteral("setting zoom level to: %1, with offset %2")
                                            .arg(level)
                                            .arg(offsetText(offset));
    // Has to come before the limits: comparisons with NaN are false, so a NaN level would pass
    // through both min and max unchanged and end up in the state.
    if (!std::isfinite(level) || (offset && !isFinite(*offset))) {
        qCWarning(lcZoomManager).noquote()
            << "Ignored a zoom level or offset that is not a finite number:" << level
            << offsetText(offset);
        return;
    }
    const double lowest = isZoomOutDisabled_ ? 1.0 : minimumScale;
    const double scale = std::min(std::max(level, lowest), maximumScale);
    const std::optional<QSizeF> frame = window_.frameSize();
    if (frame && window_.hasContentView()) {
        if (!offset)
            assign({ scale, offsetWithout(scale, *frame) });
        else if (isZoomOutDisabled_)
            assign({ scale, clamped(*offset, scale, *frame) });
        else
            assign({ scale, *offset });
    }
    // Looks at the level asked for, not the limited scale. toggleZoom() relies on this exception
    // when it zooms out.
    const bool resetsToUnzoomed
        = level == 1 && offset && offset->width() == 0 && offset->height() == 0;
    if (!resetsToUnzoomed)
        updateZoomState();
}

// Inside executeZoomChanges() this runs while the state briefly holds the target, so the position
// remembered is where the change is going rather than a point on the way.
void ZoomManager::updateZoomState()
{
    qCDebug(lcZoomManager) << "updating zoom state";
    qCDebug(lcZoomManager) << "zoom is enabled:" << boolText(isEnabled());
    // Only a zoomed canvas needs the picture: taken while unzoomed it would freeze the screen
    // below the overlay.
    if (!isEnabled())
        return;
    qCDebug(lcZoomManager) << "background image set:"
                           << boolText(capturedBackgroundImage_ != nullptr);
    requestBackgroundPicture();
    lastZoomState_ = position();
    qCDebug(lcZoomManager).noquote() << "Saved last zoom state:" << lastZoomState_->description();
}

void ZoomManager::toggleZoom()
{
    if (!window_.frameSize() || !window_.hasContentView())
        return;
    if (!isEnabled()) {
        double scale = toggleDefaultScale;
        if (lastZoomState_) {
            qCDebug(lcZoomManager).noquote()
                << "Restoring saved zoom state:" << lastZoomState_->description();
            scale = lastZoomState_->scale;
        }
        // Only the scale returns: the offset follows the pointer as it is now.
        executeZoomChanges(toggleDuration, [this, scale] { setZoomLevel(scale); });
        return;
    }
    lastZoomState_ = position();
    qCDebug(lcZoomManager).noquote()
        << "Saving zoom state before reset:" << lastZoomState_->description();
    // Asked for exactly 1 at (0, 0), setZoomLevel keeps the state just remembered.
    executeZoomChanges(toggleDuration, [this] { setZoomLevel(1, QSizeF(0, 0)); });
}

void ZoomManager::increaseZoom()
{
    const double scale = std::min(zoomScale_ + step, stepLimit);
    // At the limit nothing is called. Setting the same scale again without an offset would centre
    // a canvas below scale 1 and lose its panning, which matters for the matching check in
    // decreaseZoom().
    if (scale != zoomScale_)
        setZoomLevel(scale);
}

void ZoomManager::decreaseZoom()
{
    const double scale = std::max(zoomScale_ - step, isZoomOutDisabled_ ? 1.0 : minimumScale);
    if (scale != zoomScale_)
        setZoomLevel(scale);
}

void ZoomManager::executeZoomChanges(
    double duration, const std::function<void()>& changes, std::function<void()> completion)
{
    // With a change from scale 1 to 2 standing at 1.4, one increaseZoom() run as the changes sees
    // 2 and yields 2.25; the new animation then goes from 1.4 to 2.25.
    const ZoomPosition start = position();
    // A change asked while another is shown moving builds on where that one is going: steps
    // taken in quick succession (a key pressed three times, or held) add up, rather than each
    // starting again from a point the animation was passing.
    if (animation_)
        assign(animation_->end);
    if (changes)
        changes();
    const ZoomPosition end = position();
    // The changes ran on the live state only to find the end. Rewinding puts back what was on
    // screen, though the setters signal both the jump and the return.
    assign(start);
    // Asked for before the movement starts, so the picture can arrive while the canvas is still
    // moving.
    if (!end.isUnzoomed())
        requestBackgroundPicture();
    if (std::abs(start.scale - end.scale) < scaleThreshold
        && std::abs(start.offset.width() - end.offset.width()) < offsetThreshold
        && std::abs(start.offset.height() - end.offset.height()) < offsetThreshold) {
        // Back to where the running change stands (a preview taken back before it moved much):
        // that change ends here rather than going on to where it was going.
        if (isAnimating()) {
            stopAnimation();
            updateTimer();
            assign(end);
            emit isAnimatingChanged(false);
        }
        if (completion)
            completion();
        return;
    }
    // Must be read before stopAnimation(), which empties animation_. When one animation replaces
    // another no isAnimatingChanged is sent, so listeners see one unbroken movement.
    const bool wasAnimating = isAnimating();
    // The newer change starts where the running one stands and replaces it, so the two never
    // take turns assigning the state.
    stopAnimation();
    if (zoomEffectEnabled_) {
        setIsPerformanceModeActive(true);
        animation_ = Animation { start, end, duration, clock_.uptime(), std::move(completion) };
        updateTimer();
        setIsPerformanceModeActive(false);
        if (!wasAnimating)
            emit isAnimatingChanged(true);
        return;
    }
    if (wasAnimating)
        emit isAnimatingChanged(false);
    assign(end);
    if (completion)
        completion();
    if (end.isUnzoomed())
        scheduleDrop(dropDelayWithoutEffect);
}

void ZoomManager::resetZoom()
{
    const bool wasAnimating = isAnimating();
    stopAnimation();
    // The picture goes right here, so pending drops have nothing left to do.
    dropTimes_.clear();
    updateTimer();
    setZoomOffset(QSizeF(0, 0));
    setZoomScale(1);
    // This also raises the generation, so a capture still under way is discarded when it arrives.
    setCapturedBackgroundImage(nullptr);
    if (wasAnimating)
        emit isAnimatingChanged(false);
}

void ZoomManager::restoreZoomLevel(double scale, const QSizeF& offset)
{
    const bool wasAnimating = isAnimating();
    // Stopped before the new level is set; otherwise the next tick would overwrite the restored
    // zoom with a point of the old movement. Pending drop times may stay, since advance() drops
    // the picture only when the canvas is unzoomed.
    stopAnimation();
    updateTimer();
    if (wasAnimating)
        emit isAnimatingChanged(false);
    setZoomLevel(scale, offset);
}

void ZoomManager::stopAnimation()
{
    if (!animation_)
        return;
    // Moved out and cleared before the call, so the completion finds isAnimating() false and
    // cannot be run a second time if it starts or stops a change itself. Signals and the timer are
    // left to the caller.
    std::function<void()> completion = std::move(animation_->completion);
    animation_.reset();
    if (completion)
        completion();
}

void ZoomManager::finishAnimation()
{
    // Needs a running animation. It is moved to a local because the signal or the completion may
    // start a new change and refill animation_, while the end and duration are still needed below.
    Animation finished = std::move(*animation_);
    animation_.reset();
    assign(finished.end);
    emit isAnimatingChanged(false);
    if (finished.completion)
        finished.completion();
    if (finished.end.isUnzoomed())
        scheduleDrop(finished.duration);
}

double ZoomManager::easeOut(double t)
{
    // Clamping holds the curve at its ends when the time lies outside the animation. Halfway, at t
    // 0.5, the result is 1 - 0.125 = 0.875, so a zoom from 1 to 2 already shows 1.875.
    const double rest = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

void ZoomManager::advance()
{
    const double now = clock_.uptime();
    if (animation_) {
        const double t
            = animation_->duration > 0 ? (now - animation_->startTime) / animation_->duration : 1.0;
        // Written as a negation so that a t that is NaN also ends the animation instead of being
        // assigned to the state.
        if (!(t < 1)) {
            finishAnimation();
        } else {
            const double e = easeOut(t);
            const ZoomPosition& start = animation_->start;
            const ZoomPosition& end = animation_->end;
            assign({ start.scale + (end.scale - start.scale) * e,
                start.offset + (end.offset - start.offset) * e });
        }
    }
    // Searched only after the animation step, because finishAnimation() may add a drop time and so
    // invalidate iterators taken earlier. Several times can be due at once; they lead to a single
    // drop.
    const auto due = std::remove_if(
        dropTimes_.begin(), dropTimes_.end(), [now](double time) { return time <= now; });
    const bool dropIsDue = due != dropTimes_.end();
    dropTimes_.erase(due, dropTimes_.end());
    // A change that zoomed in again since keeps the picture.
    if (dropIsDue && !isEnabled() && capturedBackgroundImage_)
        setCapturedBackgroundImage(nullptr);
    updateTimer();
}

void ZoomManager::scheduleDrop(double delay)
{
    dropTimes_.push_back(clock_.uptime() + std::max(delay, 0.0));
    updateTimer();
}

void ZoomManager::updateTimer()
{
    if (animation_ || !dropTimes_.empty()) {
        // Starting a running QTimer restarts its interval, so frequent calls would keep putting
        // off the tick.
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void ZoomManager::requestBackgroundPicture()
{
    // Allows one capture per generation. An empty captureInFlight_ equals no generation, and after
    // a reset a new capture may start while the outdated one is still under way.
    if (capturedBackgroundImage_ || captureInFlight_ == pictureGeneration_)
        return;
    const std::uint64_t generation = pictureGeneration_;
    // Set before the call, so that an answer delivered during captureBelow() can clear it. Set
    // afterwards, the mark would stay and block further requests in this generation.
    captureInFlight_ = generation;
    window_.captureBelow(
        [manager = QPointer<ZoomManager>(this), generation](std::shared_ptr<const QImage> picture) {
            if (manager)
                manager->pictureTaken(generation, std::move(picture));
        });
}

void ZoomManager::pictureTaken(std::uint64_t generation, std::shared_ptr<const QImage> picture)
{
    // A late answer from an older generation must not clear the mark of a newer request. It is
    // cleared before the checks below, so a capture that yields no picture can be tried again.
    if (captureInFlight_ == generation)
        captureInFlight_.reset();
    if (!picture || picture->isNull()) {
        qCDebug(lcZoomManager) << "No picture of the screen below the overlay";
        return;
    }
    // A reset or a drop since the request: the picture belongs to a zoom that has ended.
    if (generation != pictureGeneration_ || capturedBackgroundImage_)
        return;
    publishPicture(std::move(picture));
}
