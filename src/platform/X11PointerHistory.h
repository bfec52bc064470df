#pragma once

#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QWindow;

// The positions the pointer passed over a window, as the X server recorded them (its motion
// history), for the pointer events it changed before they reached the program. While the pointer
// is held for a client (a window manager's click-to-focus grab holds it from a press until the
// window manager has looked at the click; a busy one holds it long), the server merges the queued
// moves into the last of them, and hands the held press on at the position the pointer has by
// then: a quick stroke would lose its corners, and its start.
//
// The X server (its device-independent part, which Xorg, Xvfb and XWayland share) records with
// each pointer move the position the pointer left, at the move's time, and with each button event
// a record at the root's corner. Main thread only.
class X11PointerHistory {
public:
    // One record, the position in the window's pixels and the time in the server's milliseconds.
    struct Record {
        QPoint position;
        std::uint32_t time = 0;
        bool isButton = false; // a button event's: no position
        bool operator==(const Record&) const = default;
    };

    // The X server's records over the window from one time to another, both included, in the
    // order of the events; none without an X11 display.
    static std::vector<Record> recorded(QWindow& window, std::uint32_t from, std::uint32_t until);

    // One drag, from its press on, followed against the records: the positions the program was
    // not given, in order, each with the time the pointer left it.
    class Drag {
    public:
        // Whether the records still reach back to the press.
        bool follows() const { return pressTime_.has_value(); }
        std::uint32_t pressTime() const { return pressTime_.value_or(0); }
        // The press the program was given, at its position and time: where the pointer was at
        // that press, when the records tell (moves recorded after it) and it differs.
        std::optional<QPoint> pressedAt(const std::vector<Record>& records, Record press);
        // A move the program was given: the positions the pointer passed since the last
        // position given and before this one. None once the records no longer reach back to the
        // press (the server keeps a few hundred), and the drag is not followed further.
        std::vector<Record> passedBefore(const std::vector<Record>& records, Record move);

    private:
        // The positions from the press on: the position at the press, then the one after each
        // move but the last recorded.
        std::vector<Record> pathSincePress(const std::vector<Record>& records) const;

        std::optional<std::uint32_t> pressTime_;
        std::size_t given_ = 0; // positions of the path the program has been given
    };
};
