#pragma once

#include "platform/Error.h"
#include "platform/InstallRoot.h"
#include "platform/ServiceSettings.h"
#include "services/VersionInfo.h"

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

class Clock;
class Defaults;
class SerialQueue;
class QNetworkAccessManager;

// The self-updater: asks the maker's service ("<ServiceOrigin>/api/versions/info") for the newest
// version, publishes what it learnt, downloads the package of a newer one, checks its SHA-256,
// puts its folder in place of the running copy (InstallRoot) and starts the new copy with
// afterUpdateArgument. Failures of an attempt the user started are published as errorMessage
// (until the next attempt or check) and announced with updateFailed(); automatic checks fail
// silently. The published properties
// change on the main thread only; downloads stream on the main thread in small slices, and
// hashing, unpacking, copying, the update log of a relaunch and starting the new copy run on
// workers. One instance per process, made by the composition root.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    class FileLogger;

    static constexpr QLatin1StringView afterUpdateArgument { "--after-update" };
    static constexpr QLatin1StringView fallbackVersion { "0.2.1" };
    static constexpr double checkIntervalInSeconds = 86400;
    static constexpr qint64 maxPackageBytes = qint64(1) << 30;
    static constexpr int registerPauseMilliseconds = 1000;
    static constexpr int quitDelayMilliseconds = 3000;

    // Starts the program with the arguments, detached; false and the reason when it cannot.
    using Launcher
        = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
    using Completion = std::function<void(bool updateAvailable)>;
    // Where usage events go: AnalyticsManager::shared() unless a test sets its own. Any thread.
    using EventSink
        = std::function<void(const QString& name, const std::optional<nlohmann::json>& params)>;
    // The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits, or why the file could
    // not be read. Any thread.
    using FileDigest = std::function<Expected<QString>(const QString& path)>;

    UpdateManager(Defaults& defaults, const Clock& clock, InstallRoot installRoot,
        QString currentVersion, QObject* parent = nullptr);
    ~UpdateManager() override;

    // The instance of this process; null before the composition root made it and after it ends.
    static UpdateManager* shared();

    // Published state.
    bool isCheckingForUpdates() const { return isCheckingForUpdates_; }
    std::optional<QString> latestVersion() const { return latestVersion_; }
    std::optional<std::vector<VersionDetails>> versionHistory() const { return versionHistory_; }
    bool isUpdateAvailable() const { return isUpdateAvailable_; }
    bool isDownloading() const { return isDownloading_; }
    bool isInstalling() const { return isInstalling_; }
    double downloadProgress() const { return downloadProgress_; }
    std::optional<VersionInfo> latestVersionInfo() const { return latestVersionInfo_; }
    bool disableCheckForUpdates() const { return disableCheckForUpdates_; }
    // Stores the choice on every set, also when it did not change.
    void setDisableCheckForUpdates(bool disabled);
    // "Update failed: …" of the last update attempt, until the next one starts; else empty.
    QString errorMessage() const { return errorMessage_; }

    QString currentVersion() const { return currentVersion_; }
    QString currentAppName() const { return installRoot_.appName; }
    const InstallRoot& installRoot() const { return installRoot_; }
    // Whether this copy can replace itself (otherwise the page says how to update it).
    bool canInstallUpdates() const { return installRoot_.canUpdate; }
    // Whether the system's package manager installed this copy and so brings its updates.
    bool isPackaged() const { return installRoot_.isPackaged; }

    // Checks when due (automatic checks on and 24 hours since the last request); otherwise
    // calls the completion with false before returning.
    void checkForUpdatesIfNeeded(Completion completion);
    bool shouldCheckForUpdates() const;
    // Asks now, whatever the switch and the interval. The completion runs once, on the main
    // thread. `reportFailure` gives the caller the reason of a check that could not be made.
    void checkForUpdates(
        Completion completion, std::function<void(const QString&)> reportFailure = {});
    // Downloads, verifies and installs the newest version, then relaunches.
    void downloadAndInstallUpdate();
    // Whether an update finished just before this launch; clears its markers.
    bool isFirstLaunchAfterUpdate();

    // The digest a downloaded package is verified with: its file read back whole, in slices.
    static Expected<QString> sha256OfFile(const QString& path);
    // Whether the maker's service is set ("ServiceOrigin"); without it no check asks anything.
    bool isUpdateServiceSet() const;

    // Removes the copies an update kept aside beside the running copy `appName`. Any thread.
    static void removeReplacedCopies(const InstallRoot& installRoot, const QString& appName);

    // Seams for tests: where events go, what starts a program and what quits this one.
    void setEventSink(EventSink sink) { eventSink_ = std::move(sink); }
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    void setQuitter(std::function<void()> quit) { quit_ = std::move(quit); }
    void setFileDigest(FileDigest digest) { fileDigest_ = std::move(digest); }
    // The pause before the second launch path and the delay of its quit (1.0 s and 3.0 s).
    void setRelaunchDelays(int pauseMilliseconds, int quitMilliseconds)
    {
        registerPauseMilliseconds_ = pauseMilliseconds;
        quitDelayMilliseconds_ = quitMilliseconds;
    }

