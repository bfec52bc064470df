#pragma once

#include <QByteArray>

// One request and its one-byte answer over a Unix domain socket, blocking, with plain system
// calls: no event loop and no Qt application object is needed, so a later start can hand its
// command line over before any of the program (Qt's GUI included) has started.
namespace LocalSocketClient {

enum class Outcome {
    answered, // the message went out whole and a byte came back
    nobodyListens, // no socket at the path, or nothing accepts on it
    notTaken, // connected, but the message could not be sent whole in time
    notAnswered, // sent, but no answer came in time
};

struct Result {
    Outcome outcome;
    char answer = 0; // for answered
};

// Connects to the socket at `path` (a file name in the local encoding), sends `message` and
// waits for one byte; the whole exchange takes at most `timeoutMs`.
Result exchange(const QByteArray& path, const QByteArray& message, int timeoutMs);

} // namespace LocalSocketClient
