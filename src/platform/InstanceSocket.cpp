/*
 * Builds the socket's path from environment values in one fixed buffer. currentPath() fills an
 * Environment from the process and hands it to pathFor(), whose result depends on that argument
 * alone. The parts are appended in order, and one part that does not fit turns the whole result
 * into nothing. Two processes meet only when both derive the same path, so a change to its form
 * must reach both.
 */
#include "platform/InstanceSocket.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

// An unset variable and an empty one both count as missing.
std::string_view given(const char* value)
{
    return value ? std::string_view(value) : std::string_view();
}

bool isSafe(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c == '-';
}

// The user id in decimal, into `digits` (at least 10 characters); the view of them.
std::string_view decimal(unsigned value, char* digits, std::size_t size)
{
    // Digits are written from the end backwards: 1000 in a buffer of 16 leaves start at 12 and a
    // view of 4. Zero still yields "0", as the loop body runs first.
    std::size_t start = size;
    do {
        digits[--start] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && start > 0);
    return { digits + start, size - start };
}

} // namespace

bool Path::append(std::string_view part)
{
    // Strictly less than the free space must be asked for, so length_ stays below capacity, the
    // subtraction cannot wrap and a zero byte always follows the text.
    if (part.size() >= capacity - length_)
        return false;
    for (const char c : part)
        text_[length_++] = c;
    return true;
}

std::optional<Path> pathFor(const Environment& environment)
{
    std::string_view display = given(environment.display);
    if (display.empty())
        display = given(environment.waylandDisplay);
    Path path;
    bool fits = false;
    const std::string_view runtimeFolder = given(environment.runtimeFolder);
    if (!runtimeFolder.empty() && environment.runtimeFolderExists) {
        fits = path.append(runtimeFolder) && path.append("/lumivo-");
    } else {
        std::string_view temporaryFolder = given(environment.temporaryFolder);
        // "/tmp//" becomes "/tmp", while a lone "/" stays and gets the prefix without a second
        // slash.
        while (temporaryFolder.size() > 1 && temporaryFolder.back() == '/')
            temporaryFolder.remove_suffix(1);
        if (temporaryFolder.empty())
            temporaryFolder = "/tmp";
        char digits[16];
        fits = path.append(temporaryFolder)
            && path.append(temporaryFolder == "/" ? "lumivo-" : "/lumivo-")
            && path.append(decimal(environment.userId, digits, sizeof(digits))) && path.append("-");
    }
    for (const char c : display) {
        const char safe = isSafe(c) ? c : '_';
        fits = fits && path.append(std::string_view(&safe, 1));
    }
    if (!fits)
        return std::nullopt;
    return path;
}

std::optional<Path> currentPath()
{
    Environment environment;
    environment.runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status { };
    environment.runtimeFolderExists = environment.runtimeFolder
        && ::stat(environment.runtimeFolder, &status) == 0 && S_ISDIR(status.st_mode);
    environment.display = std::getenv("DISPLAY");
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.temporaryFolder = std::getenv("TMPDIR");
    environment.userId = ::getuid();
    return pathFor(environment);
}

} // namespace InstanceSocket
