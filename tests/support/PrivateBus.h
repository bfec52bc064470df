#pragma once

#include <QProcess>
#include <QString>

// A message bus of the test's own (dbus-daemon with the session bus's rules), ended with the
// object: tests of objects that take calls on the session bus run against it, with connections
// of their own standing for the other programs. address() is empty when it could not start.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};
