#include "platform/LocalSocketClient.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace LocalSocketClient {

namespace {

// Milliseconds of the system's monotonic clock (std::chrono's clocks live in the C++ library's
// shared object, which the front does not load).
std::int64_t nowMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until the socket is ready for `events` or the deadline (nowMilliseconds()) passes.
bool waitFor(int fd, short events, std::int64_t deadline)
{
    for (;;) {
        const std::int64_t left = deadline - nowMilliseconds();
        if (left < 0)
            return false;
        pollfd entry { fd, events, 0 };
        const int ready = ::poll(&entry, 1, int(left));
        if (ready > 0)
            return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool connectTo(int fd, std::string_view path, std::int64_t deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    // A full backlog: the listener may still accept before the deadline.
    if (errno != EAGAIN && errno != EINPROGRESS)
        return false;
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Whether the process at the other end runs as this user: a socket another user put at the path
// (in a shared temporary folder) is nobody to talk to.
bool isOwnUser(int fd)
{
    ucred peer {};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

bool sendAll(int fd, std::string_view message, std::int64_t deadline)
{
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t written
            = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += std::size_t(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

Result exchange(std::string_view path, std::string_view message, int timeoutMs)
{
    const std::int64_t deadline = nowMilliseconds() + timeoutMs;
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 || !connectTo(socket.get(), path, deadline) || !isOwnUser(socket.get()))
        return { Outcome::nobodyListens };
    if (!sendAll(socket.get(), message, deadline))
        return { Outcome::notTaken };
    for (;;) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return { Outcome::notAnswered };
        char answer = 0;
        const ssize_t received = ::recv(socket.get(), &answer, 1, 0);
        if (received == 1)
            return { Outcome::answered, answer };
        if (received == 0 || (errno != EINTR && errno != EAGAIN))
            return { Outcome::notAnswered };
    }
}

} // namespace LocalSocketClient
