/*
 * Reads the X server's motion records for a window and picks out the stretch a drag passed without
 * the program being told. recorded() turns the server's reply into Records; a Drag then takes such
 * lists, first in pressedAt() and then in passedBefore() for each move given. Its press time and
 * count of given positions carry over between those calls.
 */
#include "platform/X11PointerHistory.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

std::vector<X11PointerHistory::Record> X11PointerHistory::recorded(
    QWindow& window, std::uint32_t from, std::uint32_t until)
{
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A time of 0 is the server's "now".
    if (!connection || from == 0 || until < from)
        return {};
    // The call waits for the server's answer, and the reply is this function's to free.
    xcb_get_motion_events_reply_t* reply = xcb_get_motion_events_reply(connection,
        xcb_get_motion_events(connection, xcb_window_t(window.winId()), from, until), nullptr);
    if (!reply)
        return {};
    // The root's corner in the window's pixels.
    const QPoint rootCorner = -(QPointF(window.position()) * window.devicePixelRatio()).toPoint();
    const xcb_timecoord_t* records = xcb_get_motion_events_events(reply);
    const int count = xcb_get_motion_events_events_length(reply);
    std::vector<Record> found;
    found.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QPoint position(records[i].x, records[i].y);
        found.push_back({ position, records[i].time, position == rootCorner });
    }
    std::free(reply);
    return found;
}

std::vector<X11PointerHistory::Record> X11PointerHistory::Drag::pathSincePress(
    const std::vector<Record>& records) const
{
    if (!pressTime_)
        return {};
    // The press's record; the release of a click just before may share its millisecond.
    const auto press = std::find_if(records.rbegin(), records.rend(),
        [this](const Record& record) { return record.isButton && record.time == *pressTime_; });
    if (press == records.rend())
        return {};
    std::vector<Record> path;
    // base() of a reverse iterator already points one past the press.
    for (auto record = press.base(); record != records.end(); ++record) {
        if (!record->isButton)
            path.push_back(*record);
    }
    return path;
}

std::optional<QPoint> X11PointerHistory::Drag::pressedAt(
    const std::vector<Record>& records, Record press)
{
    pressTime_ = press.time;
    // The position at the press counts as given, since the caller has it from the press or from
    // the value returned here.
    given_ = 1;
    const std::vector<Record> path = pathSincePress(records);
    if (path.empty() || path.front().position == press.position)
        return std::nullopt;
    return path.front().position;
}

std::vector<X11PointerHistory::Record> X11PointerHistory::Drag::passedBefore(
    const std::vector<Record>& records, Record move)
{
    const std::vector<Record> path = pathSincePress(records);
    if (path.empty()) {
        pressTime_.reset();
        return {};
    }
    // The records reach this move's position only with a later move in its millisecond.
    std::size_t end = given_;
    while (end < path.size() && path[end].position != move.position)
        ++end;
    std::vector<Record> passed;
    if (given_ < end)
        passed.assign(path.begin() + std::ptrdiff_t(given_), path.begin() + std::ptrdiff_t(end));
    // With a path A, B, C, D, one position given and a move to D, end is 3: B and C are returned
    // and four are given. A position not found leaves given_ one past the path, counting the
    // move's own position before the server records it.
    given_ = end + 1;
    return passed;
}
