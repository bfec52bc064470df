/*
 * Collects the steps of one show or hide as milliseconds since it was asked and turns them into a
 * line of text. Each step of a show counts only after the one it depends on, and only the first
 * time; frameSent() or hidden() then reports and clears, so later frames yield nothing until
 * asked() runs again.
 */
#include "ui/window/OverlayTimeline.h"

#include "platform/Clock.h"

namespace {

QString milliseconds(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

OverlayTimeline::OverlayTimeline(const Clock& clock)
    : clock_(clock)
{
}

void OverlayTimeline::asked()
{
    // A new ask drops the steps of one that never finished.
    clear();
    askedAt_ = clock_.uptime();
}

void OverlayTimeline::showing()
{
    if (askedAt_ && !shownAfter_)
        shownAfter_ = sinceAsked();
}

void OverlayTimeline::showReturned()
{
    if (shownAfter_ && !returnedAfter_)
        returnedAfter_ = sinceAsked();
}

void OverlayTimeline::exposed()
{
    if (shownAfter_ && !exposedAfter_)
        exposedAfter_ = sinceAsked();
}

std::optional<QString> OverlayTimeline::frameSent()
{
    // An exposure is recorded only after a show, and a show only after an ask, so the values read
    // below are set.
    if (!exposedAfter_)
        return std::nullopt;
    // An exposure that came within the show itself comes before its return.
    const double returned = returnedAfter_.value_or(*exposedAfter_);
    const QString text = QStringLiteral("asked to show: show called after %1, returned after %2, "
                                        "exposed after %3, first frame sent after %4")
                             .arg(milliseconds(*shownAfter_), milliseconds(returned),
                                 milliseconds(*exposedAfter_), milliseconds(sinceAsked()));
    clear();
    return text;
}

std::optional<QString> OverlayTimeline::hidden()
{
    // Once a show has begun, the ask belongs to it and is kept for frameSent().
    if (!askedAt_ || shownAfter_)
        return std::nullopt;
    const QString text = QStringLiteral("asked to hide: hidden after %1").arg(milliseconds(sinceAsked()));
    clear();
    return text;
}

// Needs askedAt_ to be set. Uptime is in seconds: asked at 12.5 and read at 12.75 gives 250 ms.
double OverlayTimeline::sinceAsked() const
{
    return (clock_.uptime() - *askedAt_) * 1000.0;
}

void OverlayTimeline::clear()
{
    askedAt_.reset();
    shownAfter_.reset();
    returnedAfter_.reset();
    exposedAfter_.reset();
}
