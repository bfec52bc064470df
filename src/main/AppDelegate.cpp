/*
 * Takes the program from launch to its end: it builds the coordinator, shows the overlay or stays
 * in the background, and writes pending saves before exit. Start-up runs in stages spread over
 * turns of the event loop, and the last stage waits until the board is open. Document paths that
 * arrive before then gather in pendingPaths_; once isInitialized_ is set they go straight to the
 * coordinator. Since requests can arrive before the coordinator exists, the entry points for them
 * test for it first.
 */
#include "main/AppDelegate.h"

#include "appstate/StatePersistence.h"
#include "main/ConfigurationMigration.h"
#include "main/Coordinator.h"
#include "main/ProgramActions.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/LoginItemManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/ScreenCapture.h"
#include "services/AnalyticsManager.h"
#include "services/MetricsManager.h"
#include "services/UpdateManager.h"
#include "store/ZoomManager.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAppDelegate, "app.lumivo.AppDelegate")

AppDelegate::AppDelegate(LaunchArguments arguments, StatePersistence& persistence,
    Defaults& defaults, LoginItemManager& loginItems, QObject* parent)
    : QObject(parent)
    , arguments_(std::move(arguments))
    , persistence_(persistence)
    , defaults_(defaults)
    , loginItems_(loginItems)
    , notifier_(std::make_unique<UserNotifier>())
{
    qCInfo(lcAppDelegate) << "App starting up";
    if (!arguments_.documentPaths.isEmpty()) {
        pendingPaths_ = arguments_.documentPaths;
        qCInfo(lcAppDelegate) << "Added" << pendingPaths_.size() << "command line files to pending";
    }
}

AppDelegate::~AppDelegate()
{
    // The coordinator saves what is pending while the notifier can still tell of failures.
    coordinator_.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    qCInfo(lcAppDelegate) << "Application did finish launching";
    // Runs before the coordinator is created, which is given these same defaults.
    migrateFromKestrovaIfNeeded(defaults_, Paths::homeDir());
    const bool launchedAtLogin = arguments_.launchedAtLogin;
    qCInfo(lcAppDelegate) << "Launched at login:" << launchedAtLogin;
    // The zero timer lets this call return to the event loop first. With this object as its
    // context, the timer is dropped if the object is destroyed before it fires.
    QTimer::singleShot(0, this, [this, launchedAtLogin] { initializeApp(!launchedAtLogin); });
}

void AppDelegate::initializeApp(bool showWindow)
{
    qCInfo(lcAppDelegate) << "Starting app initialization, showWindow:" << showWindow;
    NotificationCenter& center = NotificationCenter::instance();
    // Observed before the coordinator exists: a notification that comes too early reaches
    // toggleWindow() or togglePassthrough() and is ignored there.
    center.observe(
        NotificationName::toggleWindow, this, [this](const QVariantMap&) { toggleWindow(); });
    center.observe(NotificationName::togglePassthrough, this,
        [this](const QVariantMap&) { togglePassthrough(); });

    screenCapture_ = ScreenCapture::create();
    CoordinatorEnvironment environment;
    // These are plain pointers, so whatever they point to has to outlive the coordinator. The
    // destructor resets the coordinator before notifier_ and screenCapture_ go.
    environment.persistence = &persistence_;
    environment.defaults = &defaults_;
    environment.clock = &Clock::system();
    environment.notifier = notifier_.get();
    environment.screenCapture = screenCapture_.get();
    environment.launchedAtLogin = !showWindow;
    // The overlay shows while a large board is still being read.
    environment.readsBoardInBackground = true;
    environment.loginItems = &loginItems_;
    coordinator_ = std::make_unique<Coordinator>(std::move(environment));
    // After a failed start the coordinator object remains but is not ready, and isInitialized_
    // stays false. Later documents are then only stored, and toggles are answered with
    // stillStarting.
    if (!coordinator_->isReady()) {
        emit startupFailed(coordinator_->startupError());
        return;
    }

    // A launch at login that has documents to open takes the visible path too, although showWindow
    // is false.
    if (showWindow || !pendingPaths_.isEmpty()) {
        QTimer::singleShot(0, this, [this, showWindow] { showAfterStart(showWindow); });
    } else {
        qCInfo(lcAppDelegate) << "Initialized in background mode (launched at login)";
        UpdateManager& updates = coordinator_->updateManager();
        // Nobody is looking at the overlay in this mode, so the outcome of the check is ignored
        // here.
        if (!updates.disableCheckForUpdates())
            updates.checkForUpdates([](bool) {});
        coordinator_->metricsManager().trackAppOpen();
        // Documents handed over meanwhile wait for the board.
        coordinator_->whenBoardOpen([this] {
            isInitialized_ = true;
            // std::exchange empties the list while handing it over, so no path is opened twice.
            if (!pendingPaths_.isEmpty())
                coordinator_->openDocuments(std::exchange(pendingPaths_, {}));
            emit initialized();
        });
    }
    // Every start shows the board unzoomed, also the one read in the background.
    coordinator_->whenBoardOpen([this] { coordinator_->zoomManager().resetZoom(); });
    // Called after the callbacks above are registered. showAfterStart is only queued at this
    // point, so it runs once start() has been called.
    coordinator_->start();
    repointLoginItem();
    if (arguments_.afterUpdate) {
        // The copy this one replaced was kept aside until now.
        const UpdateManager* updates = &coordinator_->updateManager();
        // The root and the name are read here and moved into the task as its own values, so the
        // worker thread touches neither this object nor the update manager.
        QThreadPool::globalInstance()->start(
            [root = updates->installRoot(), name = updates->currentAppName()] {
                UpdateManager::removeReplacedCopies(root, name);
            });
    }
}

