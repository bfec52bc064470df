#pragma once

#include <QString>

#include <optional>

class Clock;

// The times of one show or hide of the overlay inside the program, from the moment it was asked
// (a hot key, the desktop's shortcut, a later start's hand-over, a menu) to the last step the
// program takes: for a show, the window's show called and returned, its exposure by the window
// system and its first frame painted and handed over; for a hide, the window's hide. What the compositor does with
// the frame afterwards is outside; the end-to-end cases time that from the key.
class OverlayTimeline {
public:
    explicit OverlayTimeline(const Clock& clock);

    void asked();
    void showing();
    void showReturned();
    void exposed();
    // The text of a finished show ("asked to show: show called after 0.2 ms, returned after
    // 3.1 ms, exposed after 11.0 ms, first frame sent after 24.5 ms"), once; nullopt when no
    // show is under way or the steps came without an ask (a show at start-up, after a capture).
    std::optional<QString> frameSent();
    // The text of a finished hide, once; nullopt without an ask.
    std::optional<QString> hidden();

private:
    double sinceAsked() const;
    void clear();

    const Clock& clock_;
    std::optional<double> askedAt_;
    std::optional<double> shownAfter_;
    std::optional<double> returnedAfter_;
    std::optional<double> exposedAfter_;
};
