/*
 * Manages the autostart entry that launches the program at login. The file itself is the state:
 * isLoginItemEnabled() reads it afresh, setLoginItemEnabled() writes or removes it, and
 * repointEntry() rewrites an entry that names another copy. To recognise an entry,
 * programOfOwnEntry() recovers the program from the Exec line, rebuilds the text with entryText()
 * and accepts only an exact match, so quoting and unquoting must stay in step. The argument
 * written into the entry is what wasLaunchedAtLogin() looks for at the next start.
 */
#include "platform/LoginItemManager.h"

#include "platform/AppIdentity.h"
#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "platform/Logging.h"
#include "platform/ProgramPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcLoginItemManager, "app.lumivo.LoginItemManager")

namespace {

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty variable counts as unset.
    if (!xdg.isEmpty())
        return xdg;
    return qEnvironmentVariable("HOME") + QStringLiteral("/.config");
}

Error loginItemError(const QString& message)
{
    return Error { QStringLiteral("LoginItem"), 1, message };
}

// The entry's text for a program. Entries written before carried neither TryExec nor Icon.
enum class EntryForm { current, withoutTryExecAndIcon };

// programOfOwnEntry() compares entries on disk with this text character for character. After a
// change here, older entries are recognised only if their wording is kept as another EntryForm.
QString entryText(const QString& program, EntryForm form)
{
    const QString tryExecAndIcon = form == EntryForm::current
        ? QStringLiteral("TryExec=%1\nIcon=%2\n")
              .arg(desktopEntryStringValue(program), QString(AppIdentity::applicationId))
        : QString();
    // All three values go in with one arg() call: a path may contain text such as %2, which
    // chained calls would take for a placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumivo\n"
                          "Comment=Draw annotations over the screen\n"
                          "Exec=%1 %2\n"
                          "%3"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopEntryExecArgument(program), LoginItemManager::launchedAtLoginArgument,
            tryExecAndIcon);
}

// The program of an Exec argument as desktopEntryExecArgument() wrote it; nothing when the text
// has another form.
std::optional<QString> unquoteExecArgument(const QString& text)
{
    QString value;
    // The key's own escapes first, then the quoting of the argument.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Pairs collapse from the left: four backslashes become two here, and the unquoting below
        // makes them one.
        if ((ch == u'\\' || ch == u'%') && i + 1 < text.size() && text.at(i + 1) == ch)
            ++i;
        value += ch;
    }
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        QString unquoted;
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            // A backslash right before the closing quote has nothing to escape and is kept as it
            // is.
            if (value.at(i) == u'\\' && i + 2 < value.size())
                ++i;
            unquoted += value.at(i);
        }
        value = unquoted;
    }
    // Quoting the result again must give the input back. Quotes around a plain path such as
    // /usr/bin/x are refused, because desktopEntryExecArgument() would not have written them.
    if (value.isEmpty() || desktopEntryExecArgument(value) != text)
        return std::nullopt;
    return value;
}

// Whether the user turned the entry off (the desktop's own switches) while keeping the file.
bool isTurnedOff(const QString& text)
{
    static const QRegularExpression off(
        QStringLiteral("^(Hidden\\s*=\\s*true|X-GNOME-Autostart-enabled\\s*=\\s*false)\\s*$"),
        QRegularExpression::MultilineOption);
    return off.match(text).hasMatch();
}

constexpr qint64 maximumEntryBytes = 64 * 1024;

} // namespace

