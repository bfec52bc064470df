#pragma once

#include <QDBusConnection>
#include <QString>

class QObject;

// An object's place on a bus for as long as this lives: registered with its scriptable slots
// when made, unregistered when destroyed, so an object that receives reports cannot outlive its
// place or leave it behind. Main thread only.
class BusObjectRegistration {
public:
    BusObjectRegistration(QDBusConnection bus, const char* path, QObject* object);
    ~BusObjectRegistration();
    BusObjectRegistration(const BusObjectRegistration&) = delete;
    BusObjectRegistration& operator=(const BusObjectRegistration&) = delete;

    // False when the bus refused the path (taken, or no bus).
    bool isRegistered() const { return isRegistered_; }

private:
    QDBusConnection bus_;
    QString path_;
    bool isRegistered_ = false;
};
