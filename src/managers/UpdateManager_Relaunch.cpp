/*
 * Starts the installed app again and quits this one, with a way back when the new copy will not
 * start. The simple restart launches at once and falls back to the full restart, which pauses,
 * launches, and retries once. If that fails too, the previous version is put back on a worker
 * thread and the update is reported as failed. The app quits only after a launch that succeeded,
 * and one file logger is passed along the steps of each restart.
 */
#include "managers/UpdateManager.h"

#include "platform/Defaults.h"
#include "platform/FolderReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrent>

Q_DECLARE_LOGGING_CATEGORY(lcUpdateManager)

bool UpdateManager::launch(const QString& appPath, QString* error) const
{
    // The new copy reads the defaults this run wrote (the just-updated marker above all).
    defaults_.sync();
    // The argument tells the new process that it was started after an update. On failure the
    // launcher's reason reaches the caller through the error string.
    return launcher_(
        appPath + u'/' + InstallRoot::executableInApp, { QString(afterUpdateArgument) }, error);
}

void UpdateManager::restartAppSimple()
{
    auto logger = std::make_shared<FileLogger>(clock_);
    logger->log(QStringLiteral("🔄 Beginning simple restart process"));
    sendEvent(QStringLiteral("app_restart_initiated"),
        nlohmann::json { { "current_version", currentVersion().toStdString() },
            { "restart_method", "simple" } });
    QString error;
    if (launch(installRoot_.appPath(currentAppName()), &error)) {
        logger->log(QStringLiteral("✅ Successfully launched new app using simple method"));
        // Even with no delay the quit waits for the event loop, so this method returns first.
        quitSoon(logger, 0);
        return;
    }
    logger->log(QStringLiteral("❌ Failed to launch app using simple method: ") + error);
    logger->log(QStringLiteral("🔄 Falling back to complex restart method"));
    restartApp(installRoot_.appPath(currentAppName()));
}

void UpdateManager::restartApp(const QString& newAppPath)
{
    // The callbacks share ownership of the logger, which therefore outlives this method.
    auto logger = std::make_shared<FileLogger>(clock_);
    logger->log(QStringLiteral("🔄 Beginning restart process for: ") + newAppPath);
    // A pause, as the desktop's launcher may still be settling on the new files.
    QTimer::singleShot(registerPauseMilliseconds_, this, [this, newAppPath, logger] {
        logger->log(QStringLiteral("🚀 Attempting to launch app"));
        QString error;
        if (launch(newAppPath, &error)) {
            logger->log(QStringLiteral("✅ Successfully launched new app"));
            quitSoon(logger, quitDelayMilliseconds_);
            return;
        }
        logger->log(QStringLiteral("❌ Failed to open app: ") + error);
        fallbackLaunch(newAppPath, logger);
    });
}

// The retry makes the same launch call as the first attempt, without another pause.
void UpdateManager::fallbackLaunch(const QString& path, std::shared_ptr<FileLogger> logger)
{
    logger->log(QStringLiteral("🔄 Attempting fallback launch method"));
    QString error;
    if (launch(path, &error)) {
        logger->log(QStringLiteral("✅ Successfully launched new app using fallback method"));
        quitSoon(logger, quitDelayMilliseconds_);
        return;
    }
    logger->log(QStringLiteral("❌ Failed to launch app using fallback method: ") + error);
    logger->log(QStringLiteral("⚠️ Both launch methods failed, user intervention required"));
    restorePreviousVersion(std::move(logger));
}

void UpdateManager::restorePreviousVersion(std::shared_ptr<FileLogger> logger)
{
    // The markers were meant for the new version's first start. They are withdrawn before the
    // files move back, so that the previous version does not act on them.
    defaults_.setBool(justUpdatedKey_, false);
    if (!keptOldNameCopy_.isEmpty())
        defaults_.setBool(DefaultsKey::completedNameChange, false);
    // Stays set until the worker has finished, whatever the outcome.
    setInstalling(true);
    // The worker gets its own copies of the paths and so never reads members from another thread.
    const QString installed = installedAppPath_;
    const QString oldCopy = keptOldCopy_;
    const QString oldNameCopy = keptOldNameCopy_;
    const QString earlier = installRoot_.appPath(currentAppName());
    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before the future is set, so that even a very quick finish is noticed. With this
    // object as context, the handler runs on its thread and is dropped if it is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, logger] {
        watcher->deleteLater();
        setInstalling(false);
        // An empty text means success, anything else says what went wrong.
        const QString problem = watcher->result();
        if (!problem.isEmpty()) {
            logger->log(QStringLiteral("❌ Could not restore the previous version: ") + problem);
            failUpdate(QStringLiteral("the new version could not be started, and the previous one "
                                      "could not be put back: ")
                + problem);
            return;
        }
        logger->log(QStringLiteral("↩️ Restored the previous version"));
        failUpdate(
            QStringLiteral("the new version could not be started; the previous version was kept"));
    });
    // The copy kept under the old name goes back first; if that fails, the worker stops before
    // touching the installed app. What happens to the installed path then depends on whether an
    // older copy of it was kept.
    watcher->setFuture(QtConcurrent::run([installed, oldCopy, oldNameCopy, earlier]() -> QString {
        if (!oldNameCopy.isEmpty() && !QDir().rename(oldNameCopy, earlier))
            return QStringLiteral("cannot move %1 back").arg(oldNameCopy);
        if (oldCopy.isEmpty()) {
            // Nothing was there before: the new copy goes.
            QDir(installed).removeRecursively();
            return {};
        }
        Expected<void> restored = FolderReplacement::restore(installed, oldCopy);
        return restored ? QString() : restored.error().message;
    }));
}

// The delay runs on the event loop, so the app stays responsive until it quits.
void UpdateManager::quitSoon(std::shared_ptr<FileLogger> logger, int delayMilliseconds)
{
    QTimer::singleShot(delayMilliseconds, this, [this, logger] {
        logger->log(QStringLiteral("👋 Terminating current app"));
        quit_();
    });
}