// For plain string keys such as TryExec, which take one layer of escapes and no quotes: a
// backslash in the path becomes two here but four in Exec.
QString desktopEntryStringValue(const QString& text)
{
    QString escaped;
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

// Works in two layers, quoting first and the key's escapes second. The path /opt/a $b gets one
// backslash before the dollar inside the quotes, and that backslash is then doubled. An empty
// argument comes out as a pair of quotes.
QString desktopEntryExecArgument(const QString& argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,:=@-]+$"));
    QString quoted;
    if (plain.match(argument).hasMatch()) {
        quoted = argument;
    } else {
        // Inside double quotes, these four are escaped with a backslash.
        quoted = QStringLiteral("\"");
        for (const QChar ch : argument) {
            if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\')
                quoted += u'\\';
            quoted += ch;
        }
        quoted += u'"';
    }
    // The value of the key is a string of its own: its backslashes are escaped again, and a
    // percent sign would start a field code.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

LoginItemManager::LoginItemManager(
    Defaults& defaults, QString executablePath, QStringList arguments)
    : defaults_(defaults)
    , executablePath_(std::move(executablePath))
    , arguments_(std::move(arguments))
{
}

LoginItemManager& LoginItemManager::shared()
{
    // The first call fixes the path and arguments for good, so it must come after the
    // QCoreApplication is made: without one, Qt gives an empty argument list.
    static LoginItemManager manager(
        Defaults::shared(), ProgramPath::current(), QCoreApplication::arguments());
    return manager;
}

QString LoginItemManager::autostartFilePath()
{
    return configHome() + QStringLiteral("/autostart/lumivo.desktop");
}

bool LoginItemManager::isLoginItemEnabled() const
{
    // A file that cannot be opened counts as off; one that opens counts as on unless it says
    // Hidden=true.
    QFile file(autostartFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An entry is small; anything larger is not one of ours.
    const QByteArray text = file.read(64 * 1024);
    static const QRegularExpression hidden(
        QStringLiteral("^Hidden\\s*=\\s*true\\s*$"), QRegularExpression::MultilineOption);
    return !hidden.match(QString::fromUtf8(text)).hasMatch();
}

QString LoginItemManager::desktopEntry() const
{
    return entryText(executablePath_, EntryForm::current);
}

std::optional<QString> LoginItemManager::programOfOwnEntry(const QString& text)
{
    // The program may contain spaces, so the launch argument at the line's end marks where it
    // stops.
    static const QRegularExpression execLine(
        QStringLiteral("^Exec=(.*) %1$")
            .arg(QRegularExpression::escape(QString(launchedAtLoginArgument))),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch exec = execLine.match(text);
    if (!exec.hasMatch())
        return std::nullopt;
    const std::optional<QString> program = unquoteExecArgument(exec.captured(1));
    if (!program)
        return std::nullopt;
    // Comparing the whole text keeps out entries edited by hand: one added line matches neither
    // form.
    for (const EntryForm form : { EntryForm::current, EntryForm::withoutTryExecAndIcon }) {
        if (text == entryText(*program, form))
            return program;
    }
    return std::nullopt;
}

// False means that nothing was rewritten; only a failed write is an error.
Expected<bool> LoginItemManager::repointEntry()
{
    const QString path = autostartFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.read(maximumEntryBytes + 1));
    file.close();
    // An entry without TryExec and Icon differs from the current text, so it is rewritten even
    // when it already names this copy.
    if (text.size() > maximumEntryBytes || isTurnedOff(text) || !programOfOwnEntry(text)
        || text == desktopEntry())
        return false;
    if (Expected<void> written = writeFileAtomically(path, desktopEntry().toUtf8()); !written) {
        qCWarning(lcLoginItemManager).noquote()
            << "Failed to point launch at login at this copy:"
            << Logging::withoutUserFile(written.error().message, path);
        return written.error();
    }
    qCInfo(lcLoginItemManager) << "Launch at login now starts this copy of the program";
    return true;
}

Expected<void> LoginItemManager::setLoginItemEnabled(bool enabled)
{
    // An entry with Hidden=true reads as off, so enabling goes on to overwrite it.
    if (enabled == isLoginItemEnabled())
        return {};
    const QString path = autostartFilePath();
    if (enabled) {
        if (Expected<void> written = writeFileAtomically(path, desktopEntry().toUtf8()); !written) {
            qCWarning(lcLoginItemManager).noquote()
                << "Failed to enable launch at login:"
                << Logging::withoutUserFile(written.error().message, path);
            return written.error();
        }
    } else if (!QFile::remove(path) && QFileInfo::exists(path)) {
        // A file that vanished before the removal does not get here: it counts as removed.
        const QString message = QStringLiteral("\"%1\" could not be removed").arg(path);
        qCWarning(lcLoginItemManager).noquote()
            << "Failed to disable launch at login:" << Logging::withoutUserFile(message, path);
        // The caller gets the full path in the message; the log has it replaced.
        return loginItemError(message);
    }
    // Stored only once the file operation has succeeded, so a failure leaves the old value.
    defaults_.setBool(DefaultsKey::registeredAsLoginItem, enabled);
    // The entry's path holds the user's home folder: the log names it by its kind.
    qCInfo(lcLoginItemManager).noquote()
        << (enabled ? "Launch at login enabled: the autostart entry is written"
                    : "Launch at login disabled: the autostart entry is removed");
    return {};
}

bool LoginItemManager::wasLaunchedAtLogin() const
{
    // The first argument is the program itself, so the search skips it.
    return arguments_.mid(1).contains(launchedAtLoginArgument);
}
