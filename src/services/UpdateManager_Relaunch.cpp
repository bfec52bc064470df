/*
 * Starts the installed copy of the app and ends the running one, or puts the previous version back
 * when no launch works. restartAppSimple tries once; on failure restartApp pauses and tries again,
 * then fallbackLaunch tries a last time, and restorePreviousVersion undoes the installation. Each
 * stage does its slow work in a runThen worker and picks the next stage in the continuation, so
 * the stages run strictly one after another. A launch that succeeds leads to quitSoon instead. The
 * log opened by restartApp is handed along to the later stages, while restartAppSimple writes
 * through a logger of its own.
 */
#include "services/UpdateManager.h"

#include "platform/Defaults.h"
#include "platform/FolderReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrent>

#include <type_traits>

Q_DECLARE_LOGGING_CATEGORY(lcUpdateManager)

namespace {

// Runs `work` on a worker and hands its result to `then` on the context's thread, queued, while
// the context lives. The update log, the defaults file and starting a process all touch the
// disk, so none of them runs on the main thread.
template <typename Work, typename Then>
void runThen(QObject* context, Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    // As a child of the context the watcher is destroyed with it, which also drops the
    // continuation: `then` is not called for a context that is gone.
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
        [watcher, then = std::move(then)] {
            // Deferred, because the watcher is still emitting its signal and its result is read on
            // the next line.
            watcher->deleteLater();
            then(watcher->result());
        });
    // Set only after the connection is made, so that even work which finishes at once is reported.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// A launch tried on a worker: the log it went to and whether the new copy started.
struct LaunchAttempt {
    // Shared, so the stage that follows can go on writing to the same log after the worker's
    // lambda is gone.
    std::shared_ptr<UpdateManager::FileLogger> logger;
    bool launched = false;
};

} // namespace

// Every launch stage calls this from its worker, since both the sync and the start can block.
// appPath is the app's folder; the relative path of the executable is appended to it. The result
// is the launcher's, and `error` is passed to it for the reason of a failure.
bool UpdateManager::launch(const QString& appPath, QString* error) const
{
    // The new copy reads the defaults this run wrote (the just-updated marker above all).
    defaults_.sync();
    return launcher_(
        appPath + u'/' + InstallRoot::executableInApp, { QString(afterUpdateArgument) }, error);
}

void UpdateManager::restartAppSimple()
{
    // Worked out once, before the worker starts, so that this try and a later restartApp use the
    // same path.
    const QString appPath = installRoot_.appPath(currentAppName());
    runThen(
        this,
        [this, appPath] {
            LaunchAttempt attempt { std::make_shared<FileLogger>(clock_) };
            FileLogger& log = *attempt.logger;
            log.log(QStringLiteral("🔄 Beginning simple restart process"));
            sendEvent(QStringLiteral("app_restart_initiated"),
                nlohmann::json { { "current_version", currentVersion().toStdString() },
                    { "restart_method", "simple" } });
            QString error;
            attempt.launched = launch(appPath, &error);
            if (attempt.launched) {
                log.log(QStringLiteral("✅ Successfully launched new app using simple method"));
            } else {
                log.log(QStringLiteral("❌ Failed to launch app using simple method: ") + error);
                log.log(QStringLiteral("🔄 Falling back to complex restart method"));
            }
            return attempt;
        },
        [this, appPath](const LaunchAttempt& attempt) {
            // A delay of 0 still goes through a timer, so quitting begins on a later pass of the
            // event loop. On failure only the path is handed on, and restartApp opens its own
            // logger.
            if (attempt.launched)
                quitSoon(attempt.logger, 0);
            else
                restartApp(appPath);
        });
}

// Second try, in two workers with a timer between them: the first opens the log, the second
// launches. The wait is done by the timer, so neither a worker nor the event loop is blocked by
// it.
void UpdateManager::restartApp(const QString& newAppPath)
{
    runThen(
        this,
        [this, newAppPath] {
            auto logger = std::make_shared<FileLogger>(clock_);
            logger->log(QStringLiteral("🔄 Beginning restart process for: ") + newAppPath);
            return logger;
        },
        [this, newAppPath](const std::shared_ptr<FileLogger>& logger) {
            // A pause, as the desktop's launcher may still be settling on the new files.
            QTimer::singleShot(registerPauseMilliseconds_, this, [this, newAppPath, logger] {
                // The timer fires on this object's thread, so the launch has to be sent to a
                // worker again.
                runThen(
                    this,
                    [this, newAppPath, logger] {
                        logger->log(QStringLiteral("🚀 Attempting to launch app"));
                        QString error;
                        LaunchAttempt attempt { logger, launch(newAppPath, &error) };
                        logger->log(attempt.launched
                                ? QStringLiteral("✅ Successfully launched new app")
                                : QStringLiteral("❌ Failed to open app: ") + error);
                        return attempt;
                    },
                    [this, newAppPath](const LaunchAttempt& attempt) {
                        if (attempt.launched)
                            quitSoon(attempt.logger, quitDelayMilliseconds_);
                        else
                            fallbackLaunch(newAppPath, attempt.logger);
                    });
            });
        });
}

