#pragma once

#include "platform/HandOverAnswer.h"
#include "platform/SingleInstance.h"

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Coordinator;
class Defaults;
class LoginItemManager;
class ScreenCapture;
class StatePersistence;
class UserNotifier;

// What the program was started with: document paths (absolute), whether the command line
// carries the launch-at-login marker, whether an update started this copy in place of the one
// before, and what a later start asks of the running program: "--toggle" shows or hides the
// overlay and "--passthrough" switches passthrough, as the two global hot keys do (desktops
// whose own shortcuts run them reach the commands from any window). CommandLine reads them.
struct LaunchArguments {
    static constexpr QLatin1StringView toggleArgument { "--toggle" };
    static constexpr QLatin1StringView passthroughArgument { "--passthrough" };

    QStringList documentPaths;
    bool launchedAtLogin = false;
    bool afterUpdate = false;
    SingleInstance::Action action = SingleInstance::Action::open;
};

// Owns what happens before the composition root exists and around it: the one-time migration,
// the launch-at-login decision, creating and starting the coordinator, showing the overlay,
// the first-launch work, documents that arrive before the program is ready (queued, then
// opened in arrival order), the hot-key notifications and the clean end of the program.
// Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(LaunchArguments arguments, StatePersistence& persistence, Defaults& defaults,
        LoginItemManager& loginItems, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The event loop runs: migration, then the application is initialised on the next turn.
    void applicationDidFinishLaunching();
    // Documents handed to the program (by a later start): opened now, or queued until ready.
    void openFiles(const QStringList& paths);
    // What a later start handed over, and the answer it gets: documents go to openFiles(); a
    // bare start (no documents) changes nothing; "--toggle" shows or hides the overlay and
    // "--passthrough" switches passthrough, whatever the program's own hot keys are (none,
    // paused, or let go while a shortcut is recorded). Refused while the program is still
    // starting, and passthrough while the overlay is hidden.
    HandOverAnswer handOver(SingleInstance::Action action, const QStringList& paths);
    // The program ends: every pending save is written first.
    void applicationWillTerminate();
    // A termination signal came: the program ends once everything is written (Coordinator).
    void endWhenSaved(int signalNumber);
    // The last writes, at the end, left something unwritten that the user had not given up: the
    // program should end with a failure status.
    bool endedWithUnsavedChanges() const { return endedWithUnsavedChanges_; }

    void toggleWindow();
    void togglePassthrough();

    bool isInitialized() const { return isInitialized_; }
    Coordinator* coordinator() const { return coordinator_.get(); }
    UserNotifier& notifier() const { return *notifier_; }

signals:
    // Start-up could not give a usable store: the user has been told; the program should end.
    void startupFailed(const QString& message);
    // Start-up is done: the overlay is shown (unless launched at login) and queued documents
    // went to the coordinator.
    void initialized();

private:
    void initializeApp(bool showWindow);
    void showAfterStart(bool showWindow);
    void finishStart(bool showWindow);
    void handleInitialLaunch();
    // The launch-at-login entry this program wrote starts this copy from now on.
    void repointLoginItem();

    LaunchArguments arguments_;
    StatePersistence& persistence_;
    Defaults& defaults_;
    LoginItemManager& loginItems_;
    std::unique_ptr<UserNotifier> notifier_;
    std::unique_ptr<ScreenCapture> screenCapture_;
    std::unique_ptr<Coordinator> coordinator_;
    QStringList pendingPaths_;
    bool isInitialized_ = false;
    bool endedWithUnsavedChanges_ = false;
};
