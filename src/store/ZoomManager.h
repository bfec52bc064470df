#pragma once

#include "store/AnnotationManagerPeers.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class ZoomWindow;

// A scale and an offset of the canvas.
struct ZoomPosition {
    double scale = 1;
    QSizeF offset { 0, 0 };

    // Exactly scale 1 and offset (0, 0).
    bool isUnzoomed() const;
    QString description() const;
    bool operator==(const ZoomPosition&) const = default;
};

// The one zoom and pan state of the overlay canvas. A canvas point c is shown at
// c × zoomScale + zoomOffset; (1, (0, 0)) is unzoomed. While the canvas is zoomed it holds a
// picture of the screen below the overlay (capturedBackgroundImage), which the canvas shows
// behind the annotations, so the desktop is seen magnified with them. The picture is taken once
// per zoomed period, only for a zoomed state (an unzoomed one would freeze the screen below),
// and a picture that arrives after the zoom has been reset is not kept.
//
// The setters are direct assignments: they publish the value (a signal when it changes) and do
// nothing else. setZoomLevel() is the entry point with limits (0.02 … 50, 1 … 50 while zooming
// out is disabled), anchoring at the pointer and clamping; executeZoomChanges() animates any
// change on an ease-out curve, ticked by a 60 Hz timer against the clock (tests advance a
// ManualClock and call advance()). A new animated change takes over from a running one,
// starting where it stands and built on where it was going. The view size is the overlay window's
// current frame (2000 × 1000 without a window), read anew each time. Main thread only.
class ZoomManager : public QObject, public ZoomState {
    Q_OBJECT
public:
    static constexpr double minimumScale = 0.02;
    static constexpr double maximumScale = 50;
    static constexpr double stepLimit = 9; // increaseZoom() goes no higher
    static constexpr double step = 0.25;
    static constexpr QSizeF windowlessViewSize { 2000, 1000 };
    static constexpr double tickInterval = 1.0 / 60;
    // Changes this small are dropped rather than animated.
    static constexpr double scaleThreshold = 0.001;
    static constexpr double offsetThreshold = 0.1;
    // How long after a change without animation that ends unzoomed the picture is dropped.
    static constexpr double dropDelayWithoutEffect = 0.1;

    // The window must outlive the manager.
    ZoomManager(ZoomWindow& window, const Clock& clock, QObject* parent = nullptr);
    ~ZoomManager() override;

    // ---- Published state: direct assignments ----
    double zoomScale() const override { return zoomScale_; }
    void setZoomScale(double scale);
    QSizeF zoomOffset() const override { return zoomOffset_; }
    void setZoomOffset(const QSizeF& offset);
    double settledZoomScale() const override;
    QSizeF settledZoomOffset() const override;
    bool isZoomOutDisabled() const { return isZoomOutDisabled_; }
    void setIsZoomOutDisabled(bool disabled);
    bool zoomEffectEnabled() const { return zoomEffectEnabled_; }
    void setZoomEffectEnabled(bool enabled);
    const std::shared_ptr<const QImage>& capturedBackgroundImage() const
    {
        return capturedBackgroundImage_;
    }
    // Also forgets a picture still being taken.
    void setCapturedBackgroundImage(std::shared_ptr<const QImage> picture);
    // True only while an animation is being set up.
    bool isPerformanceModeActive() const { return isPerformanceModeActive_; }

    // Zoomed or panned: the scale is not 1 or the offset not (0, 0).
    bool isEnabled() const;
    ZoomPosition position() const { return { zoomScale_, zoomOffset_ }; }
    // The last zoomed state, for toggleZoom(); never cleared.
    const std::optional<ZoomPosition>& lastZoomState() const { return lastZoomState_; }
    // Whether an animated change is running.
    bool isAnimating() const { return animation_.has_value(); }
    // The overlay window's frame size now, or windowlessViewSize without a window.
    QSizeF viewSize() const;
    // The window's frame size; nothing without a window.
    std::optional<QSizeF> windowFrameSize() const;

    // ---- Operations ----

