/*
 * Checks that signals caught by a TerminationSignals object come out of the Qt event loop in the
 * order raised, and that destroying the object restores the earlier handlers.
 */
#include "platform/TerminationSignals.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, ASignalArrivesOnTheEventLoopAndTheOldHandlerComesBack)
{
    {
        TerminationSignals watcher { SIGTERM, SIGINT };
        // Stops here if the handlers are missing, since raising SIGTERM with its default action
        // would end the whole test program.
        ASSERT_TRUE(watcher.isInstalled());
        QSignalSpy received(&watcher, &TerminationSignals::received);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        QElapsedTimer timer;
        timer.start();
        // The time limit turns a lost signal into a failed check instead of a hang.
        while (received.size() < 2 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(received.size(), 2);
        EXPECT_EQ(received.at(0).first().toInt(), SIGTERM);
        EXPECT_EQ(received.at(1).first().toInt(), SIGINT);
    }
    // With no new action given, sigaction just reports the current one. The watcher is already
    // destroyed at this point.
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

} // namespace
