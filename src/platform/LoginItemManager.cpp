#include "platform/LoginItemManager.h"

#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "platform/Logging.h"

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
    if (!xdg.isEmpty())
        return xdg;
    return qEnvironmentVariable("HOME") + QStringLiteral("/.config");
}

Error loginItemError(const QString& message)
{
    return Error { QStringLiteral("LoginItem"), 1, message };
}

} // namespace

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
    static LoginItemManager manager(
        Defaults::shared(), QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
    return manager;
}

QString LoginItemManager::autostartFilePath()
{
    return configHome() + QStringLiteral("/autostart/lumivo.desktop");
}

bool LoginItemManager::isLoginItemEnabled() const
{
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
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumivo\n"
                          "Comment=Draw annotations over the screen\n"
                          "Exec=%1 %2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopEntryExecArgument(executablePath_), launchedAtLoginArgument);
}

Expected<void> LoginItemManager::setLoginItemEnabled(bool enabled)
{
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
        const QString message = QStringLiteral("\"%1\" could not be removed").arg(path);
        qCWarning(lcLoginItemManager).noquote()
            << "Failed to disable launch at login:" << Logging::withoutUserFile(message, path);
        return loginItemError(message);
    }
    defaults_.setBool(DefaultsKey::registeredAsLoginItem, enabled);
    // The entry's path holds the user's home folder: the log names it by its kind.
    qCInfo(lcLoginItemManager).noquote()
        << (enabled ? "Launch at login enabled: the autostart entry is written"
                    : "Launch at login disabled: the autostart entry is removed");
    return {};
}

bool LoginItemManager::wasLaunchedAtLogin() const
{
    return arguments_.mid(1).contains(launchedAtLoginArgument);
}