void AppDelegate::repointLoginItem()
{
    // A failure is only reported; start-up goes on regardless.
    if (const Expected<bool> repointed = loginItems_.repointEntry(); !repointed) {
        notifier_->warn(QStringLiteral("Launch at login still starts another copy of Lumivo: %1")
                            .arg(repointed.error().message));
    }
}

void AppDelegate::showAfterStart(bool showWindow)
{
    // Pending documents are asked about first, because they call for the window even when
    // showWindow is false.
    if (!pendingPaths_.isEmpty()) {
        qCInfo(lcAppDelegate) << "Have pending URLs, ensuring window is visible";
        coordinator_->windowManager().showWindow();
    } else if (showWindow) {
        qCInfo(lcAppDelegate) << "Normal launch, showing window";
        coordinator_->windowManager().showWindow();
    }
    // Documents open on the board, and the onboarding fills it: both wait until it is open.
    QTimer::singleShot(0, this, [this, showWindow] {
        coordinator_->whenBoardOpen([this, showWindow] { finishStart(showWindow); });
    });
}

void AppDelegate::finishStart(bool showWindow)
{
    // A launch at login opened for documents shows the window now; otherwise it stays hidden.
    // An overlay the user hid while the board was being read stays hidden: the latest wish wins.
    WindowManager& windows = coordinator_->windowManager();
    if ((showWindow || !pendingPaths_.isEmpty()) && windows.isVisible())
        windows.activateWindow();
    // Set before the pending paths are taken: a path that arrives during the hand-over then goes
    // straight to the coordinator and not into a list that is not read again.
    isInitialized_ = true;
    // Documents take the place of the initial launch steps. A first start with a file therefore
    // sets no onboarding marker here, and the onboarding can still come with a later ordinary
    // start.
    if (!pendingPaths_.isEmpty()) {
        qCInfo(lcAppDelegate) << "Processing" << pendingPaths_.size() << "pending URLs";
        coordinator_->openDocuments(std::exchange(pendingPaths_, {}));
    } else if (showWindow) {
        qCInfo(lcAppDelegate) << "No pending URLs to process";
        handleInitialLaunch();
    }
    emit initialized();
}

// Separates a returning user, who gets the update check and the settings if a capability is
// missing, from a first start, which gets the onboarding and the login item.
void AppDelegate::handleInitialLaunch()
{
    UpdateManager& updates = coordinator_->updateManager();
    // Either marker is enough to count as a returning user, so the onboarding needs both to be
    // unset.
    if (defaults_.boolValue(DefaultsKey::appHasLaunchedBefore)
        || defaults_.boolValue(DefaultsKey::hasShownOnboardingV2)) {
        if (updates.disableCheckForUpdates()) {
            coordinator_->showSettingsWhenCapabilityMissing();
        } else {
            QPointer<AppDelegate> self(this);
            updates.checkForUpdates([self](bool updateAvailable) {
                // The answer may come after this object is gone, which the QPointer shows. During
                // destruction the coordinator is released before the QPointer is cleared, so both
                // are tested.
                if (!self || !self->coordinator_)
                    return;
                // Asked only when no update is available: the question clears the markers.
                if (updateAvailable
                    || self->coordinator_->updateManager().isFirstLaunchAfterUpdate())
                    self->coordinator_->checkForUpdates();
                else
                    self->coordinator_->showSettingsWhenCapabilityMissing();
            });
        }
    } else {
        qCInfo(lcAppDelegate) << "Starting onboarding import";
        coordinator_->programActions().importOnboarding();
        // Set without waiting for any outcome of the import, so the next start takes the other
        // branch.
        defaults_.setBool(DefaultsKey::hasShownOnboardingV2, true);
        if (const Expected<void> enabled = loginItems_.setLoginItemEnabled(true); !enabled) {
            notifier_->warn(QStringLiteral("Lumivo could not set itself to start at login: %1")
                                .arg(enabled.error().message));
        }
    }
    // Reached from both branches, without waiting for the answer to the update check.
    coordinator_->metricsManager().trackAppOpen();
}

