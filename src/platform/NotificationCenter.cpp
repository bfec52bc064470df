/*
 * Every post goes out through one signal, and each observer's lambda lets through only its own
 * name.
 */
#include "platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::instance()
{
    // Never deleted, so it outlives static objects that may still post during exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    emit posted(name, userInfo);
}

QMetaObject::Connection NotificationCenter::observe(
    const QString& name, QObject* context, std::function<void(const QVariantMap&)> handler)
{
    // The empty connection returned here tests false.
    if (!context || !handler)
        return {};
    return connect(this, &NotificationCenter::posted, context,
        [name, handler = std::move(handler)](
            const QString& postedName, const QVariantMap& userInfo) {
            if (postedName == name)
                handler(userInfo);
        });
}