    // Animates the offset to the given one over 0.4 s, unclamped.
    void updateOffset(const QSizeF& offset);
    // While zooming out is disabled, keeps the scaled canvas over the whole window: each
    // component within [view − view size × zoomScale, 0]. Otherwise, or without a window with its
    // content view, the offset as given.
    QSizeF clampOffset(const QSizeF& offset) const;
    // Sets the scale within the limits. Without an offset it keeps the canvas point under the
    // pointer in place (from scale 1 up, or whenever zooming out is disabled) or centres the
    // scaled canvas (below 1); a given offset is clamped while zooming out is disabled. Without
    // a window with its content view the state stays. Then, unless asked for exactly 1 at
    // (0, 0), the zoomed state is remembered and the picture taken if there is none. A level or
    // an offset that is not finite changes nothing.
    void setZoomLevel(double level, std::optional<QSizeF> offset = std::nullopt);
    // Unzoomed: animates (0.3 s) to the remembered scale, or 2, anchored at the pointer.
    // Otherwise remembers the state and animates back to unzoomed. Needs the window.
    void toggleZoom();
    // One step up, to at most 9 (a scale above 9 comes down to 9).
    void increaseZoom();
    // One step down, to at least the lower limit.
    void decreaseZoom();
    // Runs changes (from the end of a change still running), then moves from the state shown
    // before them to the state after: animated over the duration while the effect is on, at once
    // otherwise. A change below the thresholds is dropped (the state stays as it was). A change
    // that ends unzoomed drops the picture a moment after it ends (one duration when animated),
    // unless the canvas has been zoomed again by then. completion, when given, runs once: when
    // the change ends, when it is dropped, or when a newer change takes over.
    void executeZoomChanges(double duration, const std::function<void()>& changes,
        std::function<void()> completion = {});
    // Back to unzoomed at once, without a picture: any running change stops where it is first.
    void resetZoom();
    // The zoom of a board as it opens: a change still shown moving belonged to the board left,
    // and stops where it stands instead of ending on this one.
    void restoreZoomLevel(double scale, const QSizeF& offset);

    // Moves the running change on to the clock's time and drops a picture that is due to go;
    // the timer calls it every tick.
    void advance();
    // e = 1 − (1 − t)³ for t in [0, 1].
    static double easeOut(double t);

signals:
    void zoomScaleChanged(double scale);
    void zoomOffsetChanged(const QSizeF& offset);
    void isZoomOutDisabledChanged(bool disabled);
    void zoomEffectEnabledChanged(bool enabled);
    void capturedBackgroundImageChanged();
    void isPerformanceModeActiveChanged(bool active);
    void isAnimatingChanged(bool animating);

private:
    struct Animation {
        ZoomPosition start;
        ZoomPosition end;
        double duration = 0;
        double startTime = 0;
        std::function<void()> completion;
    };

    void assign(const ZoomPosition& position);
    void updateZoomState();
    void requestBackgroundPicture();
    void pictureTaken(std::uint64_t generation, std::shared_ptr<const QImage> picture);
    void publishPicture(std::shared_ptr<const QImage> picture);
    // Stops the running change where it stands and runs its completion.
    void stopAnimation();
    void finishAnimation();
    void scheduleDrop(double delay);
    void updateTimer();
    void setIsPerformanceModeActive(bool active);
    QSizeF clamped(const QSizeF& offset, double scale, const QSizeF& frame) const;
    // Where a new scale puts the canvas when no offset is given.
    QSizeF offsetWithout(double scale, const QSizeF& frame) const;

    ZoomWindow& window_;
    const Clock& clock_;
    double zoomScale_ = 1;
    QSizeF zoomOffset_ { 0, 0 };
    bool isZoomOutDisabled_ = false;
    bool zoomEffectEnabled_ = true;
    std::shared_ptr<const QImage> capturedBackgroundImage_;
    std::optional<ZoomPosition> lastZoomState_;
    bool isPerformanceModeActive_ = false;

    std::optional<Animation> animation_;
    std::vector<double> dropTimes_; // clock uptimes at which the picture goes, if unzoomed
    // Raised whenever the picture is assigned or dropped: a picture still being taken for an
    // older generation is not kept.
    std::uint64_t pictureGeneration_ = 0;
    std::optional<std::uint64_t> captureInFlight_;
    QTimer timer_;
};
