/*
 * Asks the update service for version information, compares it with the running version and
 * publishes the result through signals and a completion callback. An automatic check enters
 * through checkForUpdatesIfNeeded, which applies the interval and the off switch; checkForUpdates
 * sends the request, finishCheck sorts failures from answers, and publish stores a good one.
 * Whether a check is skipped, fails or succeeds, it ends by calling the completion, with true only
 * for a newer version. The checking flag is raised before the request and lowered before the
 * callbacks run.
 */
#include "services/UpdateManager.h"

#include "extensions/StringExtensions.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FolderReplacement.h"
#include "platform/SerialQueue.h"
#include "platform/ServiceRequest.h"
#include "services/AnalyticsManager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

Q_LOGGING_CATEGORY(lcUpdateManager, "app.lumivo.UpdateManager")

std::atomic<UpdateManager*> UpdateManager::sharedInstance_ { nullptr };

namespace {

// Uses a QProcess object because its errorString() gives the reason when the start fails. The
// error pointer may be null. The started program keeps running after this one quits.
bool startDetached(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

} // namespace

// An empty version is replaced by fallbackVersion, so comparisons always have a value to work
// with. Starting programs and quitting are held as callables, set here to the real ones.
UpdateManager::UpdateManager(Defaults& defaults, const Clock& clock, InstallRoot installRoot,
    QString currentVersion, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , clock_(clock)
    , installRoot_(std::move(installRoot))
    , currentVersion_(
          currentVersion.isEmpty() ? QString(fallbackVersion) : std::move(currentVersion))
    , settings_(defaults)
    , network_(new QNetworkAccessManager(this))
    , launcher_(startDetached)
    , quit_([] { QCoreApplication::quit(); })
    , disableCheckForUpdates_(defaults.boolValue(DefaultsKey::disableCheckForUpdates))
{
    network_->setTransferTimeout(ServiceRequest::defaultTransferTimeoutMilliseconds);
    // The newest instance takes over the slot. If A is made and then B, shared() gives B, and
    // destroying A leaves B in place because the destructor clears the slot only when it holds
    // itself.
    sharedInstance_.store(this);
}

UpdateManager::~UpdateManager()
{
    UpdateManager* self = this;
    sharedInstance_.compare_exchange_strong(self, nullptr);
}

UpdateManager* UpdateManager::shared()
{
    return sharedInstance_.load();
}

// The signal goes out before the default is written, so a slot should read the new value from this
// object and not from the stored settings.
void UpdateManager::setDisableCheckForUpdates(bool disabled)
{
    disableCheckForUpdates_ = disabled;
    emit disableCheckForUpdatesChanged();
    defaults_.setBool(DefaultsKey::disableCheckForUpdates, disabled);
}

// The stored time is in seconds since the epoch. With none stored it counts as 0, which makes the
// difference huge and the first check due at once.
bool UpdateManager::shouldCheckForUpdates() const
{
    if (disableCheckForUpdates_)
        return false;
    const double last = defaults_.doubleValue(DefaultsKey::lastUpdateCheckTime, 0);
    const double now = double(clock_.now().toMSecsSinceEpoch()) / 1000.0;
    return now - last >= checkIntervalInSeconds;
}

// When the check is skipped, the completion runs before this call returns; otherwise it runs on a
// later turn of the event loop. Callers must cope with both.
void UpdateManager::checkForUpdatesIfNeeded(Completion completion)
{
    if (!shouldCheckForUpdates()) {
        qCDebug(lcUpdateManager) << "Skipping update check - less than 24 hours since last check "
                                    "or check for updates disabled";
        completion(false);
        return;
    }
    checkForUpdates(std::move(completion));
}

// Returns an invalid URL on failure and writes the reason to problem, which must not be null.
// setPath replaces whatever path the origin has.
QUrl UpdateManager::updateCheckUrl(QString* problem) const
{
    const Expected<QUrl> origin = settings_.serviceOrigin();
    if (!origin) {
        *problem = origin.error().message;
        return {};
    }
    QUrl url = *origin;
    url.setPath(QStringLiteral("/api/versions/info"));
    return url;
}

// Looks at neither the off switch nor the interval, so a direct call always tries. The completion
// is called without a test and must be callable; reportFailure may be empty.
void UpdateManager::checkForUpdates(
    Completion completion, std::function<void(const QString&)> reportFailure)
{
    qCDebug(lcUpdateManager) << "Checking for updates";
    // What an earlier download attempt ended with belongs to that attempt, not to this check.
    if (!isDownloading_ && !isInstalling_)
        setErrorMessage({});
    setChecking(true);
    sendEvent(QStringLiteral("check_for_updates_started"),
        nlohmann::json { { "current_version", currentVersion().toStdString() },
            { "current_app_name", currentAppName().toStdString() } });

    QString problem;
    const QUrl url = updateCheckUrl(&problem);
    // A missing URL is turned into the same kind of error as a request that could not start, so
    // one branch below handles both.
    Expected<QNetworkReply*> reply = url.isValid()
        ? ServiceRequest::get(*network_, ServiceRequest::make(url), settings_.allowsHttpLoopback())
        : Expected<QNetworkReply*>(Error { QStringLiteral("UpdateManager"), 1, problem });
    if (!reply) {
        // Nothing was sent: it ends like a request that failed, on a later turn.
        const QString reason = reply.error().message;
        // The callbacks and the reason are captured by value, as this function has returned by the
        // time the lambda runs. With this as context, nothing runs if the manager is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this, reason, completion, reportFailure] {
                qCDebug(lcUpdateManager).noquote() << "Error checking for updates:" << reason;
                sendEvent(QStringLiteral("check_for_updates_failed"),
                    nlohmann::json { { "error", reason.toStdString() } });
                // A failed check counts as a check too, so the automatic one waits a full interval
                // before it tries again.
                defaults_.setDouble(DefaultsKey::lastUpdateCheckTime,
                    double(clock_.now().toMSecsSinceEpoch()) / 1000.0);
                setChecking(false);
                if (reportFailure)
                    reportFailure(reason);
                completion(false);
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply* request = *reply;
    // Answers are small: a larger one is cut off and then fails to decode.
    connect(request, &QNetworkReply::downloadProgress, request, [request](qint64 received, qint64) {
        // Aborting makes the reply emit finished, so finishCheck still runs and the caller still
        // gets its completion.
        if (received > VersionInfo::maxAnswerBytes)
            request->abort();
    });
    connect(request, &QNetworkReply::finished, this, [this, request, completion, reportFailure] {
        request->deleteLater();
        finishCheck(request, completion, reportFailure);
    });
}

void UpdateManager::finishCheck(QNetworkReply* reply, const Completion& completion,
    const std::function<void(const QString&)>& reportFailure)
{
    // Only a request without any HTTP status counts as a transport failure. A 500 sets an error
    // but has a status, so its body goes to the decoder and, if it cannot be read, is reported as
    // invalid data.
    const bool transportFailed = reply->error() != QNetworkReply::NoError
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
    // Stays empty on both kinds of failure, which is what the test further down relies on. The
    // read goes one byte past the limit, so an oversized body still differs from one that just
    // fits.
    std::optional<VersionInfo> info;
    QString failure;
    if (transportFailed) {
        failure = reply->errorString();
        qCDebug(lcUpdateManager).noquote() << "Error checking for updates:" << failure;
        sendEvent(QStringLiteral("check_for_updates_failed"),
            nlohmann::json { { "error", failure.toStdString() } });
    } else if (!(info = VersionInfo::decode(reply->read(VersionInfo::maxAnswerBytes + 1)))) {
        failure = QStringLiteral("Invalid data received from update server");
        qCDebug(lcUpdateManager).noquote() << failure;
        sendEvent(QStringLiteral("check_for_updates_invalid_data"));
    }
    // Done before any callback, so a callback sees the check as finished and may start another.
    defaults_.setDouble(
        DefaultsKey::lastUpdateCheckTime, double(clock_.now().toMSecsSinceEpoch()) / 1000.0);
    setChecking(false);
    if (!info) {
        if (reportFailure)
            reportFailure(failure);
        completion(false);
        return;
    }
    publish(*info, completion);
}

// All fields are set before the signal, so a slot sees a consistent set, and the completion comes
// last. An equal or older version on the server is not an update.
void UpdateManager::publish(const VersionInfo& info, const Completion& completion)
{
    latestVersionInfo_ = info;
    latestVersion_ = info.latest.version;
    versionHistory_ = info.versionHistory;
    isUpdateAvailable_ = compareVersions(info.latest.version, currentVersion()) > 0;
    emit versionStateChanged();
    sendEvent(QStringLiteral("check_for_updates_completed"),
        nlohmann::json { { "latest_version", info.latest.version.toStdString() },
            { "is_update_available", isUpdateAvailable_ } });
    qCDebug(lcUpdateManager).noquote()
        << "Finished checking for updates - current version:" << currentVersion()
        << ", latest version:" << info.latest.version << ", current app name:" << currentAppName();
    completion(isUpdateAvailable_);
}

// Only tests that the setting is not empty. An origin that cannot be used still gives true, and
// the check itself then reports the problem.
bool UpdateManager::isUpdateServiceSet() const
{
    return !defaults_.string(DefaultsKey::serviceOrigin).isEmpty();
}

// Reading the answer uses it up: both flags are cleared, so a second call gives false until one is
// set again. A caller that needs the result twice must keep it.
bool UpdateManager::isFirstLaunchAfterUpdate()
{
    const bool lumivo = defaults_.boolValue(DefaultsKey::justUpdatedLumivo);
    const bool studio = defaults_.boolValue(DefaultsKey::justUpdatedLumivoStudio);
    if (!lumivo && !studio)
        return false;
    defaults_.setBool(DefaultsKey::justUpdatedLumivo, false);
    defaults_.setBool(DefaultsKey::justUpdatedLumivoStudio, false);
    sendEvent(QStringLiteral("first_launch_after_update"),
        nlohmann::json { { "current_version", currentVersion().toStdString() },
            { "current_app_name", currentAppName().toStdString() },
            { "completed_name_change", defaults_.boolValue(DefaultsKey::completedNameChange) } });
    return true;
}

void UpdateManager::removeReplacedCopies(const InstallRoot& installRoot, const QString& appName)
{
    // Without an install root there is no folder to clean, and no path is built from an empty one.
    if (installRoot.root.isEmpty())
        return;
    FolderReplacement::removeOldCopies(installRoot.appPath(appName));
    // A name change kept the copy under the earlier name aside too.
    FolderReplacement::removeOldCopies(installRoot.appPath(QStringLiteral("Lumivo.Studio")));
}

// Signals on every call, even when the value stays the same, as do the downloading and installing
// setters below; only setErrorMessage stays silent when nothing changes.
void UpdateManager::setChecking(bool checking)
{
    isCheckingForUpdates_ = checking;
    emit checkingChanged();
}

void UpdateManager::setDownloading(bool downloading)
{
    isDownloading_ = downloading;
    emit downloadStateChanged();
}

void UpdateManager::setInstalling(bool installing)
{
    isInstalling_ = installing;
    emit installingChanged();
}

void UpdateManager::setErrorMessage(const QString& message)
{
    if (errorMessage_ == message)
        return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

// A sink, when set, takes the place of the analytics manager and does not add to it. With neither
// present the event is dropped, so callers need not check first.
void UpdateManager::sendEvent(const QString& name, std::optional<nlohmann::json> params) const
{
    if (eventSink_)
        eventSink_(name, params);
    else if (AnalyticsManager* analytics = AnalyticsManager::shared())
        analytics->sendEvent(name, std::move(params));
}
