#pragma once

#include <string_view>

// One request and its one-byte answer over a Unix domain socket, blocking, with plain system
// calls: no event loop, no Qt and nothing of the C++ library but its headers, so the small front
// that answers a desktop's hot key links nothing but the C library, and a later start of the
// program can hand its command line over before any of it (Qt's GUI included) has started.
namespace LocalSocketClient {

enum class Outcome {
    answered, // the message went out whole and a byte came back
    nobodyListens, // no socket at the path, nothing accepts on it, or another user's program
    notTaken, // connected, but the message could not be sent whole in time
    notAnswered, // sent, but no answer came in time
};

struct Result {
    Outcome outcome;
    char answer = 0; // for answered
};

// Connects to the socket at `path` (a file name in the local encoding), sends `message` and
// waits for one byte; the whole exchange takes at most `timeoutMs`.
Result exchange(std::string_view path, std::string_view message, int timeoutMs);

} // namespace LocalSocketClient
