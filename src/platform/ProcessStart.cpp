/*
 * Works out the age of the process as the time since boot minus its start time in /proc/self/stat.
 */
#include "platform/ProcessStart.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

std::optional<qint64> millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The start time is field 22 counted from one and the list begins with field 3, so its index
    // is 19 and at least 20 fields are needed.
    constexpr int startTimeField = 22 - 3;
    timespec now {};
    if (fields.size() <= startTimeField || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
    const double startedAt = fields[startTimeField].toDouble() / ticksPerSecond;
    return qint64((double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startedAt) * 1000);
}
