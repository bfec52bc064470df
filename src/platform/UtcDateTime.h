#pragma once

#include <QDateTime>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QTimeZone>
#endif

// Moments in UTC, made alike on every Qt this program builds with: Qt 6.5 and later deprecate the
// overloads that take a Qt::TimeSpec in favour of QTimeZone::UTC, which Qt 6.4 lacks (its
// QTimeZone::utc() is a zone of its own, not Qt::UTC).

inline QDateTime utcDateTime(QDate date, QTime time)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime(date, time, Qt::UTC);
#endif
}

inline QDateTime utcFromMSecsSinceEpoch(qint64 msecs)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
#endif
}

inline QDateTime utcFromSecsSinceEpoch(qint64 secs)
{
    return utcFromMSecsSinceEpoch(secs * 1000);
}
