/*
 * Remembers whether registering succeeded, so that the destructor frees only a path taken here,
 * not one held by another object.
 */
#include "platform/BusObjectRegistration.h"

BusObjectRegistration::BusObjectRegistration(QDBusConnection bus, const char* path, QObject* object)
    : bus_(std::move(bus))
    , path_(QString::fromLatin1(path))
{
    isRegistered_ = bus_.registerObject(path_, object, QDBusConnection::ExportScriptableSlots);
}

BusObjectRegistration::~BusObjectRegistration()
{
    if (isRegistered_)
        bus_.unregisterObject(path_);
}
