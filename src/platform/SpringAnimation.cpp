#include "platform/SpringAnimation.h"

#include "platform/Clock.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A frame of a display refreshing 60 times a second.
constexpr int kFrameMilliseconds = 16;
// The share of the way from rest within which the spring counts as settled.
constexpr double kSettledWithin = 1e-3;

double usableDamping(double fraction)
{
    return std::isfinite(fraction) ? std::max(fraction, 0.01) : 1.0;
}

double naturalFrequency(double response)
{
    return 2 * std::numbers::pi / (std::isfinite(response) && response > 0 ? response : 1.0);
}

// Interpolates along the spring: Qt hands it the share of the animation's duration gone, which
// the spring turns into the share of the way gone.
class SpringInterpolation final : public QVariantAnimation {
public:
    explicit SpringInterpolation(Spring spring)
        : spring_(spring)
    {
    }

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override
    {
        if (progress >= 1)
            return to;
        const double seconds = progress * duration() / 1000.0;
        return QVariantAnimation::interpolated(from, to, spring_.progressAt(seconds));
    }

private:
    Spring spring_;
};

} // namespace

double Spring::progressAt(double seconds) const
{
    if (!(seconds > 0))
        return 0;
    const double zeta = usableDamping(dampingFraction);
    const double omega = naturalFrequency(response);
    if (zeta < 1) {
        const double decay = zeta * omega;
        const double swing = omega * std::sqrt(1 - zeta * zeta);
        return 1
            - std::exp(-decay * seconds)
            * (std::cos(swing * seconds) + decay / swing * std::sin(swing * seconds));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    // Overdamped: the sum of two decays, the slow one and the fast one.
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double slow = -zeta * omega + root;
    const double fast = -zeta * omega - root;
    return 1 - (fast * std::exp(slow * seconds) - slow * std::exp(fast * seconds)) / (fast - slow);
}

double Spring::settlingTime() const
{
    const double zeta = usableDamping(dampingFraction);
    const double omega = naturalFrequency(response);
    if (zeta < 1) {
        // The swing stays within its decaying envelope, 1 / √(1 − ζ²) times e^(−ζωt).
        const double envelope = 1 / std::sqrt(1 - zeta * zeta);
        return std::log(envelope / kSettledWithin) / (zeta * omega);
    }
    // The slowest decay rules; (1 + ωt) of a critical spring is covered by stepping on.
    const double slowest = omega * (zeta - std::sqrt(zeta * zeta - 1));
    double seconds = std::log(1 / kSettledWithin) / slowest;
    while (std::abs(1 - progressAt(seconds)) > kSettledWithin)
        seconds *= 1.25;
    return seconds;
}

SpringAnimation::SpringAnimation(const Clock& clock, Spring spring, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , spring_(spring)
    , animation_(std::make_unique<SpringInterpolation>(spring))
{
    animation_->setDuration(int(std::ceil(spring_.settlingTime() * 1000)));
    frames_.setInterval(kFrameMilliseconds);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &SpringAnimation::advance);
    // The animation is never started on Qt's own animation timer: its time is set from the clock.
    connect(
        animation_.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (isRunning_)
                emit valueChanged(value);
        });
}

SpringAnimation::~SpringAnimation() = default;

void SpringAnimation::start(const QVariant& from, const QVariant& to)
{
    startedAt_ = clock_.uptime();
    isRunning_ = true;
    animation_->setStartValue(from);
    animation_->setEndValue(to);
    animation_->setCurrentTime(0);
    frames_.start();
}

void SpringAnimation::setEndValue(const QVariant& to)
{
    if (isRunning_)
        animation_->setEndValue(to);
}

void SpringAnimation::stop()
{
    isRunning_ = false;
    frames_.stop();
}

QVariant SpringAnimation::currentValue() const
{
    return animation_->currentValue();
}

QVariant SpringAnimation::endValue() const
{
    return animation_->endValue();
}

void SpringAnimation::advance()
{
    if (!isRunning_)
        return;
    const double elapsed = std::max(clock_.uptime() - startedAt_, 0.0);
    const int milliseconds
        = int(std::min(std::round(elapsed * 1000), double(animation_->duration())));
    animation_->setCurrentTime(milliseconds);
    if (milliseconds >= animation_->duration())
        stop();
}
