#pragma once

#include <QLatin1StringView>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// The names of the program's notifications, posted and observed as they stand.
namespace NotificationName {
inline constexpr QLatin1StringView toggleWindow { "ToggleWindowNotification" };
inline constexpr QLatin1StringView togglePassthrough { "TogglePassthroughNotification" };
inline constexpr QLatin1StringView keybindingsChanged { "KeybindingsChangedNotification" };
inline constexpr QLatin1StringView combosChanged { "CombosChangedNotification" };
inline constexpr QLatin1StringView annotationStateChanged { "app.lumivo.annotationStateChanged" };
inline constexpr QLatin1StringView boardSelectionEvent { "BoardSelectionEvent" };
inline constexpr QLatin1StringView folderSelectionEvent { "FolderSelectionEvent" };
inline constexpr QLatin1StringView multiSelectionDropCompleted { "MultiSelectionDropCompleted" };
inline constexpr QLatin1StringView dragOperationEnded { "DragOperationEnded" };
inline constexpr QLatin1StringView dragOperationCancelled { "DragOperationCancelled" };
inline constexpr QLatin1StringView middleMouseDown { "MiddleMouseDown" };
inline constexpr QLatin1StringView middleMouseUp { "MiddleMouseUp" };
inline constexpr QLatin1StringView commandScrollWheel { "CommandScrollWheel" };
} // namespace NotificationName

// The program-wide centre of named notifications: anyone posts a name with optional details,
// and everyone observing that name hears it. An observer on the posting thread runs at once,
// inside post(); one on another thread runs later on its own thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& instance();

    void post(const QString& name, const QVariantMap& userInfo = {});

    // Calls the handler with the details of every notification of that name until the context
    // object is destroyed or the returned connection is disconnected. The handler runs on the
    // context's thread.
    QMetaObject::Connection observe(
        const QString& name, QObject* context, std::function<void(const QVariantMap&)> handler);

signals:
    void posted(const QString& name, const QVariantMap& userInfo);

private:
    NotificationCenter() = default;
};
