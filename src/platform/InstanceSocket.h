#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Where this user's running program listens on this display, and how long a later start waits
// for its answer. Plain C++ on the C library: the small front that hands a desktop's hot key over
// reads it before anything else of the program is loaded, and the program listens on the same.
namespace InstanceSocket {

// How long a later start waits for the running program to answer.
constexpr int handOverTimeoutMilliseconds = 5000;

// What the path is made of.
struct Environment {
    const char* runtimeFolder = nullptr; // XDG_RUNTIME_DIR
    bool runtimeFolderExists = false;
    const char* display = nullptr; // DISPLAY
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* temporaryFolder = nullptr; // TMPDIR
    unsigned userId = 0;
};

// A socket's path, in the local encoding.
class Path {
public:
    static constexpr std::size_t capacity = 4096;

    std::string_view view() const { return { text_, length_ }; }

private:
    friend std::optional<Path> pathFor(const Environment& environment);
    bool append(std::string_view part);

    char text_[capacity] = {};
    std::size_t length_ = 0;
};

// "<runtime folder>/lumivo-<display>" when the runtime folder exists, else
// "<temporary folder, /tmp when unset>/lumivo-<user id>-<display>". The display is DISPLAY, else
// WAYLAND_DISPLAY, with every character but ASCII letters, digits, '.', '_' and '-' made '_'.
// Nothing when the path would be longer than Path::capacity.
std::optional<Path> pathFor(const Environment& environment);

// For this process's environment and user.
std::optional<Path> currentPath();

} // namespace InstanceSocket
