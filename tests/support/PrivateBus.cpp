/*
 * Starts a dbus-daemon as a child process, reads the bus address from its output and kills it on
 * destruction.
 */
#include "support/PrivateBus.h"

#include <QStandardPaths>

PrivateBus::PrivateBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return;
    daemon_.start(program,
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
            QStringLiteral("--print-address=1") });
    // The daemon prints its address once it listens.
    constexpr int startMilliseconds = 10000;
    if (!daemon_.waitForStarted(startMilliseconds))
        return;
    // Output may come in pieces, so this waits for a whole line; a timeout or an exit ends the
    // loop.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(startMilliseconds)) { }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.kill();
    daemon_.waitForFinished();
}
