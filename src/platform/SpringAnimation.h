#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <memory>

class Clock;
class QVariantAnimation;

// A damped spring of unit mass: the response is the period of its undamped swing in seconds, the
// damping fraction 1 for a spring that comes to rest without overshooting, less for one that
// swings past its rest before settling.
struct Spring {
    double response = 0.2;
    double dampingFraction = 0.8;

    // The share of the way from its start to its rest a spring let go at the start has gone after
    // the given seconds: 0 at the start, 1 at rest, above 1 while it overshoots.
    double progressAt(double seconds) const;
    // How long it moves: from then on it stays within a thousandth of the way from its rest.
    double settlingTime() const;
};

// A value (any type QVariantAnimation interpolates: QRectF, QPointF, double, …) moving from a start
// to an end like a spring let go. QVariantAnimation interpolates the values; the time is the given
// clock's, so that tests drive it with a ManualClock. A frame timer advances it while it runs;
// after its settling time it stands exactly at its end. Main thread.
class SpringAnimation : public QObject {
    Q_OBJECT
public:
    // The clock must outlive the animation.
    SpringAnimation(const Clock& clock, Spring spring, QObject* parent = nullptr);
    ~SpringAnimation() override;

    const Spring& spring() const { return spring_; }
    // Starts moving now, by the clock, from one value to another.
    void start(const QVariant& from, const QVariant& to);
    // A new end for the running motion, which keeps its share of the way gone (the value moves
    // to that share of the way to the new end); ignored once stopped.
    void setEndValue(const QVariant& to);
    void stop();
    bool isRunning() const { return isRunning_; }
    QVariant currentValue() const;
    QVariant endValue() const;

    // Moves to the clock's present time: the frame timer calls it while the animation runs,
    // tests call it after advancing their clock.
    void advance();

signals:
    void valueChanged(const QVariant& value);

private:
    const Clock& clock_;
    Spring spring_;
    std::unique_ptr<QVariantAnimation> animation_;
    QTimer frames_;
    double startedAt_ = 0; // the clock's uptime
    bool isRunning_ = false;
};