signals:
    void checkingChanged();
    // latestVersionInfo, latestVersion, versionHistory and isUpdateAvailable, published together.
    void versionStateChanged();
    // isDownloading and downloadProgress.
    void downloadStateChanged();
    void installingChanged();
    void disableCheckForUpdatesChanged();
    void errorMessageChanged();
    // Something the user must hear of: an update attempt that failed (the text errorMessage
    // holds), or a step after a successful one that did not work.
    void userWarning(const QString& message);

private:
    // The package being downloaded: it streams into a private folder, and once whole it is
    // read back for its digest, so the bytes verified are the bytes later unpacked.
    struct Download {
        // The file, touched only on the write queue.
        struct Sink {
            std::unique_ptr<QFile> file;
            bool failed = false;
        };
        VersionInfo info; // as it was when the download started
        std::unique_ptr<QTemporaryDir> folder;
        std::shared_ptr<Sink> sink;
        QString fileName;
        qint64 received = 0;
        QPointer<QNetworkReply> reply;
        QString failure; // set when the download was stopped here
    };
    // What the installation, run on a worker, hands back to the main thread.
    struct InstallOutcome {
        std::shared_ptr<FileLogger> logger;
        QString failure; // the message for handleInstallationError(); empty on success
        QString stage; // of a failure
        QString stageError; // the "error" of "installation_failed"
        QString destination;
        QString oldCopy; // the replaced copy, kept aside; empty when there was none
        QString oldNameCopy; // the copy under the earlier name, kept aside by a name change
        QString justUpdatedKey;
        bool isNameChange = false;
    };

    void publish(const VersionInfo& info, const Completion& completion);
    void finishCheck(QNetworkReply* reply, const Completion& completion,
        const std::function<void(const QString&)>& reportFailure);

    void startDownload(const VersionInfo& info, const QUrl& url);
    void readDownload();
    void finishDownload();
    void downloadSaved(bool saved, const Expected<QString>& checksum);
    // Installs the file when its digest (or the reason it could not be read) matches.
    void verifyAndInstallUpdate(const QString& file, const QString& expectedChecksum,
        const Expected<QString>& actualChecksum);
    // Whether the digest matches exactly; a digest that could not be made is reported and fails.
    bool verifyChecksum(const Expected<QString>& actualChecksum, const QString& expectedChecksum);
    InstallOutcome installUpdate(const QString& file, const QString& latestVersion) const;
    void finishInstallation(const InstallOutcome& outcome);
    void rewriteLoginItem(const QString& appPath);
    void handleInstallationError(const QString& message);
    void failUpdate(const QString& reason);

    void restartAppSimple();
    void restartApp(const QString& newAppPath);
    void fallbackLaunch(const QString& path, std::shared_ptr<FileLogger> logger);
    void restorePreviousVersion(std::shared_ptr<FileLogger> logger);
    void quitSoon(std::shared_ptr<FileLogger> logger, int delayMilliseconds);
    // Worker: writes the defaults out and starts the copy at appPath.
    bool launch(const QString& appPath, QString* error) const;

    void setChecking(bool checking);
    void setDownloading(bool downloading);
    void setInstalling(bool installing);
    void setErrorMessage(const QString& message);
    void sendEvent(const QString& name, std::optional<nlohmann::json> params = std::nullopt) const;
    QUrl updateCheckUrl(QString* problem) const;

    static std::atomic<UpdateManager*> sharedInstance_;

    Defaults& defaults_;
    const Clock& clock_;
    const InstallRoot installRoot_;
    const QString currentVersion_;
    const ServiceSettings settings_;
    QNetworkAccessManager* network_;
    EventSink eventSink_;
    Launcher launcher_;
    std::function<void()> quit_;
    FileDigest fileDigest_;
    int registerPauseMilliseconds_ = registerPauseMilliseconds;
    int quitDelayMilliseconds_ = quitDelayMilliseconds;

    bool isCheckingForUpdates_ = false;
    std::optional<QString> latestVersion_;
    std::optional<std::vector<VersionDetails>> versionHistory_;
    bool isUpdateAvailable_ = false;
    bool isDownloading_ = false;
    bool isInstalling_ = false;
    double downloadProgress_ = 0;
    std::optional<VersionInfo> latestVersionInfo_;
    bool disableCheckForUpdates_ = false;
    QString errorMessage_;

    std::unique_ptr<Download> download_;
    // Writes and hashes the download off the main thread, in the order it arrives.
    std::unique_ptr<SerialQueue> writeQueue_;
    // What the last installation replaced, for putting it back when the new copy cannot start.
    QString installedAppPath_;
    QString keptOldCopy_;
    QString keptOldNameCopy_; // the copy under the earlier name, moved aside by a name change
    QString justUpdatedKey_;
};

// The update log, "<Paths::updateLogsDir()>/logs": each logger adds a section headed
// "==== Lumivo Update Log ====" and "Started: yyyy-MM-dd_HH-mm-ss", then one line
// "[HH:mm:ss.zzz] <message>" per message (local time). Every message is also echoed to standard
// output as "UPDATE_LOG: <message>"; one that cannot reach the file also goes to the program's
// log. A file deleted while a logger lives is not made again. Any thread, one caller at a time.
class UpdateManager::FileLogger {
public:
    explicit FileLogger(const Clock& clock);

    void log(const QString& message);
    QString logFilePath() const { return logFilePath_; }

private:
    const Clock& clock_;
    QString logFilePath_;
};
