/*
 * Carries a signal from its handler, where few calls are allowed, to the main loop through a
 * socket pair kept in file-wide state. The constructor opens and watches the pair before
 * installing handlers, so onSignal() can write from the first signal on; readPipe() then emits
 * received().
 */
#include "platform/TerminationSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTerminationSignals, "app.lumivo.TerminationSignals")

namespace {

// [0] is written by the handler, [1] read by the main loop.
int pipeEnds[2] = { -1, -1 };

extern "C" void onSignal(int signalNumber)
{
    // The interrupted code may still need errno, which write() can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing else is safe in a signal handler; a full pipe already holds a pending signal.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    // An end other than -1 means another instance holds the pair.
    if (pipeEnds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        qCWarning(lcTerminationSignals) << "Cannot watch for termination signals";
        return;
    }
    // The handler must not block on a full pipe, and readPipe() ends its loop when read() finds
    // nothing left.
    for (const int end : pipeEnds)
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers) {
        struct sigaction old = {};
        if (::sigaction(number, &action, &old) == 0)
            previous_.emplace_back(number, old);
    }
    installed_ = true;
}

TerminationSignals::~TerminationSignals()
{
    // Old handlers return first, so onSignal() no longer runs for these signals once the ends are
    // closed.
    for (const auto& [number, old] : previous_)
        ::sigaction(number, &old, nullptr);
    if (installed_) {
        delete notifier_;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[1], &byte, 1) == 1) {
        qCInfo(lcTerminationSignals) << "Received signal" << int(byte);
        emit received(int(byte));
    }
}