void AppDelegate::openFiles(const QStringList& paths)
{
    qCInfo(lcAppDelegate) << "Received open request for" << paths.size() << "URLs";
    // isInitialized_ is set only in callbacks that wait for the board, so a coordinator alone is
    // not enough to open documents.
    if (isInitialized_ && coordinator_) {
        qCInfo(lcAppDelegate) << "App initialized, processing URLs immediately";
        coordinator_->openDocuments(paths);
        return;
    }
    qCInfo(lcAppDelegate) << "App not initialized, storing URLs for later";
    // Appended behind the command line's paths, which keeps the order of arrival.
    pendingPaths_.append(paths);
}

// Carries out what a later start of the program asks of this one and tells it how that went.
// Opening is accepted at any stage, since openFiles stores what it cannot open yet. The two
// toggles are never stored: they take effect now or are answered with the reason they did not.
HandOverAnswer AppDelegate::handOver(SingleInstance::Action action, const QStringList& paths)
{
    switch (action) {
    case SingleInstance::Action::open:
        if (paths.isEmpty()) {
            qCInfo(lcAppDelegate) << "A later start had nothing to open: nothing changes";
            return HandOverAnswer::done;
        }
        openFiles(paths);
        return HandOverAnswer::done;
    case SingleInstance::Action::toggleWindow:
    case SingleInstance::Action::togglePassthrough:
        break;
    }
    // Both toggles leave the switch to share this test. Existence alone does not suffice, as a
    // coordinator whose start failed is still there.
    if (!coordinator_ || !coordinator_->isReady()) {
        qCInfo(lcAppDelegate) << "A later start asked for" << action << "before start-up ended";
        return HandOverAnswer::stillStarting;
    }
    // Asked by name, not pressed: the program's own hot keys have no say.
    if (action == SingleInstance::Action::toggleWindow) {
        coordinator_->toggleWindow();
        return HandOverAnswer::done;
    }
    // Passthrough is left unchanged while the overlay is hidden, and the caller is told so.
    if (!coordinator_->windowManager().isVisible()) {
        qCInfo(lcAppDelegate) << "A later start asked for passthrough while the overlay is hidden";
        return HandOverAnswer::overlayHidden;
    }
    coordinator_->togglePassthrough();
    return HandOverAnswer::done;
}

void AppDelegate::applicationWillTerminate()
{
    qCInfo(lcAppDelegate) << "Application will terminate: writing pending saves";
    // The shared manager may be null, in which case no event is sent.
    if (AnalyticsManager* analytics = AnalyticsManager::shared())
        analytics->sendEvent(QStringLiteral("app_terminated"));
    // The coordinator's flush reports whether everything was written, and that decides
    // endedWithUnsavedChanges_. If the program ends before there is a coordinator, the persistence
    // is flushed directly and the flag keeps its value.
    if (coordinator_)
        endedWithUnsavedChanges_ = !coordinator_->flushPendingSaves();
    else
        persistence_.flush();
    if (endedWithUnsavedChanges_)
        qCCritical(lcAppDelegate) << "The program ends with changes that could not be saved";
}

void AppDelegate::endWhenSaved(int signalNumber)
{
    // With a coordinator the end is left to it, along with the signal number. Without one the
    // event loop is told to quit at once.
    if (coordinator_)
        coordinator_->endWhenSaved(signalNumber);
    else
        QCoreApplication::quit();
}

void AppDelegate::toggleWindow()
{
    if (coordinator_)
        coordinator_->toggleWindow();
}

void AppDelegate::togglePassthrough()
{
    if (coordinator_)
        coordinator_->togglePassthrough();
}
