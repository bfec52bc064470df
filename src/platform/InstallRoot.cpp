/*
 * Works out from an executable's path which installation it belongs to, and builds the paths of
 * apps in that root. The layout expected is root/app/bin/executable, with a marker file in the app
 * folder.
 */
#include "platform/InstallRoot.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

InstallRoot InstallRoot::forExecutable(const QString& executablePath)
{
    // The early returns below hand this back with an empty root and no updating.
    InstallRoot result { {}, QString(defaultAppName), false, false };
    const QFileInfo binary(executablePath);
    const QString absolute = QDir::cleanPath(binary.absoluteFilePath());
    result.isPackaged = absolute.startsWith(QStringLiteral("/usr/"))
        && !absolute.startsWith(QStringLiteral("/usr/local/"));
    if (result.isPackaged)
        return result;
    QDir binFolder = binary.absoluteDir();
    if (binFolder.dirName() != u"bin")
        return result;
    QDir appFolder = binFolder;
    if (!appFolder.cdUp() || !QFileInfo::exists(appFolder.filePath(QString(markerFileName))))
        return result;
    QDir rootFolder = appFolder;
    if (!rootFolder.cdUp() || appFolder.dirName().isEmpty())
        return result;
    result.root = rootFolder.absolutePath();
    result.appName = appFolder.dirName();
    const QByteArray root = QFile::encodeName(result.root);
    // Adding or renaming folders in the root needs both write and search permission on it.
    result.canUpdate
        = binary.fileName() == u"lumivo" && ::access(root.constData(), W_OK | X_OK) == 0;
    return result;
}

QString InstallRoot::appPath(const QString& name) const
{
    return root + u'/' + name;
}

QString InstallRoot::executablePath(const QString& name) const
{
    return appPath(name) + u'/' + executableInApp;
}

// Keeps only the last part of the path: /Applications/Foo.app becomes Foo under the root.
QString InstallRoot::mapApplicationsPath(const QString& applicationsPath) const
{
    QString name = QFileInfo(applicationsPath).fileName();
    if (name.endsWith(QStringLiteral(".app")))
        name.chop(4);
    return appPath(name);
}
