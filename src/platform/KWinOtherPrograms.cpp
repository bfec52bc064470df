/*
 * Hides other programs' windows and keeps a list of the running ones, both through JavaScript that
 * KWin runs. Hiding goes outwards: hideAll() builds a script and loads it through KWinScript. The
 * list comes inwards: the text of reportingScript() runs inside KWin and calls ReportPrograms()
 * over the bus, which checks the sender, parses the report with programIds() and replaces
 * programs_. runningPrograms() returns that stored list without asking KWin, so it is as fresh as
 * the last accepted report.
 */
#include "platform/KWinOtherPrograms.h"

#include "platform/KWinScript.h"

#include <QDBusMessage>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcKWinOtherPrograms, "app.lumivo.KWinOtherPrograms")

namespace {

const QString interfaceName = QStringLiteral("app.lumivo.KWinReports");

// A class or application id as programs name themselves: letters, digits and a few marks.
bool isPlainId(const QString& id)
{
    // The first character must be a letter or digit, which also rules out an empty id. The hyphen
    // stands last in the set so that it counts as itself and not as a range.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+ -]*$"));
    return id.size() <= KWinOtherPrograms::maxIdLength && plain.match(id).hasMatch();
}

} // namespace

KWinOtherPrograms::KWinOtherPrograms(QDBusConnection bus, QString resourceClass, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , resourceClass_(std::move(resourceClass))
    , kwin_(bus_)
    , registration_(bus_, objectPath, this)
{
    // The object stays usable without its registration: hideAll() does not need it, and
    // runningPrograms() just stays empty.
    if (!registration_.isRegistered())
        qCWarning(lcKWinOtherPrograms)
            << "The session bus took no object for KWin's reports: the AI assistant is not told"
            << "which programs are open";
}

KWinOtherPrograms::~KWinOtherPrograms() = default;

bool KWinOtherPrograms::hideAll()
{
    // The script of the last call goes first: KWin knows one script by each name.
    hidingScript_.reset();
    hidingScript_ = std::make_unique<KWinScript>(
        bus_, QString::fromLatin1(hidingScriptName), hidingScript(resourceClass_));
    // Connected before load(), whose work ends on later turns of the event loop. The true returned
    // below therefore says only that the script was started, and a failure shows up in the log
    // alone.
    connect(hidingScript_.get(), &KWinScript::finished, this, [](bool ok, const QString& failure) {
        if (ok)
            qCInfo(lcKWinOtherPrograms) << "KWin minimises the windows of other programs";
        else
            qCWarning(lcKWinOtherPrograms).noquote()
                << "KWin's script that hides other programs did not run:" << failure;
    });
    hidingScript_->load();
    return true;
}

QStringList KWinOtherPrograms::runningPrograms() const
{
    return programs_;
}

QByteArray KWinOtherPrograms::reportingScript() const
{
    // The unique name of this very connection, so that KWin's calls reach this process and no
    // other instance.
    return reportingScript(bus_.baseService());
}

// The removal signal hands its window straight to the function as `removed`. The added signal goes
// through a wrapper that passes null, as its window would otherwise be taken for the removed one
// and left out of the list.
QByteArray KWinOtherPrograms::reportingScript(const QString& service)
{
    // KWin 6 names the window list and its signals windowList, windowAdded and windowRemoved;
    // KWin 5 clientList, clientAdded and clientRemoved. A removed window may still be listed
    // while its signal runs.
    return QByteArrayLiteral(
               "function lumivoReportPrograms(removed) {\n"
               "    const all = typeof workspace.windowList === \"function\"\n"
               "        ? workspace.windowList() : workspace.clientList();\n"
               "    const ids = [];\n"
               "    all.forEach(function (window) {\n"
               "        const id = String(window.resourceClass);\n"
               "        if (window !== removed && window.normalWindow && ids.indexOf(id) < 0)\n"
               "            ids.push(id);\n"
               "    });\n"
               "    callDBus(")
        + KWinScript::literal(service) + ", " + KWinScript::literal(QString::fromLatin1(objectPath))
        + ", " + KWinScript::literal(interfaceName)
        + QByteArrayLiteral(
            ", \"ReportPrograms\", ids.join(\"\\n\"));\n"
            "}\n"
            "lumivoReportPrograms(null);\n"
            "(workspace.windowAdded || workspace.clientAdded).connect(function () {\n"
            "    lumivoReportPrograms(null);\n"
            "});\n"
            "(workspace.windowRemoved || workspace.clientRemoved)"
            ".connect(lumivoReportPrograms);\n");
}

QByteArray KWinOtherPrograms::hidingScript(const QString& resourceClass)
{
    // The literal brings its own quotes and escapes, so a class holding a quote stays a string and
    // cannot end the expression early.
    return QByteArrayLiteral("(function () {\n"
                             "    const all = typeof workspace.windowList === \"function\"\n"
                             "        ? workspace.windowList() : workspace.clientList();\n"
                             "    all.forEach(function (window) {\n"
                             "        if (window.normalWindow && window.minimizable\n"
                             "            && window.resourceClass != ")
        + KWinScript::literal(resourceClass)
        + QByteArrayLiteral(")\n"
                            "            window.minimized = true;\n"
                            "    });\n"
                            "})();\n");
}

std::optional<QStringList> KWinOtherPrograms::programIds(const QString& report)
{
    // 64 ids of 64 characters with their line breaks fit in 64 * 65 = 4160 characters. Checking
    // this before the split bounds the work a report can cause.
    if (report.size() > maxPrograms * (maxIdLength + 1))
        return std::nullopt;
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines are counted before duplicates and odd ids are dropped, so 65 lines are refused even if
    // they name one program. An empty report is valid and gives an empty list.
    if (lines.size() > maxPrograms)
        return std::nullopt;
    QStringList ids;
    for (const QString& line : lines) {
        if (isPlainId(line) && !ids.contains(line))
            ids.append(line);
    }
    return ids;
}

void KWinOtherPrograms::ReportPrograms(const QString& report)
{
    // calledFromDBus() must come first, as there is a message to check only during a bus call.
    // admits() has already sent the refusal when it returns false.
    if (!calledFromDBus() || !kwin_.admits(*this, "the running programs"))
        return;
    const std::optional<QStringList> ids = programIds(report);
    if (!ids) {
        qCWarning(lcKWinOtherPrograms) << "Refused KWin's report of the running programs: it"
                                       << "holds more than" << maxPrograms << "ids";
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Too many programs"));
        return;
    }
    // Only a changed count is logged; one program replacing another updates the list silently. A
    // refused report never gets here and leaves the earlier list in place.
    if (ids->size() != programs_.size())
        qCInfo(lcKWinOtherPrograms) << "KWin lists" << ids->size() << "running programs";
    programs_ = *ids;
}
