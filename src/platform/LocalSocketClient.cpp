#include "platform/LocalSocketClient.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace LocalSocketClient {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd entry { fd, events, 0 };
        const int ready = ::poll(&entry, 1, int(left.count()));
        if (ready > 0)
            return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool connectTo(int fd, const QByteArray& path, Clock::time_point deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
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

bool sendAll(int fd, const QByteArray& message, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t written
            = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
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

Result exchange(const QByteArray& path, const QByteArray& message, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 || !connectTo(socket.get(), path, deadline))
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
