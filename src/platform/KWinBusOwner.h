#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

// KWin's unique name on the session bus, asked once when the object is made: the bus answers
// that before it passes on any later call, so the answer is here before a script loaded after
// it can call back. Only that name may report what KWin's scripts see. Main thread only.
class KWinBusOwner : public QObject {
    Q_OBJECT
public:
    explicit KWinBusOwner(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether the report being served came from KWin (never while the bus has not answered, or
    // named no owner); when not, it is answered with a refusal and the log says what it would
    // have reported (never its content).
    bool admits(const QDBusContext& call, const char* reportOf) const;

private:
    QString owner_;
};
