/*
 * Stores for each key only the level, time and direction of its last switch, and computes levels
 * from these when asked.
 */
#include "ui/widgets/FadeLevels.h"

#include "ui/widgets/Easing.h"

#include <algorithm>

FadeLevels::FadeLevels(double duration)
    : duration_(duration)
{
}

double FadeLevels::progress(const Fade& fade, double now) const
{
    if (duration_ <= 0)
        return 1;
    return std::clamp((now - fade.start) / duration_, 0.0, 1.0);
}

void FadeLevels::set(const QString& key, bool on, double now)
{
    const auto found = fades_.constFind(key);
    if (found == fades_.constEnd()) {
        // An unknown key already reads as 0, so switching it off needs no entry.
        if (on)
            fades_.insert(key, Fade { 0, true, now });
        return;
    }
    if (found->on == on)
        return;
    // The level is read before the entry is replaced: switched off half way, a fade restarts from
    // 0.5 and takes the full duration to reach 0.
    fades_.insert(key, Fade { level(key, now), on, now });
}

double FadeLevels::level(const QString& key, double now) const
{
    const auto found = fades_.constFind(key);
    if (found == fades_.constEnd())
        return 0;
    const double to = found->on ? 1 : 0;
    return found->from + (to - found->from) * easeInOut(progress(*found, now));
}

bool FadeLevels::isFading(double now) const
{
    return std::any_of(
        fades_.cbegin(), fades_.cend(), [&](const Fade& fade) { return progress(fade, now) < 1; });
}

void FadeLevels::prune(double now)
{
    fades_.removeIf([&](const QHash<QString, Fade>::iterator& fade) {
        // Entries that are on must stay, since a missing key reads as 0.
        return !fade->on && progress(*fade, now) >= 1;
    });
}
