/*
 * Reads the argument list once, from left to right, into a CommandLine that says what is asked and
 * carries the launch data for it. A request for a text and a wrong argument both end the reading
 * where they stand, with a fresh result in which nothing gathered before survives. Only a list
 * read to its end gives a run request, after a last check that needs the whole list. Nothing is
 * printed or opened here.
 */
#include "main/CommandLine.h"

#include "platform/AppVersion.h"
#include "platform/LoginItemManager.h"
#include "services/UpdateManager.h"

#include <QDir>

namespace {

CommandLine invalid(const QString& error)
{
    CommandLine result;
    result.request = CommandLine::Request::invalid;
    result.error = error;
    return result;
}

CommandLine asking(CommandLine::Request request)
{
    CommandLine result;
    result.request = request;
    return result;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, const QString& workingDirectory)
{
    CommandLine parsed;
    LaunchArguments& launch = parsed.arguments;
    const QDir base(workingDirectory);
    bool onlyDocuments = false;
    QString actionOption;
    // The first entry is the program itself; a list without even that gives no turns and so a
    // plain run request.
    for (const QString& argument : arguments.mid(1)) {
        // An empty argument would resolve to the working directory itself and be taken for a
        // document.
        if (argument.isEmpty())
            continue;
        if (onlyDocuments || !argument.startsWith(u'-')) {
            // The path is cleaned as text, so the file need not exist: from /home/me,
            // "../a.lumidoc" becomes /home/a.lumidoc. "./-name" comes here too, as it starts with
            // a dot.
            launch.documentPaths.append(QDir::cleanPath(base.absoluteFilePath(argument)));
        } else if (argument == QLatin1String("--")) {
            onlyDocuments = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            return asking(Request::help);
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            return asking(Request::version);
        } else if (argument == LoginItemManager::launchedAtLoginArgument) {
            launch.launchedAtLogin = true;
        } else if (argument == UpdateManager::afterUpdateArgument) {
            launch.afterUpdate = true;
        } else if (argument == LaunchArguments::toggleArgument
            || argument == LaunchArguments::passthroughArgument) {
            // The same option twice is accepted; only two different ones contradict each other.
            if (!actionOption.isEmpty() && actionOption != argument)
                return invalid(QStringLiteral("%1 and %2 cannot be given together")
                                   .arg(actionOption, argument));
            actionOption = argument;
            launch.action = argument == LaunchArguments::toggleArgument
                ? SingleInstance::Action::toggleWindow
                : SingleInstance::Action::togglePassthrough;
        } else {
            return invalid(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }
    // Asked after the loop, since documents may stand on either side of the option: "--toggle
    // a.lumidoc" and "a.lumidoc --toggle" both fail here.
    if (!actionOption.isEmpty() && !launch.documentPaths.isEmpty())
        return invalid(QStringLiteral("%1 takes no documents").arg(actionOption));
    return parsed;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: lumivo [OPTION] [DOCUMENT]...\n"
        "Draw annotations over the screen.\n"
        "\n"
        "Lumivo runs once per user and display: a later start hands its documents or its\n"
        "option to the running program and ends. Documents (.lumidoc, or the older .kestrova)\n"
        "are imported as new boards.\n"
        "\n"
        "Options:\n"
        "  --toggle             show or hide the overlay\n"
        "  --passthrough        let the pointer pass through the overlay to the windows\n"
        "                       below, or stop letting it (while the overlay is shown)\n"
        "  --launched-at-login  start with the overlay hidden (the launch-at-login entry\n"
        "                       gives it)\n"
        "  -h, --help           print this help and exit\n"
        "  -v, --version        print the name and version and exit\n"
        "  --                   take every argument after it as a document, even one that\n"
        "                       starts with '-' (or name it as ./-name)\n"
        "\n"
        "Exit status: 0 on success; 1 when Lumivo could not start, or when the running Lumivo\n"
        "did not do what --toggle or --passthrough asked (it says why); 2 for a wrong command\n"
        "line.\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("Lumivo %1\n").arg(AppVersion::currentVersion);
}
