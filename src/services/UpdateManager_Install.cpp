/*
 * Replaces the running copy with the one in a verified package and sets off the relaunch.
 * installUpdate() does the slow work on a worker and changes no members; what it learnt travels in
 * an InstallOutcome to finishInstallation() on the main thread, which stores the paths, publishes
 * the result and picks the way to restart. The replaced copies are moved aside rather than
 * deleted, so they can be put back if the new one does not start.
 */
#include "services/UpdateManager.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FolderReplacement.h"
#include "platform/LoginItemManager.h"
#include "platform/PackageMounter.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>

Q_DECLARE_LOGGING_CATEGORY(lcUpdateManager)

namespace {

const QString newAppName = QStringLiteral("Lumivo");
const QString earlierAppName = QStringLiteral("Lumivo.Studio");

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Runs on a worker: touches no published state, only the disk, the defaults and the events.
UpdateManager::InstallOutcome UpdateManager::installUpdate(
    const QString& file, const QString& latestVersion) const
{
    InstallOutcome outcome;
    outcome.logger = std::make_shared<FileLogger>(clock_);
    FileLogger& log = *outcome.logger;
    // Fills in the failure and returns the outcome, logger included. `message` is what the user
    // reads, while `stage` and `stageError` go into the "installation_failed" event.
    auto fail = [&](const QString& stage, const QString& message, const QString& stageError) {
        outcome.failure = message;
        outcome.stage = stage;
        outcome.stageError = stageError;
        return outcome;
    };

    log.log(QStringLiteral("🚀 Starting installation process for version ") + latestVersion);
    log.log(QStringLiteral("📱 Current app name: ") + currentAppName());
    sendEvent(QStringLiteral("installation_started"),
        nlohmann::json { { "latest_version", latestVersion.toStdString() } });

    log.log(QStringLiteral("💿 Unpacking the update package"));
    Expected<PackageMounter::MountPoint> mounted = PackageMounter::mount(file);
    if (!mounted) {
        const QString reason = mounted.error().message;
        qCCritical(lcUpdateManager).noquote() << "Failed to unpack the update package:" << reason;
        sendEvent(QStringLiteral("mount_dmg_failed"),
            nlohmann::json { { "error", reason.toStdString() } });
        log.log(QStringLiteral("❌ ERROR Failed to unpack the update package"));
        return fail(QStringLiteral("mount_dmg"),
            QStringLiteral("Failed to unpack the update package: ") + reason,
            QStringLiteral("Failed to unpack the update package"));
    }
    // From here on each return has to unmount first, in failure as in success.
    PackageMounter::MountPoint mountPoint = std::move(*mounted);
    const QDir volume(mountPoint->path());
    log.log(QStringLiteral("✅ Unpacked the update package at: ") + volume.path());
    log.log(QStringLiteral("📂 Examining the package's contents"));
    log.log(QStringLiteral("📂 Package contents: ")
        + volume.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted)
              .join(QStringLiteral(", ")));

    const bool newExists = QFileInfo::exists(volume.filePath(newAppName));
    const bool oldExists = QFileInfo::exists(volume.filePath(earlierAppName));
    log.log(QStringLiteral("🔍 Copies in the package - under the current name: ") + yesNo(newExists)
        + QStringLiteral(", under the earlier name: ") + yesNo(oldExists));
    if (!newExists && !oldExists) {
        log.log(QStringLiteral("❌ ERROR No copy of Lumivo found in the update package"));
        PackageMounter::unmount(mountPoint);
        return fail(QStringLiteral("find_app"),
            QStringLiteral("Could not find Lumivo in the update package"),
            QStringLiteral("No copy of Lumivo found in the update package"));
    }
    // When the package holds both copies, the one under the current name wins.
    const QString appName = newExists ? newAppName : earlierAppName;
    log.log(newExists ? QStringLiteral("🔄 Using the copy under the current name")
                      : QStringLiteral("🔄 Using the copy under the earlier name"));
    // Running as "Lumivo.Studio" with "Lumivo" in the package is a name change. Running as
    // "Lumivo" is not, nor is a package that holds only the earlier name.
    outcome.isNameChange = newExists && currentAppName() != newAppName;
    const QString source = volume.filePath(appName);
    outcome.destination = installRoot_.appPath(appName);
    log.log(QStringLiteral("📤 Source: ") + source);
    log.log(QStringLiteral("📥 Destination: ") + outcome.destination);
    log.log(QStringLiteral("🔄 Is name change: ") + yesNo(outcome.isNameChange));

