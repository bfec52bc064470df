#pragma once

#include <QHash>
#include <QString>

// How far each keyed highlight has faded in, from 0 (gone) to 1 (fully shown), when a highlight
// is switched on or off with an ease-in-out fade of a fixed duration. Time is given in seconds
// (a Clock's uptime), so that the levels can be read at any instant. A highlight switched again
// mid-fade turns back from where it stands. Main thread only.
class FadeLevels {
public:
    explicit FadeLevels(double duration);

    // Switches the key's highlight on or off at the given time.
    void set(const QString& key, bool on, double now);
    // The key's level at that time.
    double level(const QString& key, double now) const;
    // Whether any fade is still running at that time.
    bool isFading(double now) const;
    // Forgets the fades that have ended with their highlights off.
    void prune(double now);

private:
    struct Fade {
        double from = 0;
        bool on = false;
        double start = 0;
    };
    double progress(const Fade& fade, double now) const;

    double duration_;
    QHash<QString, Fade> fades_;
};
