#include "appstate/StatePersistence.h"
#include "main/AppDelegate.h"
#include "main/CommandLine.h"
#include "platform/AppIdentity.h"
#include "platform/Defaults.h"
#include "platform/DesktopSession.h"
#include "platform/HandOverAnswer.h"
#include "platform/LayerShellRoute.h"
#include "platform/Logging.h"
#include "platform/LoginItemManager.h"
#include "platform/ProcessStart.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/window/ApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>

#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcMain, "app.lumivo.main")

namespace {

// The overlay, the screen capture and the window-system helpers need X11: under Wayland the
// program runs through XWayland, but for KDE Plasma and for compositors with a layer shell
// (LayerShellRoute), where it is a native Wayland client (and goes through XWayland only when
// Qt's wayland platform is missing).
bool choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && (DesktopSession::current().wantsNativeWayland()
            || LayerShellRoute::current() == LayerShellRoute::Decision::taken)) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
        return true;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("Lumivo needs an X11 display, and DISPLAY is not set. Start it from a desktop "
                   "session (X11, or Wayland with XWayland).\n",
            stderr);
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// An uncaught exception leaves a line in the log before the process ends.
void recordTermination()
{
    QString reason = QStringLiteral("Unknown");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            reason = QString::fromUtf8(error.what());
        } catch (...) {
        }
    }
    const QString line = QStringLiteral("CRASH: ") + reason;
    Logging::appendToLogFile(line);
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::abort();
}

// Logs once how long the program took to show its overlay (start-up time).
class FirstExposure : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && window->title() == QStringLiteral("Lumivo")) {
                if (const std::optional<qint64> elapsed = millisecondsSinceProcessStart())
                    qCInfo(lcMain) << "Overlay shown" << *elapsed << "ms after the process started";
                qApp->removeEventFilter(this);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The process's arguments as the rest of the program reads them.
QStringList processArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// What a command line asks when it asks for no start: a text and the exit status; nothing
// for a start.
std::optional<int> answerWithoutStarting(const CommandLine& commandLine)
{
    switch (commandLine.request) {
    case CommandLine::Request::run:
        return std::nullopt;
    case CommandLine::Request::help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return EXIT_SUCCESS;
    case CommandLine::Request::version:
        std::fputs(qPrintable(CommandLine::versionText()), stdout);
        return EXIT_SUCCESS;
    case CommandLine::Request::invalid:
        std::fprintf(stderr, "lumivo: %s\nTry 'lumivo --help' for more information.\n",
            qPrintable(commandLine.error));
        return CommandLine::usageErrorStatus;
    }
    return std::nullopt;
}

} // namespace

// The program proper, loaded and run by the installed front (main/front/ProgramFront.h).
extern "C" __attribute__((visibility("default"))) int lumivoProgramMain(int argc, char** argv)
{
    const CommandLine commandLine
        = CommandLine::parse(processArguments(argc, argv), QDir::currentPath());
    if (const std::optional<int> status = answerWithoutStarting(commandLine))
        return *status;
    LaunchArguments arguments = commandLine.arguments;
    // A later start hands its command line to the running program before anything of its own
    // starts (no GUI, no log): a desktop's hot key that runs "lumivo --toggle" answers sooner.
    // The copy an update started waits for its predecessor to go instead.
    if (!arguments.afterUpdate) {
        if (const std::optional<HandOverAnswer> answer
            = SingleInstance::send(SingleInstance::defaultServerName(), arguments.action,
                arguments.documentPaths, SingleInstance::handOverTimeoutMilliseconds))
            return laterStartExitStatus(*answer);
    }

    if (!choosePlatform())
        return EXIT_FAILURE;
    // Qt sees the options alone: a document named like one of Qt's own options ("-style")
    // stays a document.
    std::vector<char*> qtArguments { argv[0] };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (argv[i][0] == '-')
            qtArguments.push_back(argv[i]);
    }
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication app(qtArgumentCount, qtArguments.data());
    // Every pointer position the X server reports while the main thread is busy reaches the
    // canvas: merged moves would cut the corners off a quick stroke. (Set once the application
    // exists: its construction turns the merging on.)
    QApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication::setApplicationName(QStringLiteral("lumivo"));
    QApplication::setOrganizationName(QStringLiteral("lumivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lumivo"));
    // Ties the windows to the installed desktop entry: its name and icon in the task switcher,
    // and the id the compositor and the portals know the program by.
    QGuiApplication::setDesktopFileName(QString(AppIdentity::applicationId));
    QApplication::setWindowIcon(applicationIcon());
    // An accessory program: no window closing ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    Logging::install();
    std::set_terminate(recordTermination);
    // The documents' paths are the user's own names: only their number is logged.
    qCInfo(lcMain) << "Command line:" << arguments.action << "launched at login"
                   << arguments.launchedAtLogin << "after an update" << arguments.afterUpdate
                   << "documents" << arguments.documentPaths.size();
    // The copy an update replaced is quitting: its socket and hot keys must go first, or this
    // start would hand itself over to it.
    if (arguments.afterUpdate
        && !SingleInstance::waitUntilGone(SingleInstance::defaultServerName(), 15000))
        qCWarning(lcMain) << "The previous copy still runs after 15 s";
    SingleInstance instance(SingleInstance::defaultServerName());
    switch (instance.start(arguments.action, arguments.documentPaths)) {
    case SingleInstance::Role::handedOver:
        qCInfo(lcMain) << "Handed the command line to the running instance";
        return laterStartExitStatus(instance.answer());
    case SingleInstance::Role::failed:
        qCWarning(lcMain) << "Running without a single-instance socket";
        break;
    case SingleInstance::Role::primary:
        break;
    }

    AppDelegate delegate(std::move(arguments), StatePersistence::shared(), Defaults::shared(),
        LoginItemManager::shared());
    TerminationSignals terminationSignals;
    QObject::connect(
        &terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::endWhenSaved);
    instance.setHandler([&delegate](SingleInstance::Action action, const QStringList& paths) {
        return delegate.handOver(action, paths);
    });
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&delegate, &AppDelegate::startupFailed, &app, [](const QString& message) {
        QMessageBox::critical(nullptr, QStringLiteral("Lumivo cannot start"), message);
        QCoreApplication::exit(EXIT_FAILURE);
    });
    FirstExposure firstExposure;
    app.installEventFilter(&firstExposure);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);

    int status = QApplication::exec();
    if (status == EXIT_SUCCESS && delegate.endedWithUnsavedChanges())
        status = EXIT_FAILURE;
    qCInfo(lcMain) << "Lumivo ends with status" << status;
    Logging::flush();
    return status;
}