    log.log(QStringLiteral("📋 Copying new version from ") + source + QStringLiteral(" to ")
        + outcome.destination);
    // One tag serves both copies that may be kept aside, so they can be recognised as belonging to
    // the same update. It is in UTC, so a change of the local clock to or from summer time does
    // not affect it.
    const QString tag = clock_.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    Expected<QString> replaced = FolderReplacement::replace(source, outcome.destination, tag);
    if (replaced && outcome.isNameChange) {
        outcome.oldCopy = *replaced;
        // The copy under the earlier name goes aside, kept until the new copy has started.
        const QString earlier = installRoot_.appPath(currentAppName());
        // A copy that is no longer there is no error: oldNameCopy simply stays empty.
        if (QFileInfo::exists(earlier)) {
            log.log(QStringLiteral("🗑️ Removing old app version at: ") + earlier);
            const QString aside = FolderReplacement::oldCopyPath(earlier, tag);
            // A failed rename turns the finished copy step into an error, so the installation ends
            // as "copy_app" below and the relaunch is not reached.
            if (!QDir().rename(earlier, aside))
                replaced = Error { QStringLiteral("UpdateManager"), 1,
                    QStringLiteral("cannot move %1 aside").arg(earlier) };
            else
                outcome.oldNameCopy = aside;
        }
    }
    if (!replaced) {
        const QString reason = replaced.error().message;
        log.log(QStringLiteral("❌ ERROR copying app: ") + reason);
        PackageMounter::unmount(mountPoint);
        return fail(QStringLiteral("copy_app"),
            QStringLiteral("Failed to copy new version: ") + reason, reason);
    }
    outcome.oldCopy = *replaced;
    log.log(QStringLiteral("✅ Successfully copied new version to: ") + outcome.destination);

    log.log(QStringLiteral("💿 Removing the unpacked package"));
    PackageMounter::unmount(mountPoint);
    log.log(QStringLiteral("✅ Removed the unpacked package"));
    // The marker carries the name of the installed copy, for example "JustUpdatedLumivo". It is
    // set before the relaunch because isFirstLaunchAfterUpdate() looks for it in the next process.
    outcome.justUpdatedKey = QStringLiteral("JustUpdated") + appName;
    defaults_.setBool(outcome.justUpdatedKey, true);
    log.log(QStringLiteral("💾 Set update key: ") + outcome.justUpdatedKey);
    if (outcome.isNameChange) {
        defaults_.setBool(DefaultsKey::completedNameChange, true);
        log.log(QStringLiteral("💾 Set CompletedNameChange flag"));
    }
    sendEvent(QStringLiteral("installation_completed"),
        nlohmann::json { { "latest_version", latestVersion.toStdString() },
            { "app_name", appName.toStdString() }, { "was_name_change", outcome.isNameChange } });
    log.log(
        QStringLiteral("🏁 Installation process completed successfully, preparing to restart app"));
    return outcome;
}

void UpdateManager::finishInstallation(const InstallOutcome& outcome)
{
    // The downloaded package goes on a worker: removing a large file takes a while.
    QThreadPool::globalInstance()->start(
        [download = std::shared_ptr<Download>(std::move(download_))] {});
    // download_ is already empty here, whatever the outcome: its last owner is the job above,
    // which removes the folder when it is destroyed.
    if (!outcome.failure.isEmpty()) {
        handleInstallationError(outcome.failure);
        sendEvent(QStringLiteral("installation_failed"),
            nlohmann::json { { "stage", outcome.stage.toStdString() },
                { "error", outcome.stageError.toStdString() } });
        return;
    }
    // Stored before either restart begins, since restoring the previous version depends on these
    // paths.
    installedAppPath_ = outcome.destination;
    keptOldCopy_ = outcome.oldCopy;
    keptOldNameCopy_ = outcome.oldNameCopy;
    justUpdatedKey_ = outcome.justUpdatedKey;
    // Done while this process still runs and before the new copy is started, as the old entry
    // names a path that has been moved aside.
    if (outcome.isNameChange)
        rewriteLoginItem(outcome.destination);
    setInstalling(false);
    // A name change needs the new path passed on, because the program no longer lies where this
    // process was started from.
    if (outcome.isNameChange)
        restartApp(outcome.destination);
    else
        restartAppSimple();
}

void UpdateManager::rewriteLoginItem(const QString& appPath)
{
    const LoginItemManager& current = LoginItemManager::shared();
    // A user who had launch at login switched off keeps it off.
    if (!current.isLoginItemEnabled())
        return;
    // A second manager, aimed at the executable of the new copy; the shared one is only asked for
    // the present state.
    LoginItemManager renamed(defaults_, appPath + u'/' + InstallRoot::executableInApp, {});
    // The entry is written anew so that it starts the copy under its new name.
    Expected<void> done = renamed.setLoginItemEnabled(false);
    // Switched on only if switching off worked, so `done` holds the first error.
    if (done)
        done = renamed.setLoginItemEnabled(true);
    // Only a warning: the installation has succeeded, and the relaunch goes on regardless.
    if (!done)
        emit userWarning(QStringLiteral("Launch at login still starts the previous copy: ")
            + done.error().message);
}
