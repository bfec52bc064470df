#pragma once

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QSettings;

// The key names of the user defaults. They are stored as they stand and never renamed.
namespace DefaultsKey {
inline constexpr QLatin1StringView registeredAsLoginItem { "RegisteredAsLoginItem" };
inline constexpr QLatin1StringView appHasLaunchedBefore { "AppHasLaunchedBefore" };
inline constexpr QLatin1StringView hasShownOnboardingV2 { "hasShownOnboardingV2" };
inline constexpr QLatin1StringView hasMigratedFromKestrova { "hasMigratedFromKestrova" };
inline constexpr QLatin1StringView disableCheckForUpdates { "DisableCheckForUpdates" };
inline constexpr QLatin1StringView lastUpdateCheckTime { "LastUpdateCheckTime" };
inline constexpr QLatin1StringView completedNameChange { "CompletedNameChange" };
inline constexpr QLatin1StringView justUpdatedLumivo { "JustUpdatedLumivo" };
inline constexpr QLatin1StringView justUpdatedLumivoStudio { "JustUpdatedLumivo.Studio" };
inline constexpr QLatin1StringView analyticsEnabled { "AnalyticsEnabled" };
inline constexpr QLatin1StringView ga4ClientId { "GA4ClientID" };
inline constexpr QLatin1StringView deviceUuid { "deviceUUID" };
// The outside services: set by whoever runs one; nothing is sent while they are missing.
inline constexpr QLatin1StringView serviceOrigin { "ServiceOrigin" };
inline constexpr QLatin1StringView analyticsHost { "AnalyticsHost" };
inline constexpr QLatin1StringView analyticsMeasurementId { "AnalyticsMeasurementID" };
inline constexpr QLatin1StringView recentBoards { "recentBoards" };
inline constexpr QLatin1StringView multipleSelectedBoardIds { "MultipleSelectedBoardIds" };
inline constexpr QLatin1StringView multipleSelectedFolderPaths { "MultipleSelectedFolderPaths" };
inline constexpr QLatin1StringView multipleItemsCutOperation { "MultipleItemsCutOperation" };
inline constexpr QLatin1StringView multipleItemsCopyTime { "MultipleItemsCopyTime" };
// The AI assistant's messages endpoint and model; the test setting that lets services use plain
// http to a loopback address.
inline constexpr QLatin1StringView aiEndpoint { "AIEndpoint" };
inline constexpr QLatin1StringView aiModel { "AIModel" };
inline constexpr QLatin1StringView allowHttpLoopback { "AllowHttpLoopback" };
} // namespace DefaultsKey

// Typed access to the user defaults, an INI file read and written through QSettings (which
// replaces the file atomically). A stored value of the wrong kind reads as the fallback, never
// as a guess. Thread-safe. Changes reach the disk when sync() is called, soon after control
// returns to the event loop of the thread that made the instance (written on a worker, so that
// thread never waits for the disk), or when the program quits. Changes that could not be written
// are kept and written again a few seconds later (while that thread's event loop runs) and at
// every later sync().
class Defaults {
public:
    explicit Defaults(const QString& filePath = Paths::defaultsFile());
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // The instance for Paths::defaultsFile() as it is now; a test that moves HOME gets the
    // instance of its own file. Instances live until the program ends.
    static Defaults& shared();

    QString filePath() const { return filePath_; }

    // True for a stored true, "true" or non-zero number; false for false, "false" or 0;
    // the fallback when the key is missing or holds anything else.
    bool boolValue(const QString& key, bool fallback = false) const;
    void setBool(const QString& key, bool value);

    // The stored text (a stored number as its text); empty when the key is missing or holds
    // something else.
    QString string(const QString& key) const;
    void setString(const QString& key, const QString& value);

    // The stored list of texts; empty when the key is missing or holds something else.
    QStringList stringList(const QString& key) const;
    void setStringList(const QString& key, const QStringList& value);

    // The stored finite number; the fallback when missing, not a number or not finite.
    double doubleValue(const QString& key, double fallback = 0.0) const;
    // Stores a finite number; a NaN or an infinity is refused and logged.
    void setDouble(const QString& key, double value);

    // What is stored under the key, as read from the file, or nothing.
    std::optional<QVariant> value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    void remove(const QString& key);
    bool contains(const QString& key) const;

    // Writes pending changes to disk and reads changes made by others; reports a file that
    // cannot be read or written.
    Expected<void> sync();

    // How long after a failed write it is tried again.
    static constexpr int retryMilliseconds = 5000;

private:
    struct PendingWrites;

    // Writes the changes on a worker instead of the thread that made the instance.
    void syncSoon();
    // QSettings keeps the first error it met for good: after a failed write, a fresh one holding
    // the same values tells whether the next write works. Called with mutex_ held.
    void renewSettings();
    void installSettings(std::unique_ptr<QSettings> settings);
    void removeOwnLeftoverLock() const;
    void retryLater();

    const QString filePath_;
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<QObject> syncHook_;
    bool writeFailed_ = false; // the last write failed; guarded by mutex_
    std::atomic<bool> retryArmed_ { false };
    // The writes handed to workers and not yet done: the instance waits for them when it goes.
    std::shared_ptr<PendingWrites> pendingWrites_;
};