// Last try. It makes the same launch call with the same path as restartApp, only later, and keeps
// writing to the log it was given. Another failure here leads to the restore rather than to one
// more launch.
void UpdateManager::fallbackLaunch(const QString& path, std::shared_ptr<FileLogger> logger)
{
    runThen(
        this,
        [this, path, logger] {
            FileLogger& log = *logger;
            log.log(QStringLiteral("🔄 Attempting fallback launch method"));
            QString error;
            LaunchAttempt attempt { logger, launch(path, &error) };
            if (attempt.launched) {
                log.log(
                    QStringLiteral("✅ Successfully launched new app using fallback method"));
            } else {
                log.log(QStringLiteral("❌ Failed to launch app using fallback method: ") + error);
                log.log(QStringLiteral(
                    "⚠️ Both launch methods failed, user intervention required"));
            }
            return attempt;
        },
        [this](const LaunchAttempt& attempt) {
            if (attempt.launched)
                quitSoon(attempt.logger, quitDelayMilliseconds_);
            else
                restorePreviousVersion(attempt.logger);
        });
}

// Puts the disk and the defaults back as they were before the installation. The members are copied
// to locals on this object's thread, so the worker works on fixed values. Example of a name change
// from A to B with no copy kept in oldCopy: the kept A folder is renamed back to its earlier path,
// then the installed B folder is removed.
void UpdateManager::restorePreviousVersion(std::shared_ptr<FileLogger> logger)
{
    setInstalling(true);
    const QString justUpdatedKey = justUpdatedKey_;
    const QString installed = installedAppPath_;
    const QString oldCopy = keptOldCopy_;
    const QString oldNameCopy = keptOldNameCopy_;
    const QString earlier = installRoot_.appPath(currentAppName());
    runThen(
        this,
        [this, logger, justUpdatedKey, installed, oldCopy, oldNameCopy, earlier]() -> QString {
            // The markers are cleared and synced before the folders are touched, so a previous
            // version started later does not read them as a finished update.
            defaults_.setBool(justUpdatedKey, false);
            if (!oldNameCopy.isEmpty())
                defaults_.setBool(DefaultsKey::completedNameChange, false);
            defaults_.sync();
            // Empty means success, both for the log line and for the continuation.
            QString problem;
            // The kept folder goes back first, and a failed rename ends the chain. The branches
            // below, which remove or replace the installed copy, are therefore reached only when
            // no rename was needed or it worked.
            if (!oldNameCopy.isEmpty() && !QDir().rename(oldNameCopy, earlier)) {
                problem = QStringLiteral("cannot move %1 back").arg(oldNameCopy);
            } else if (oldCopy.isEmpty()) {
                // Nothing was there before: the new copy goes.
                QDir(installed).removeRecursively();
            } else if (Expected<void> restored = FolderReplacement::restore(installed, oldCopy);
                !restored) {
                problem = restored.error().message;
            }
            logger->log(problem.isEmpty()
                    ? QStringLiteral("↩️ Restored the previous version")
                    : QStringLiteral("❌ Could not restore the previous version: ") + problem);
            return problem;
        },
        [this](const QString& problem) {
            // Cleared before either report, so the flag set at the start is down whichever way the
            // restore went.
            setInstalling(false);
            if (!problem.isEmpty()) {
                failUpdate(QStringLiteral("the new version could not be started, and the previous "
                                          "one could not be put back: ")
                    + problem);
                return;
            }
            failUpdate(QStringLiteral(
                "the new version could not be started; the previous version was kept"));
        });
}

// The timer's lambda holds the logger, which keeps it alive through the delay and the write. quit_
// runs only in the continuation, back on this object's thread.
void UpdateManager::quitSoon(std::shared_ptr<FileLogger> logger, int delayMilliseconds)
{
    QTimer::singleShot(delayMilliseconds, this, [this, logger] {
        // The last line is on disk before the process ends.
        runThen(
            this,
            [logger] {
                logger->log(QStringLiteral("👋 Terminating current app"));
                // runThen passes the worker's result to the continuation, so a value has to be
                // returned even though nobody reads it.
                return true;
            },
            [this](bool) { quit_(); });
    });
}
