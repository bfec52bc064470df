/*
 * Copies the content of one configuration folder into another, entry by entry, the first time it
 * is asked to. The flag in the defaults is tested first and set last; between the two, migrate()
 * walks the top level and copyEntry() goes down into the folders. Failures go to the log only:
 * migrate() returns nothing, so its caller sets the flag whatever came of the copy.
 */
#include "main/ConfigurationMigration.h"

#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMigration, "app.lumivo.AppDelegate")

namespace {

// Copies a file, or a folder with everything in it; the error names the entry that failed.
bool copyEntry(const QFileInfo& source, const QString& destination, QString& error)
{
    // isDir() follows links, so links are sorted out first: a link to a folder is not walked into,
    // and links that form a loop cannot make this recurse without end.
    if (source.isSymLink() || !source.isDir()) {
        if (QFile::copy(source.absoluteFilePath(), destination))
            return true;
        error = QStringLiteral("\"%1\" could not be copied").arg(source.absoluteFilePath());
        return false;
    }
    if (!QDir().mkpath(destination)) {
        error = QStringLiteral("\"%1\" could not be created").arg(destination);
        return false;
    }
    const QFileInfoList entries
        = QDir(source.absoluteFilePath())
              .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!copyEntry(entry, destination + QLatin1Char('/') + entry.fileName(), error))
            return false;
    }
    return true;
}

void migrate(const QString& oldPath, const QString& newPath)
{
    qCInfo(lcMigration) << "Starting migration from kestrova to lumivo";
    const bool newExists = QFileInfo::exists(newPath);
    // Tested before the new folder is made, so that a user without old data gets no empty folder
    // from here.
    if (!QFileInfo::exists(oldPath)) {
        qCInfo(lcMigration) << "No kestrova data found to migrate";
        return;
    }
    qCDebug(lcMigration) << "oldConfigExists";
    if (!newExists) {
        if (!QDir().mkpath(newPath)) {
            qCWarning(lcMigration).noquote()
                << "Migration error:" << QStringLiteral("\"%1\" could not be created").arg(newPath);
            return;
        }
        qCInfo(lcMigration).noquote() << "Created new config directory at" << newPath;
    }
    const QFileInfoList entries = QDir(oldPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString destination = newPath + QLatin1Char('/') + entry.fileName();
        // exists() follows a link and is false for one whose target is gone; the second test makes
        // such a link count as present too.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
            continue;
        QString error;
        // What was copied before the error stays where it is, including the finished part of a
        // folder.
        if (!copyEntry(entry, destination, error)) {
            qCWarning(lcMigration).noquote() << "Migration error:" << error;
            return;
        }
        qCInfo(lcMigration).noquote() << "Migrated:" << entry.fileName();
    }
    qCInfo(lcMigration) << "Migration completed successfully";
}

} // namespace

void migrateFromKestrovaIfNeeded(Defaults& defaults, const QString& homeDir)
{
    qCDebug(lcMigration) << "migrating from kestrova if needed";
    if (defaults.boolValue(DefaultsKey::hasMigratedFromKestrova)) {
        qCDebug(lcMigration) << "already migrated in the past";
        return;
    }
    migrate(
        homeDir + QStringLiteral("/.config/kestrova"), homeDir + QStringLiteral("/.config/lumivo"));
    defaults.setBool(DefaultsKey::hasMigratedFromKestrova, true);
}
